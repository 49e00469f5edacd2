#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Tools::BattleSim {
namespace {

// Drawn in list order ("shuffle": false). Turn 1 kills the first crab with three strikes; turn 2 gains energy, wards,
// makes two sparks, draws two strikes and hits the second crab with all it can pay for; turn 3
// needs two strikes, since the crab has warded itself meanwhile. Each later move needs the ability before it: the strike of turn 2 exists only
// through the draw and is paid only through the energy, the sparks only through the making.
constexpr const char* k_coreScenario = R"({
  "battle": "battle_v1_a", "style": "s0001", "seed": 3, "shuffle": false,
  "deck": ["card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
           "card_lantern_strike", "card_second_wind", "card_warding_glow", "card_spark_split", "card_omen_sight",
           "card_mending_ember", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
           "card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike"],
  "moves": [
    {"play": "card_lantern_strike", "target": 0}, {"play": "card_lantern_strike", "target": 0},
    {"play": "card_lantern_strike", "target": 0}, {"endTurn": true},
    {"play": "card_second_wind"}, {"play": "card_warding_glow"}, {"play": "card_spark_split"},
    {"play": "card_spark", "target": 1}, {"play": "card_spark", "target": 1},
    {"play": "card_omen_sight"}, {"play": "card_lantern_strike", "target": 1}, {"endTurn": true},
    {"play": "card_lantern_strike", "target": 1}, {"play": "card_lantern_strike", "target": 1}
  ]
})";

struct CoreOutcome {
    RunResult run;
    std::vector<std::string> log;
};

CoreOutcome PlayCore(const Scenario& scenario) {
    CoreOutcome out;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        EXPECT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
        RunOptions options;
        options.maxFrames = 40000;
        out.run = RunScenario(app.App(), scenario, options);
        out.log = app.Log().Lines();
    }
    SampleWorld::Leave();
    return out;
}

// Whether the lines appear in this order (others may come between).
bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& lines) {
    auto at = log.begin();
    for (const auto& line : lines) {
        at = std::find(at, log.end(), line);
        if (at == log.end()) return false;
        ++at;
    }
    return true;
}

TEST(CoreAbilitiesSceneTest, DamageBuffDrawEnergyAndCardMakingActOnTheRealBattle) {
    const CoreOutcome out = PlayCore(ParseScenario(k_coreScenario));
    ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
    const BattleReport& report = out.run.report;
    EXPECT_EQ(report.result, "Win");
    EXPECT_EQ(report.turn, 3);
    for (const auto& enemy : report.enemies) EXPECT_FALSE(enemy.alive) << enemy.slot;
    // Every move was made: the strike of turn 2 was drawn by the draw and paid by the energy, the
    // sparks came from the making and left for the exclusion pile, as the energy card did.
    EXPECT_EQ(out.run.decisions, 14);
    std::vector<std::string> exclude = report.exclude;
    std::sort(exclude.begin(), exclude.end());
    EXPECT_EQ(exclude, (std::vector<std::string>{"card_second_wind", "card_spark", "card_spark"}));
    EXPECT_EQ(report.hand, std::vector<std::string>(3, "card_lantern_strike"));
    EXPECT_EQ(report.energy, 1);
    EXPECT_TRUE(InOrder(out.log, {
        "カード使用：一息",
        "<color=yellow>カードアビリティ実行[単体]:Zelt.App.Battle.CardAbility.UsingAddEnergyCardAbility</color>",
        "カード使用：守りの灯",
        // The partner's ward; the crab's own is 6.
        "Protection > バフの合計効果量変動[0 + 5 = 5]",
        "カード使用：火の粉散らし",
        "<color=yellow>カードアビリティ実行[単体]:Zelt.App.Battle.CardAbility.UsingCardMakeCardAbility</color>",
        "カード使用：火の粉",
        "Token[Zelt.App.Battle.TokenOperator.Enemy].TakeDamageTask:damage=3,reaction=[rg_hit],option=[ImmediateReaction]",
        "カード使用：先読み",
        "<color=yellow>カードアビリティ実行[単体]:Zelt.App.Battle.CardAbility.UsingDrawCardAbility</color>",
        "カード使用：ランタン打ち",
        "Token[Zelt.App.Battle.TokenOperator.Enemy].TakeDamageTask:damage=6,reaction=[rg_hit],option=[ImmediateReaction]",
    }));
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
