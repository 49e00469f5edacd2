// The run's play-time clock in a map's last battle: it stops at the kill after which no boss is alive,
// once, and keeps running through every other battle.

#include <gtest/gtest.h>

#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/scene/BattleProc.h"
#include "battle/tokens/EnemyGroup.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "engine/scene/Find.h"
#include "engine/testkit/TestApp.h"
#include "save/store/UserData.h"

namespace Zelt::Tools::BattleSim {
namespace {

struct ClockTrace {
    std::vector<bool> runningAtKill;  // the clock as each kill arrives, before the scene hears it
    bool runningAfter = true;  // once the result is in
};

ClockTrace PlayMarked(const char* battle, bool lastBattle) {
    ClockTrace trace;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        EXPECT_TRUE(SampleWorld::Enter());
        Scenario scenario = ParseScenario(SampleWorld::k_winScenario);
        scenario.battle = battle;
        RunOptions options;
        Engine::CompositeDisposable kills;
        options.onBattle = [&](App::Battle::BattleActionContext& context) {
            for (auto* proc : Engine::FindAll<App::Battle::BattleProc>(Engine::IncludeInactive::Yes))
                if (proc->SceneArgs()) proc->SceneArgs()->SetIsLastBattle(lastBattle);
            kills.Add(context.FieldEnemies().KillEnemies().ObserveAdd().Subscribe(
                [&trace](const Engine::CollectionAddEvent<App::Battle::TokenOperator::EnemyPtr>&) {
                    trace.runningAtKill.push_back(App::Save::UserData::Instance().Map().Data()->IsUpdateTime());
                }));
        };
        const RunResult run = RunScenario(app.App(), scenario, options);
        EXPECT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
        EXPECT_EQ(run.report.result, "Win");
        auto& map = *App::Save::UserData::Instance().Map().Data();
        trace.runningAfter = map.IsUpdateTime();
        kills.Dispose();
    }
    SampleWorld::Leave();
    return trace;
}

TEST(LastBattleClockTest, TheClockStopsOnceWhenNoBossIsLeftInALastBattleOnly) {
    // Two crabs and no boss: in a last battle the first kill already leaves no boss alive.
    const ClockTrace last = PlayMarked("battle_v1_a", true);
    ASSERT_EQ(last.runningAtKill.size(), 2u);
    EXPECT_TRUE(last.runningAtKill[0]);
    EXPECT_FALSE(last.runningAtKill[1]) << "stopped at the kill that left no boss";
    EXPECT_FALSE(last.runningAfter) << "the reward and the result add no play time";

    const ClockTrace other = PlayMarked("battle_v1_a", false);
    ASSERT_EQ(other.runningAtKill.size(), 2u);
    EXPECT_TRUE(other.runningAtKill[0]);
    EXPECT_TRUE(other.runningAtKill[1]);
    EXPECT_TRUE(other.runningAfter);
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
