/*
 * Plays battles through the real battle scene and checks how they end, what they log, what reaches
 * the run save and which scene follows. A scenario is parsed from JSON text or built in code,
 * RunScenario plays its moves or a policy's, and the result comes back with an end report. Except
 * for the boss test, which keeps one application for forty battles, each test goes through Play,
 * which copies what the checks need before its world is torn down. The save store and the
 * BattleProc hooks are shared by the whole process, so whoever sets them up must also clear them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../app/TutorialServiceFake.h"
#include "app/scenes/SceneTransitionManager.h"
#include "battle/scene/BattleProc.h"
#include "battle/session/RunBattle.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "battle/flow/BattleActionContext.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Find.h"
#include "engine/testkit/TestApp.h"
#include "save/store/UserData.h"

namespace Zelt::Tools::BattleSim {
namespace {

using App::SceneManagement::SceneTransitionManager;

using SampleWorld::k_winScenario;

// Plain copies taken while the application still exists, so a test can read them after Play has
// closed it. The json stays empty unless the run finished, and the last scene name stays empty
// when there is no transition manager.
struct Outcome {
    RunResult run;
    std::vector<std::string> log;
    std::string json;
    // Stays 0 when the save holds no map data, so comparing it with a positive HP also proves that
    // a run save was there.
    int savedHp = 0;
    std::string sceneAfter;
    std::vector<std::string> equippedCharms;
};

// One battle in a fresh engine world: the sample master, saves in memory, the real battle scene.
Outcome Play(const Scenario& scenario, bool fastForward, int maxFrames = 20000, bool withoutArguments = false) {
    // Declared outside the inner block so that it outlives the application. The block ends the
    // application before SampleWorld::Leave takes away the sample world it was running on.
    Outcome out;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
        // function that returns an Outcome.
        EXPECT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";

        RunOptions options;
        options.fastForward = fastForward;
        options.maxFrames = maxFrames;
        options.withoutArguments = withoutArguments;
        out.run = RunScenario(app.App(), scenario, options);
        // A refused, failed or frame-bound run leaves the json empty, so two of those would
        // compare equal. Tests that compare json assert Finished first.
        if (out.run.outcome == RunResult::Outcome::Finished) out.json = ToJson(out.run.report);
        // Let the scene change that follows the result happen.
        app.StepFrames(30);
        if (auto* manager = SceneTransitionManager::Instance()) out.sceneAfter = manager->CurrentSceneName();
        // Read after the extra frames, and before Leave, so it shows the save as the battle left
        // it.
        if (const auto& map = App::Save::UserData::Instance().Map().Data()) {
            out.savedHp = map->HP();
            for (const auto& charm : map->EquippedCharms()) out.equippedCharms.push_back(charm->CharmID());
        }
        // Copied last, so it also holds the lines logged during the scene change.
        out.log = app.Log().Lines();
    }
    SampleWorld::Leave();
    return out;
}

// Matches a whole line, not a part of one: the color tags around a message must be in the expected
// text too.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

// A battle of the game's run is set up by the run it plays in, which takes its result and names where
// the battle leaves to.
TEST(BattleSceneTest, TheRunItPlaysInSetsTheBattleUpAndNamesWhereItLeaves) {
    // Counts its calls and keeps the results it is given, so the test can tell one battle set up
    // and closed once from one that was entered or reported twice.
    struct Run final : App::Battle::IRunBattles {
        int entered = 0;
        std::vector<App::Battle::BattleResultStatus> results;
        App::Battle::BattleSessionSetup EnterBattle(std::shared_ptr<App::SceneManagement::BattleArgs> args) override {
            ++entered;
            // The setup is still built from the user data and the scene's own arguments. This run
            // only stands between them and the battle.
            return App::Battle::RunBattleSetup(*args, App::Battle::BattleRunState::FromUserData());
        }
        App::Battle::RunBattleExit LeaveBattle(const App::Battle::RunBattleResult& result) override {
            results.push_back(result.status);
            App::Battle::RunBattleExit exit;
            exit.won = true;
            // A name other than the usual "Map", so that seeing it in the leave hook proves it
            // came from this exit and not from a default.
            exit.scene = "MapClear";
            return exit;
        }
    } run;
    std::vector<std::string> left;
    // Both hooks hold references to locals of this test, and the provider hands out a pointer
    // without giving up ownership. They must be set before Play, which runs the whole battle from
    // entry to exit.
    App::Battle::BattleProc::SetRunProvider([&run]() -> App::Battle::IRunBattles* { return &run; });
    App::Battle::BattleProc::SetLeaveHook([&left](const std::string& next) {
        left.push_back(next);
        return true;
    });
    const Outcome out = Play(ParseScenario(k_winScenario), true);
    // Cleared before the first ASSERT, which leaves the test at once when it fails: the hooks
    // would otherwise outlive the locals they refer to and reach into the next test's battle.
    App::Battle::BattleProc::SetLeaveHook({});
    App::Battle::BattleProc::SetRunProvider({});
    ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
    EXPECT_EQ(run.entered, 1);
    EXPECT_EQ(run.results, std::vector<App::Battle::BattleResultStatus>{App::Battle::BattleResultStatus::GameClear});
    EXPECT_EQ(left, std::vector<std::string>{"MapClear"});
}

TEST(BattleSceneTest, ASampleBattleIsWonThroughTheSceneAndWrittenBack) {
    const Outcome out = Play(ParseScenario(k_winScenario), true);
    ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
    EXPECT_EQ(out.run.report.result, "Win");
    EXPECT_TRUE(Contains(out.log, "<color=cyan>BattleProc > バトルシーン引数取得成功</color>"));
    EXPECT_TRUE(Contains(out.log, "Kill Enemy: enemy_moss_crab"));
    // The partner's HP went back to the run save, and the battle left for the map.
    EXPECT_GT(out.run.report.partnerHp, 0);
    // The line above rules out zero, which is also the default of savedHp, so this can't pass on a
    // save that was never read.
    EXPECT_EQ(out.savedHp, out.run.report.partnerHp);
    EXPECT_EQ(out.sceneAfter, "Map");
    // Six strikes and one turn end: the sixth strike wins before the second turn end.
    EXPECT_EQ(out.run.decisions, 7);
    // The end state is taken before the result clears the field: both crabs are there, killed.
    ASSERT_EQ(out.run.report.enemies.size(), 2u);
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(out.run.report.enemies[slot].slot, slot);
        EXPECT_EQ(out.run.report.enemies[slot].id, "enemy_moss_crab");
        EXPECT_FALSE(out.run.report.enemies[slot].alive);
        EXPECT_EQ(out.run.report.enemies[slot].hp, 0);
    }
}

TEST(BattleSceneTest, TheBattleTutorialRunsOnceAtTheFirstHandAndUseSPCardLivesWithTheScene) {
    // Declared ahead of Play, so the fake is in place before the scene opens and still there to be
    // asked after it has closed.
    App::Testing::ScopedTutorialServiceFake tutorials;
    // Stays -1 if the tutorial never ran or found no battle context, which tells those cases from
    // an empty hand.
    int handAtTutorial = -1;
    bool commandKnown = false;
    tutorials.fake->runner = [&](const std::string& key, Engine::CancellationToken) {
        if (key == "Battle") {
            // Asked from inside the runner, while the scene is open. After Play the command is
            // expected to be gone, so it would be too late.
            commandKnown = tutorials.fake->Contains("UseSPCard");
            if (const auto* proc = Engine::FindFirst<App::Battle::BattleProc>(); proc && proc->Context())
                handAtTutorial = proc->Context()->Hand().Count();
        }
        return Engine::Task<>::Completed();
    };
    const Outcome out = Play(ParseScenario(k_winScenario), true);
    ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
    EXPECT_EQ(std::count(tutorials.fake->keys.begin(), tutorials.fake->keys.end(), "Battle"), 1)
        << "two turns, one tutorial at the first hand";
    EXPECT_GT(handAtTutorial, 0) << "the hand is dealt when it runs";
    EXPECT_TRUE(commandKnown);
    EXPECT_FALSE(tutorials.fake->Contains("UseSPCard")) << "gone with the battle scene";
}

TEST(BattleSceneTest, AnUnshuffledDeckIsDrawnInSavedOrderAndCharmsAreEquipped) {
    struct Case {
        const char* deck;
        bool sparkInOpeningHand;
    };
    const std::string strikes = R"("card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
        "card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
        "card_lantern_strike", "card_lantern_strike")";
    const Case cases[] = {
        {"\"card_spark_bolt\", ", true},  // the saved deck's first card is drawn first
        {"", false},                        // the last one is drawn last
    };
    for (const Case& c : cases) {
        // Both decks hold ten cards, nine strikes and one Spark Bolt, and differ only in which end
        // the bolt is at. Whether the single move can be played therefore depends on the draw
        // order alone.
        const std::string deck = c.sparkInOpeningHand ? std::string(c.deck) + strikes : strikes + ", \"card_spark_bolt\"";
        const std::string text = R"({"battle": "battle_v1_a", "style": "s0001", "seed": 5, "shuffle": false,
            "charms": ["charm_wick_ring"], "deck": [)" + deck + R"(],
            "moves": [{"play": "card_spark_bolt", "target": 0}]})";
        const Outcome out = Play(ParseScenario(text), true, 400);
        if (c.sparkInOpeningHand) {
            // Only a failed move is ruled out here: the battle may wait for the player or reach
            // its 400 frames, since either way the bolt was in the hand.
            EXPECT_NE(out.run.outcome, RunResult::Outcome::MoveFailed) << out.run.message;
        } else {
            EXPECT_EQ(out.run.outcome, RunResult::Outcome::MoveFailed);
            // The reason is checked as well, so a move that fails for some other cause doesn't
            // pass as a card not yet drawn.
            EXPECT_NE(out.run.message.find("is not in the hand"), std::string::npos) << out.run.message;
        }
        EXPECT_EQ(out.equippedCharms, std::vector<std::string>{"charm_wick_ring"});
    }
}

TEST(BattleSceneTest, SameSeedAndMovesGiveTheSameLogTwiceWithAndWithoutFastForward) {
    const Scenario scenario = ParseScenario(k_winScenario);
    const Outcome first = Play(scenario, true);
    const Outcome second = Play(scenario, true);
    // The same scenario with every frame really run. Equal logs and reports show that skipping
    // frames changes neither the events nor their order.
    const Outcome slow = Play(scenario, false);
    ASSERT_EQ(first.run.outcome, RunResult::Outcome::Finished) << first.run.message;
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.json, second.json);
    EXPECT_EQ(first.log, slow.log);
    EXPECT_EQ(first.json, slow.json);
    // The partner follows the run save's money; that poll must not keep every frame busy.
    EXPECT_GT(first.run.skippedFrames, 0);
    EXPECT_EQ(slow.run.skippedFrames, 0);
}

TEST(BattleSceneTest, AMoveThatCannotBeMadeStopsNamingItsIndexAndWhy) {
    struct Case {
        const char* moves;
        // Counted from zero over the whole script. In the third row the turn end is move 0 and
        // succeeds, so the choice that follows fails as move 1. In the last row three strikes are
        // paid for and the fourth, move 3, is not.
        int index;
        const char* why;
    };
    const Case cases[] = {
        {R"([{"play": "card_spark_bolt"}])", 0, "is not in the hand"},
        {R"([{"play": "card_lantern_strike", "target": 3}])", 0, "no living enemy in slot 3"},
        {R"([{"endTurn": true}, {"choose": ["card_lantern_strike"]}])", 1, "no choice is pending"},
        {R"([{"play": "card_lantern_strike", "target": 0}, {"play": "card_lantern_strike", "target": 0},
             {"play": "card_lantern_strike", "target": 1}, {"play": "card_lantern_strike", "target": 1}])",
         3, "energy is left"},
    };
    for (const Case& c : cases) {
        std::string text = k_winScenario;
        // Keeps the winning scenario up to its "moves" key and puts this row's list and a closing
        // brace in its place. This needs "moves" to be the last key: whatever came after it would
        // be dropped.
        text = text.substr(0, text.find("\"moves\"")) + "\"moves\": " + c.moves + "}";
        const Outcome out = Play(ParseScenario(text), true);
        EXPECT_EQ(out.run.outcome, RunResult::Outcome::MoveFailed) << c.moves;
        EXPECT_EQ(out.run.failedMove, c.index) << c.moves;
        EXPECT_NE(out.run.message.find(c.why), std::string::npos) << out.run.message;
    }
}

// With nothing left to draw, the reload sends the hand, the played card with it, to the discard pile and
// draws it straight back: the card was played all the same.
TEST(BattleSceneTest, ACardThatComesBackIntoTheHandDuringItsOwnUseCountsAsPlayed) {
    Scenario scenario = ParseScenario(k_winScenario);
    // A deck of one card leaves the draw pile empty once it has been dealt, which is what forces
    // the reload during the card's own use.
    scenario.deck = {"card_rekindle"};
    scenario.moves.resize(1);
    // Resets the move kept from the winning script, so none of its other fields, such as a target,
    // carry over.
    scenario.moves[0] = Move{};
    scenario.moves[0].kind = Move::Kind::Play;
    scenario.moves[0].card = "card_rekindle";
    const Outcome out = Play(scenario, true);
    ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
    EXPECT_EQ(out.run.report.result, "Waiting");
    EXPECT_EQ(out.run.decisions, 1);
    // The card is in the hand both before and after, so the hand alone can't show that it was
    // played. The decision count of 1 does.
    EXPECT_EQ(out.run.report.hand, std::vector<std::string>{"card_rekindle"});
}

// Deep Venom's Poison grows with the discard pile when it is played: Ash Seed first leaves itself and
// two Sparks there, 3 more Poison.
TEST(BattleSceneTest, DeepVenomsPoisonIsStrongerForEachCardInTheDiscardPile) {
    struct Case {
        const char* first;
        std::size_t discard;
        int poison;
    };
    // Poison is 3 plus one for each discarded card: 3 + 0 = 3 when played first, and 3 + 3 = 6
    // after Ash Seed. The deck is not shuffled, so both cards come first and are in the opening
    // hand.
    for (const Case& c : {Case{"", 0, 3}, Case{R"({"play": "card_ash_seed"}, )", 3, 6}}) {
        SCOPED_TRACE(c.first);
        const Outcome out = Play(ParseScenario(std::string(R"({"battle": "battle_v1_a", "style": "s0001", "seed": 5,
            "shuffle": false, "deck": ["card_deep_venom", "card_ash_seed", "card_lantern_strike", "card_lantern_strike",
            "card_lantern_strike", "card_lantern_strike", "card_lantern_strike"],
            "moves": [)") + c.first + R"({"play": "card_deep_venom", "target": 1}]})"),
                                 true);
        ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
        ASSERT_EQ(out.run.report.result, "Waiting") << out.json;
        // Still the first turn, so the amounts below are read before any turn has ended.
        EXPECT_EQ(out.run.report.turn, 1);
        EXPECT_EQ(out.run.report.discard.size(), c.discard) << out.json;
        ASSERT_GE(out.run.report.enemies.size(), 2u);
        // Compares the whole status list, so any other status on this enemy fails the test too.
        EXPECT_EQ(out.run.report.enemies[1].statuses, (Statuses{{"Poison", c.poison}}));
    }
}

// Greedy play in 40 seeded battles against the first area's boss: no win with the starting deck, and
// at least a quarter with a deck a run of that area can build from its reward cards.
TEST(BattleSceneTest, TheFirstBossFallsToABuiltDeckButNotToTheStartingOne) {
    // Plays the forty battles with the given deck and returns how many were won. An empty deck
    // stands for the style's starting deck.
    auto wins = [](std::vector<std::string> deck) {
        int won = 0;
        {
            Engine::Test::TestApp app{{.seed = 7}};
            EXPECT_TRUE(SampleWorld::Enter());
            Scenario scenario;
            scenario.battle = "battle_v2_boss";
            scenario.style = "s0001";
            scenario.deck = std::move(deck);
            // One stream serves all forty battles and is not reset between them, so a battle's
            // choices may depend on those before it. Each call starts a new one, which keeps the
            // two counts independent and repeatable.
            Engine::XorShiftRandom draws(1);
            RunOptions options;
            options.policy = &draws;
            options.greedy = true;
            for (int i = 0; i < 40; ++i) {
                scenario.seed = 1 + i;
                const RunResult run = RunScenario(app.App(), scenario, options);
                // A battle that did not finish fails the test here instead of passing quietly as
                // one that was not won.
                EXPECT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
                if (run.report.result == "Win") ++won;
            }
        }
        SampleWorld::Leave();
        return won;
    };
    EXPECT_EQ(wins({}), 0);
    // Builds 18 cards: five strikes, four Warding Glows and the nine listed below.
    std::vector<std::string> built(5, "card_lantern_strike");
    built.insert(built.end(), 4, "card_warding_glow");
    for (const char* id : {"card_omen_sight", "card_whetted_edge", "card_whetted_edge", "card_broch_bite",
                           "card_broch_bite", "card_flare", "card_bulwark", "card_kindle", "card_heavy_lantern"})
        built.emplace_back(id);
    // Ten of forty is the quarter.
    EXPECT_GE(wins(built), 10);
}

TEST(BattleSceneTest, ABattleWithoutItsRecordIsRefusedAndTheRunGoesBackToTheMap) {
    Scenario scenario = ParseScenario(k_winScenario);
    // Only the battle id is changed, so the missing record is the one reason left to refuse the
    // start.
    scenario.battle = "battle_none";
    const Outcome out = Play(scenario, true, 200);
    EXPECT_EQ(out.run.outcome, RunResult::Outcome::NotStarted);
    EXPECT_TRUE(Contains(out.log, "BattleProc > the battle cannot start: no battle record \"battle_none\""));
    EXPECT_EQ(out.sceneAfter, "Map");
}

TEST(BattleSceneTest, AStartWithoutBattleArgumentsIsRefusedAndTheRunGoesBackToTheMap) {
    // The scenario itself is the winning one. The last argument alone, which withholds the scene's
    // arguments, makes the start fail.
    const Outcome out = Play(ParseScenario(k_winScenario), true, 200, true);
    EXPECT_EQ(out.run.outcome, RunResult::Outcome::NotStarted);
    EXPECT_TRUE(Contains(out.log, "<color=red>BattleProc > バトルシーン引数取得失敗</color>"));
    EXPECT_TRUE(Contains(out.log, "BattleProc > the battle cannot start: the scene has no battle arguments"));
    EXPECT_EQ(out.sceneAfter, "Map");
}

TEST(BattleSceneTest, WhenTheMovesRunOutTheBattleWaitsForThePlayerAndPrintsItsState) {
    Scenario scenario = ParseScenario(k_winScenario);
    scenario.moves.resize(2);  // two strikes at the first crab, then the player must act again
    const Outcome out = Play(scenario, true);
    ASSERT_EQ(out.run.outcome, RunResult::Outcome::Finished) << out.run.message;
    const BattleReport& report = out.run.report;
    EXPECT_EQ(report.result, "Waiting");
    EXPECT_EQ(report.turn, 1);
    EXPECT_EQ(out.run.decisions, 2);
    // Three cards in the hand and two in the discard pile account for the five dealt: nothing was
    // drawn or lost in between.
    EXPECT_EQ(report.hand.size(), 3u);
    EXPECT_EQ(report.discard.size(), 2u);
    ASSERT_FALSE(report.enemies.empty());
    EXPECT_TRUE(report.enemies[0].alive);
    // Two strikes of 6 each. The first crab survives them, so no kill ends the battle early.
    EXPECT_EQ(report.enemies[0].hp, report.enemies[0].maxHp - 12);
    EXPECT_NE(out.json.find("\"result\":\"Waiting\""), std::string::npos) << out.json;
}

TEST(BattleSceneTest, ABattleThatNeverEndsStopsAtTheFrameBound) {
    Scenario scenario = ParseScenario(k_winScenario);
    // Every turn just ends; the crabs do not finish the partner in time.
    scenario.moves.assign(200, Move{});
    // The list must outlast the 300 frames. If the moves ran out first, the battle would wait for
    // the player and the run would count as Finished, not FrameBound.
    const Outcome out = Play(scenario, true, 300);
    EXPECT_EQ(out.run.outcome, RunResult::Outcome::FrameBound);
    EXPECT_NE(out.run.message.find("300 frames"), std::string::npos);
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
