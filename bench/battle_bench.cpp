// Whole headless battles by the random policy, as battlesim plays them: each iteration is one seeded
// battle (the seed advances per iteration). Counters: the decisions a battle, the time and the heap
// allocations per decision, the frames a battle runs and those fast-forward lets pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "AllocCount.h"
#include "DecisionTally.h"
#include "battlesim/Inputs.h"
#include "battlesim/SessionRun.h"
#include "battlesim/Scenario.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/HeadlessFrames.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

using namespace Zelt;
namespace Sim = Zelt::Tools::BattleSim;

namespace {

// Master data, saves and the frame stepper, made once for the program.
Engine::HeadlessFrames* Setup() {
    static std::unique_ptr<Engine::HeadlessFrames> app;
    if (app) return app.get();
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Stowage::SetRoot(Sim::AssetsRoot());
    std::ifstream in(Sim::AssetsRoot() / "Master/masterdata.bytes", std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    App::Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
    App::Save::UserData::Instance().Initialize();
    app = std::make_unique<Engine::HeadlessFrames>();
    return app.get();
}

void BM_RandomBattle(benchmark::State& state) {
    auto* app = Setup();
    if (!app) {
        state.SkipWithError("no master data under the build's assets");
        return;
    }
    Sim::Scenario scenario;
    scenario.battle = "battle_v1_a";
    scenario.style = "s0001";
    Engine::XorShiftRandom draws(1);
    Sim::RunOptions options;
    options.policy = &draws;
    // The first battle builds what every later one reuses (scenes, pools, caches).
    scenario.seed = 0;
    Sim::RunSession(*app, scenario, options);

    Bench::DecisionTally tally;
    int seed = 1;
    for (auto _ : state) {
        scenario.seed = seed++;
        const std::uint64_t before = Bench::Allocations();
        const auto started = std::chrono::steady_clock::now();
        Sim::RunResult run = Sim::RunSession(*app, scenario, options);
        tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        tally.allocations += Bench::Allocations() - before;
        if (run.outcome != Sim::RunResult::Outcome::Finished) {
            state.SkipWithError(("battle did not end: " + run.message).c_str());
            return;
        }
        tally.decisions += run.decisions;
        tally.framesRun += run.frames - run.skippedFrames;
        tally.framesSkipped += run.skippedFrames;
        ++tally.games;
    }
    tally.Report(state);
}
BENCHMARK(BM_RandomBattle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
