// Whole headless runs as runsim plays them (PlayWholeRun), greedy and random: each iteration is one
// seeded run from the new-run set-up to its end (seeds 1 to 300, each once: the runs of `runsim --count
// 300 --seed 1`, so that the figures compare with runsim's and no iteration meets a seed whose battle
// never ends). Counters: the
// decisions a run, decisions a second, the time and the heap allocations per decision, the frames a
// run runs and those fast-forward lets pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "AllocCount.h"
#include "DecisionTally.h"
#include "battlesim/Inputs.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "event/scenario/EventPlayer.h"
#include "runsim/WholeRun.h"

using namespace Zelt;
namespace Run = Zelt::Tools::RunSim;

namespace {

// runsim --count 300 --seed 1 plays these seeds.
constexpr int kSeeds = 300;

// Master data, the memory store and the application, made once for the program.
Engine::HeadlessApplication* Setup() {
    static std::unique_ptr<Engine::HeadlessApplication> app;
    static bool failed = false;
    if (app || failed) return app.get();
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Stowage::SetRoot(Tools::BattleSim::AssetsRoot());
    try {
        Tools::BattleSim::LoadMasterFile(Tools::BattleSim::AssetsRoot() / "Master/masterdata.bytes");
    } catch (const std::exception&) {
        failed = true;
        return nullptr;
    }
    app = std::make_unique<Engine::HeadlessApplication>();
    app->SetFastForward(true);
    return app.get();
}

void BM_WholeRun(benchmark::State& state, bool greedy) {
    auto* app = Setup();
    if (!app) {
        state.SkipWithError("no master data under the build's assets");
        return;
    }
    Run::WholeRunSetup setup;
    setup.style = "s0001";
    setup.greedy = greedy;
    // As runsim plays its runs: one event player for all of them.
    App::Event::HeadlessEventPlayer events;
    setup.events = &events;
    // The first run builds what every later one reuses (scenes, pools, caches).
    setup.seed = 0;
    Run::PlayWholeRun(*app, setup);

    Bench::DecisionTally tally;
    int seed = 0;
    for (auto _ : state) {
        setup.seed = seed % kSeeds + 1;
        ++seed;
        const std::uint64_t before = Bench::Allocations();
        const auto started = std::chrono::steady_clock::now();
        const Run::WholeRunRecord record = Run::PlayWholeRun(*app, setup);
        tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        tally.allocations += Bench::Allocations() - before;
        if (!record.error.empty()) {
            state.SkipWithError(("the run stopped on a fault: " + record.error).c_str());
            return;
        }
        // A run steps its session's own frames; FramesRun counts the ones fast-forward let pass too.
        tally.decisions += record.decisions;
        tally.framesSkipped += record.framesSkipped;
        tally.framesRun += record.framesRun - record.framesSkipped;
        ++tally.games;
    }
    tally.Report(state);
}
// Each seed once: the allocation figures are then the same from one sitting to the next.
BENCHMARK_CAPTURE(BM_WholeRun, greedy, true)->Unit(benchmark::kMillisecond)->Iterations(kSeeds);
BENCHMARK_CAPTURE(BM_WholeRun, random, false)->Unit(benchmark::kMillisecond)->Iterations(kSeeds);

}  // namespace

BENCHMARK_MAIN();
