// Engine hot paths: task resumption, component updates, broker fan-out.
// Memory: run under /usr/bin/time -v for the peak resident size.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/rx/MessageBroker.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"

using namespace Zelt::Engine;

namespace {

// Parks once on NextFrame, then adds one to the caller's counter through the reference, so that
// counter has to outlive the task.
Task<> WaitOneFrame(int& resumed) {
    co_await NextFrame();
    ++resumed;
}

// Resuming 10,000 tasks parked on a frame wait, in one frame.
void BM_Resume10kTasksInOneFrame(benchmark::State& state) {
    Test::TestApp app;
    const int count = static_cast<int>(state.range(0));
    std::vector<Task<>> tasks;
    tasks.reserve(static_cast<std::size_t>(count));
    int resumed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the tasks that finished in the last iteration while the clock is stopped. The
        // vector keeps its reserved capacity, so refilling it does not reallocate.
        tasks.clear();
        for (int i = 0; i < count; ++i) tasks.push_back(WaitOneFrame(resumed));
        state.ResumeTiming();
        app.StepFrames(1);
    }
    benchmark::DoNotOptimize(resumed);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Resume10kTasksInOneFrame)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Shares one total among all its instances; each Update adds one, so a frame over 10,000 of them
// adds 10,000.
class Counter final : public Component {
public:
    explicit Counter(long& total) : m_total(total) {}
    void Update() override { ++m_total; }

private:
    long& m_total;
};

// One frame with 10,000 live components that each have an update.
void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
    Test::TestApp app;
    long total = 0;
    auto& root = SceneNode::Create("Root");
    for (int i = 0; i < state.range(0); ++i) {
        SceneNode::Create("Node", &root).AddComponent<Counter>(total);
    }
    // Stepped before the timed loop, so the one-time start-up work of the components stays out of
    // the figures.
    app.StepFrames(1);  // Awake and Start
    for (auto _ : state) app.StepFrames(1);
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Arg(10'000)->Unit(benchmark::kMicrosecond);

struct Ping {
    int value = 0;
};

// One message published to 1,000 subscribers.
void BM_PublishTo1kSubscribers(benchmark::State& state) {
    Test::TestApp app;
    long sum = 0;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < state.range(0); ++i) {
        // Locals are destroyed in reverse order: the subscriptions go before sum, which the
        // handlers write by reference, and before app.
        subscriptions.push_back(MessageBroker::Default().Receive<Ping>().Subscribe([&](const Ping& p) { sum += p.value; }));
    }
    // With a value of 1, each publish adds the number of subscribers to sum.
    Ping ping{1};
    for (auto _ : state) MessageBroker::Default().Publish(ping);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PublishTo1kSubscribers)->Arg(1'000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs the benchmarks registered by every file linked into the program, not only those above.
BENCHMARK_MAIN();
