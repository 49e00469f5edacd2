// Task, rx and signal hot paths, with allocations per operation ("allocs" counters).
// A steady-state wait, resumption or emission should allocate nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "AllocCount.h"
#include "engine/runtime/Signal.h"
#include "engine/runtime/Time.h"
#include "engine/rx/Subject.h"
#include "engine/task/FrameScheduler.h"
#include "engine/task/Lifetime.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/Waits.h"

using namespace Zelt::Engine;

namespace {

// Allocations counted over the timed loop only.
class AllocationMeter {
public:
    explicit AllocationMeter(benchmark::State& state) : m_state(state), m_before(Bench::Allocations()) {}
    ~AllocationMeter() {
        const auto allocations = Bench::Allocations() - m_before;
        m_state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                        benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    std::uint64_t m_before;
};

void RunFrame() {
    Time::BeginFrame(Time::kHeadlessFrameSeconds);
    FrameScheduler::Instance().RunPhase(FramePhase::Update);
}

Task<> YieldForever(long& resumed) {
    while (true) {
        co_await Yield();
        ++resumed;
    }
}

Task<> YieldForeverOwned(TaskScope& scope, long& resumed) {
    while (scope.IsAlive()) {
        co_await Yield();
        ++resumed;
    }
}

// One frame wait and its resumption: an unowned frame, then one owned by a TaskScope (the usual case:
// the wait also watches the owner's destroy token).
void BM_WaitAndResume(benchmark::State& state) {
    long resumed = 0;
    TaskScope scope;
    Task<> task = state.range(0) == 0 ? YieldForever(resumed) : YieldForeverOwned(scope, resumed);
    RunFrame();  // warm-up
    {
        AllocationMeter meter(state);
        for (auto _ : state) RunFrame();
    }
    scope.End();
    FrameScheduler::Instance().Reset();
    Time::Reset();
    benchmark::DoNotOptimize(resumed);
}
BENCHMARK(BM_WaitAndResume)->ArgName("owned")->Arg(0)->Arg(1);

Task<> AwaitEach(std::vector<TaskCompletionSource<int>>& sources, long& sum) {
    for (auto& source : sources) sum += co_await source.Task();
}

// One co_await of a pending task and its resumption when the task is set.
void BM_AwaitTaskAndResume(benchmark::State& state) {
    const std::size_t batch = 1024;
    long sum = 0;
    std::vector<TaskCompletionSource<int>> sources;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sources.clear();
        for (std::size_t i = 0; i < batch; ++i) sources.emplace_back();
        Task<> awaiter = AwaitEach(sources, sum);
        state.ResumeTiming();
        const auto before = Bench::Allocations();
        for (auto& source : sources) source.TrySetResult(1);
        allocations += Bench::Allocations() - before;
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * batch);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_AwaitTaskAndResume);

// One Subject emission to 1 and to 1000 subscribers.
void BM_SubjectEmit(benchmark::State& state) {
    Subject<int> subject;
    long sum = 0;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < state.range(0); ++i) {
        subscriptions.push_back(subject.Subscribe([&sum](const int& v) { sum += v; }));
    }
    subject.OnNext(1);
    {
        AllocationMeter meter(state);
        for (auto _ : state) subject.OnNext(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SubjectEmit)->ArgName("subscribers")->Arg(1)->Arg(1000);

// Disposing every one of N subscriptions in subscription order (a battle's teardown): linear in N.
void BM_SubjectTeardown(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Subject<int> subject;
        std::vector<Subscription> subscriptions;
        subscriptions.reserve(count);
        for (std::size_t i = 0; i < count; ++i) subscriptions.push_back(subject.Subscribe([](const int&) {}));
        state.ResumeTiming();
        for (auto& subscription : subscriptions) subscription.Dispose();
        state.PauseTiming();
        subscriptions.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SubjectTeardown)->ArgName("subscriptions")->Arg(10000)->Arg(100000)->Complexity();

// One Signal invoke to 1 and to 1000 listeners.
void BM_SignalInvoke(benchmark::State& state) {
    Signal<int> signal;
    long sum = 0;
    std::vector<Connection> connections;
    for (int i = 0; i < state.range(0); ++i) {
        connections.push_back(signal.Connect([&sum](int v) { sum += v; }));
    }
    signal.Invoke(1);
    {
        AllocationMeter meter(state);
        for (auto _ : state) signal.Invoke(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SignalInvoke)->ArgName("listeners")->Arg(1)->Arg(1000);

// A signal connected with a live owner, then disconnected; the owner must not keep anything.
void BM_OwnerSignalConnectDisconnect(benchmark::State& state) {
    TaskScope owner;
    Signal<int> signal;
    long sum = 0;
    {
        AllocationMeter meter(state);
        for (auto _ : state) {
            signal.Connect([&sum](int v) { sum += v; }, owner);
            signal.DisconnectAll();
        }
    }
    owner.End();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_OwnerSignalConnectDisconnect);

// A subscription bound to a live owner that then ends with its stream (Take(1)).
void BM_OwnerSubscribeComplete(benchmark::State& state) {
    TaskScope owner;
    Subject<int> subject;
    long sum = 0;
    {
        AllocationMeter meter(state);
        for (auto _ : state) {
            subject.AsObservable().Take(1).Subscribe([&sum](const int& v) { sum += v; }).AddTo(owner);
            subject.OnNext(1);
        }
    }
    owner.End();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_OwnerSubscribeComplete);

}  // namespace
