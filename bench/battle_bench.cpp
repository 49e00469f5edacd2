// Whole headless battles by the random policy, as battlesim plays them: each iteration is one seeded
// battle (the seed advances per iteration). Counters: the decisions a battle, the time and the heap
// allocations per decision, the frames a battle runs and those fast-forward lets pass, and how a
// battle's time divides between opening it (building its actions up to its first wait), playing it
// and closing it (its last frame and tearing it down).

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
    // As battlesim: a battle session needs no scene, only the clock and the waits.
    app = std::make_unique<Engine::HeadlessFrames>(Engine::HeadlessFrames::Kind::Waits);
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
    // As battlesim without --json: the end state's result and turn only, the deck looked up once.
    options.fullReport = false;
    scenario.deck = Sim::StartingDeck(scenario.style);
    // As battlesim: the battles play one after another on one session. The first builds what every
    // later one reuses (the session, pools, caches).
    Sim::BattleRunner runner;
    scenario.seed = 0;
    runner.Run(*app, scenario, options);
    auto& session = runner.Session();

    Bench::DecisionTally tally;
    double openSeconds = 0.0;
    double closeSeconds = 0.0;
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    int seed = 1;
    for (auto _ : state) {
        // Sim::BattleRunner::Run's steps, timed one by one.
        scenario.seed = seed++;
        const std::uint64_t before = Bench::Allocations();
        const int framesBefore = app->FramesRun();
        const long long skippedBefore = app->SkippedFrames();
        const auto started = Clock::now();
        Engine::Random::SeedAll(scenario.seed);
        app->SetFastForward(options.fastForward);
        auto battle = std::make_unique<Sim::SessionRun>(scenario, options, session);
        const auto opened = Clock::now();
        app->StepUntil([&] { return battle->Done(); }, options.maxFrames);
        Sim::RunResult run = battle->Finish(options);
        const auto played = Clock::now();
        app->StepFrames(1);
        battle.reset();
        closeSeconds += since(played);
        openSeconds += std::chrono::duration<double>(opened - started).count();
        tally.seconds += since(started);
        tally.allocations += Bench::Allocations() - before;
        if (run.outcome != Sim::RunResult::Outcome::Finished) {
            state.SkipWithError(("battle did not end: " + run.message).c_str());
            return;
        }
        tally.decisions += run.decisions;
        tally.framesRun += app->FramesRun() - framesBefore - (app->SkippedFrames() - skippedBefore);
        tally.framesSkipped += app->SkippedFrames() - skippedBefore;
        ++tally.games;
    }
    if (tally.games > 0) {
        const auto perBattle = [&](double seconds) {
            return benchmark::Counter(seconds * 1e6 / static_cast<double>(tally.games));
        };
        state.counters["open_us_per_battle"] = perBattle(openSeconds);
        state.counters["play_us_per_battle"] = perBattle(tally.seconds - openSeconds - closeSeconds);
        state.counters["close_us_per_battle"] = perBattle(closeSeconds);
    }
    tally.Report(state);
}
BENCHMARK(BM_RandomBattle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
