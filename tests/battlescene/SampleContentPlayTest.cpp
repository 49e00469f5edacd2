// The sample content's trial cards and charms, played at random in its trial battles through the real
// scene: every battle ends within its frame bound, and no card, charm, unit or enemy row makes the
// battle log an error (a missing reaction, an unknown target, a buff without its record).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Tools::BattleSim {
namespace {

// Two of each trial card and the cards that discard, so the discard triggers come up, under all of
// the trial charms at once.
constexpr const char* k_trialDeck = R"(
  "card_lab_fading_spark", "card_lab_smolder", "card_lab_cinder_husk", "card_lab_reaper_lamp",
  "card_lab_venom_siphon", "card_lab_patient_flame", "card_lab_stoic_ward", "card_lab_temper", "card_lab_thrift",
  "card_lab_ember_call", "card_lab_quick_draw", "card_lab_cinder_husk", "card_lab_quick_draw", "card_lab_ember_call",
  "card_sift", "card_tumble", "card_clean_slate", "card_toxic_dart", "card_lantern_strike", "card_lantern_strike")";
constexpr const char* k_trialCharms = R"(
  "charm_lab_ember_lantern", "charm_lab_spell_loom", "charm_lab_tide_bell", "charm_lab_war_drum",
  "charm_lab_cinder_pouch", "charm_lab_storm_seal", "charm_lab_hearth_charm")";

TEST(SampleContentPlayTest, TrialCardsAndCharmsPlayEveryTrialBattleToAnEndWithoutErrors) {
    for (const char* battle : {"battle_lab_quartet", "battle_lab_elite", "battle_lab_boss"}) {
        for (int seed : {3, 17, 29}) {
            SCOPED_TRACE(std::string(battle) + " seed " + std::to_string(seed));
            const std::string text = std::string(R"({"battle": ")") + battle + R"(", "style": "s0001", "seed": )" +
                                     std::to_string(seed) + R"(, "deck": [)" + k_trialDeck + R"(], "charms": [)" +
                                     k_trialCharms + "]}";
            RunResult run;
            std::vector<std::string> errors;
            {
                Engine::Test::TestApp app{{.seed = 7}};
                ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
                Engine::XorShiftRandom draws(seed);
                RunOptions options;
                options.maxFrames = 20000;
                options.policy = &draws;
                run = RunScenario(app.App(), ParseScenario(text), options);
                errors = app.Log().Lines(Engine::LogLevel::Error);
                for (const auto& line : app.Log().Lines(Engine::LogLevel::Exception)) errors.push_back(line);
            }
            SampleWorld::Leave();
            EXPECT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
            EXPECT_TRUE(run.report.result == "Win" || run.report.result == "Lose") << run.report.result;
            for (const auto& line : errors) {
                // This world registers no pictures; the build draws one for every image key it names.
                if (line.rfind("No asset is registered under the key", 0) == 0) continue;
                ADD_FAILURE() << line;
            }
        }
    }
}

// One scripted first turn in the sample content's first battle, the deck drawn in order.
BattleReport PlayFirstTurn(const std::string& deck, const std::string& moves) {
    const std::string text = R"({"battle": "battle_v1_a", "style": "s0001", "seed": 5, "shuffle": false, "deck": [)" +
                             deck + R"(], "moves": [)" + moves + "]}";
    RunResult run;
    std::vector<std::string> errors;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        EXPECT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
        RunOptions options;
        options.maxFrames = 20000;
        run = RunScenario(app.App(), ParseScenario(text), options);
        errors = app.Log().Lines(Engine::LogLevel::Error);
    }
    SampleWorld::Leave();
    EXPECT_EQ(run.outcome, RunResult::Outcome::Finished) << moves << ": " << run.message;
    for (const auto& line : errors) {
        if (line.rfind("No asset is registered under the key", 0) != 0) ADD_FAILURE() << moves << ": " << line;
    }
    return run.report;
}

int EnemyHpLost(const BattleReport& report) {
    int lost = 0;
    for (const auto& enemy : report.enemies) lost += enemy.maxHp - enemy.hp;
    return lost;
}

// The three cards whose rows once asked for what the battle does not have, played as their texts say.
TEST(SampleContentPlayTest, CueEchoAndSteadyHandDoWhatTheirTextsSay) {
    const std::string deck = R"("card_broch_cue", "card_broch_bite", "card_echo", "card_lantern_strike", "card_steady_hand",
                                "card_warding_glow", "card_warding_glow", "card_warding_glow")";
    const auto play = [](const char* card, bool target = false) {
        return std::string(R"({"play": ")") + card + (target ? R"(", "target": 0})" : R"("})");
    };
    const BattleReport start = PlayFirstTurn(deck, "");
    ASSERT_EQ(EnemyHpLost(start), 0) << ToJson(start);
    {
        SCOPED_TRACE("Broch's Cue: each later Broch card this turn hits a random enemy for 4");
        const int bite = EnemyHpLost(PlayFirstTurn(deck, play("card_broch_bite", true)));
        ASSERT_GT(bite, 0);
        EXPECT_EQ(EnemyHpLost(PlayFirstTurn(deck, play("card_broch_cue") + "," + play("card_broch_bite", true))), bite + 4);
        EXPECT_EQ(EnemyHpLost(PlayFirstTurn(deck, play("card_broch_bite", true) + "," + play("card_broch_cue"))), bite)
            << "a Broch card played before the cue does not count";
    }
    {
        SCOPED_TRACE("Echo: the next Attack card takes effect twice");
        const int strike = EnemyHpLost(PlayFirstTurn(deck, play("card_lantern_strike", true)));
        ASSERT_GT(strike, 0);
        EXPECT_EQ(EnemyHpLost(PlayFirstTurn(deck, play("card_echo") + "," + play("card_lantern_strike", true))), 2 * strike);
    }
    {
        SCOPED_TRACE("Steady Hand: the chosen card costs 0 until it is played");
        const BattleReport chosen =
            PlayFirstTurn(deck, play("card_steady_hand") + R"(, {"choose": ["card_lantern_strike"]})");
        EXPECT_EQ(chosen.energy, start.energy - 1) << ToJson(chosen);
        const BattleReport played = PlayFirstTurn(
            deck, play("card_steady_hand") + R"(, {"choose": ["card_lantern_strike"]}, )" + play("card_lantern_strike", true));
        EXPECT_EQ(played.energy, chosen.energy) << ToJson(played);
        EXPECT_GT(EnemyHpLost(played), 0);
    }
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
