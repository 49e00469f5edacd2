// Scene hot paths: frames over many components, node creation and destruction, allocations per frame.
// Runs the bare frame loop (no application hooks), so the figures are the scene module's own.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocCount.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/FrameScheduler.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"

using namespace Zelt::Engine;

namespace {

class Ticker final : public Component {
public:
    explicit Ticker(long& total) : m_total(total) {}

protected:
    void Update() override { ++m_total; }
    void LateUpdate() override { ++m_total; }

private:
    long& m_total;
};

// Has lifecycle work but no per-frame work: the common case for widgets and markers.
class Idle final : public Component {
public:
    explicit Idle(long& total) : m_total(total) {}

protected:
    void Awake() override { ++m_total; }

private:
    long& m_total;
};

void RunFrame() { FrameLoop::RunFrame(Time::kHeadlessFrameSeconds); }

template <class T>
void FrameWith(benchmark::State& state) {
    FrameLoop::Reset();
    long total = 0;
    auto& root = SceneNode::Create("Root");
    for (int i = 0; i < state.range(0); ++i) SceneNode::Create("Node", &root).AddComponent<T>(total);
    RunFrame();  // Start
    RunFrame();
    const std::uint64_t before = Bench::Allocations();
    for (auto _ : state) RunFrame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(Bench::Allocations() - before) / frames;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    FrameLoop::Reset();
}

// One frame with 10,000 components that each have an Update and a LateUpdate.
void BM_SceneFrame10kUpdating(benchmark::State& state) { FrameWith<Ticker>(state); }
BENCHMARK(BM_SceneFrame10kUpdating)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 components that have neither.
void BM_SceneFrame10kWithoutUpdate(benchmark::State& state) { FrameWith<Idle>(state); }
BENCHMARK(BM_SceneFrame10kWithoutUpdate)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Creating 1,000 nodes with a component each, marking them and running the frame that destroys them.
void BM_SceneCreateDestroy1kNodes(benchmark::State& state) {
    FrameLoop::Reset();
    long total = 0;
    const std::uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            SceneNode& node = SceneNode::Create("Node");
            node.AddComponent<Ticker>(total);
            Destroy(node);
        }
        RunFrame();
    }
    const auto nodes = static_cast<double>(state.iterations() * state.range(0));
    state.counters["allocs/node"] = static_cast<double>(Bench::Allocations() - before) / nodes;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    FrameLoop::Reset();
}
BENCHMARK(BM_SceneCreateDestroy1kNodes)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// A steady frame over a mixed scene (updating, idle, disabled, inactive): only the allocation count.
void BM_SceneSteadyFrameAllocations(benchmark::State& state) {
    FrameLoop::Reset();
    long total = 0;
    auto& root = SceneNode::Create("Root");
    auto& hidden = SceneNode::Create("Hidden", &root);
    hidden.SetActive(false);
    for (int i = 0; i < 250; ++i) {
        SceneNode::Create("Updating", &root).AddComponent<Ticker>(total);
        SceneNode::Create("Idle", &root).AddComponent<Idle>(total);
        SceneNode::Create("Off", &root).AddComponent<Ticker>(total).SetEnabled(false);
        SceneNode::Create("Inactive", &hidden).AddComponent<Ticker>(total);
    }
    RunFrame();
    RunFrame();
    const std::uint64_t before = Bench::Allocations();
    for (auto _ : state) RunFrame();
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(total);
    FrameLoop::Reset();
}
BENCHMARK(BM_SceneSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

// The same steady frame with the headless application's hooks (input, UI, animation, render): what the
// other modules add on top of the scene's own frame.
void BM_AppSteadyFrameAllocations(benchmark::State& state) {
    Test::TestApp app;
    long total = 0;
    auto& root = SceneNode::Create("Root");
    for (int i = 0; i < 1000; ++i) SceneNode::Create("Updating", &root).AddComponent<Ticker>(total);
    app.StepFrames(2);
    const std::uint64_t before = Bench::Allocations();
    for (auto _ : state) app.StepFrames(1);
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_AppSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

Zelt::Engine::Task<> DelayForever(long& resumed) {
    while (true) {
        co_await Delay(0.25f);
        ++resumed;
    }
}

// A battle's frame stepping between its decisions: headless frames of a world without a scene, fast
// forward on, one Delay parked and one after-waits listener idle by its probe. Each iteration lets the
// idle frames pass and runs the frame the delay resumes in.
void BM_HeadlessDelayStep(benchmark::State& state) {
    FrameLoop::Reset();
    HeadlessFrames frames{HeadlessFrames::Kind::Waits};
    frames.SetFastForward(true);
    long resumed = 0;
    long ticks = 0;
    Connection listener = FrameScheduler::Instance().ConnectAfterWaits(
        FramePhase::Update, [&ticks] { ++ticks; }, [] { return kIdleForever; });
    Task<> task = DelayForever(resumed);
    frames.StepUntil([&] { return resumed >= 2; }, 100);
    const std::uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        const long target = resumed + 1;
        frames.StepUntil([&] { return resumed >= target; }, 100);
    }
    state.counters["allocs/step"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["frames/step"] = benchmark::Counter(static_cast<double>(frames.FramesRun()),
                                                       benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(ticks);
    listener.Dispose();
    FrameLoop::Reset();
}
BENCHMARK(BM_HeadlessDelayStep);

}  // namespace
