// A battle session reset after one battle plays the next exactly as a new session would: the same
// end state (result, turns, piles, hit points, statuses), decisions, frames and log lines, whatever
// the first battle was and however it ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battlescene/SampleWorld.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "battlesim/SessionRun.h"
#include "engine/runtime/Log.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Tools::BattleSim {
namespace {

struct Battle {
    const char* battle;
    const char* style;
    const char* policy;  // "random", "greedy", or "script" for the scenario's own moves
    int seed;
    int maxFrames = 20000;
    // The lab's deck (draws, discards, cost changes, turn-end and hit-enemy abilities, attack changes)
    // with a charm of every kind of trigger, instead of the style's starting deck and no charm.
    bool charmed = false;
};

// A deck in its given order and the charms of the lab.
void Charm(Scenario& scenario) {
    scenario.deck = {"card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_toxic_dart",
                     "card_sift",           "card_lab_quick_draw", "card_lab_thrift",     "card_lab_ember_call",
                     "card_lab_fading_spark", "card_lab_temper",  "card_lab_smolder",    "card_lab_stoic_ward",
                     "card_lab_venom_siphon", "card_kindle"};
    scenario.charms = {"charm_lab_cinder_pouch", "charm_lab_ember_lantern", "charm_lab_war_drum",
                       "charm_lab_storm_seal",   "charm_lab_spell_loom",    "charm_lab_tide_bell",
                       "charm_lab_hearth_charm", "charm_teapot",            "charm_wick_ring"};
}

Scenario ScenarioOf(const Battle& battle) {
    if (std::string(battle.policy) == "script") {
        Scenario scenario = ParseScenario(SampleWorld::k_winScenario);
        scenario.battle = battle.battle;
        scenario.style = battle.style;
        scenario.seed = battle.seed;
        return scenario;
    }
    Scenario scenario;
    scenario.battle = battle.battle;
    scenario.style = battle.style;
    scenario.seed = battle.seed;
    // As battlesim plays a policy: the style's starting deck, shuffled by the battle.
    scenario.deck = StartingDeck(scenario.style);
    if (battle.charmed) Charm(scenario);
    return scenario;
}

RunOptions OptionsOf(const Battle& battle) {
    RunOptions options;
    options.maxFrames = battle.maxFrames;
    options.sessionPolicy = std::string(battle.policy) != "script";
    options.greedy = std::string(battle.policy) == "greedy";
    return options;
}

// A scripted battle cut short: its moves end after the first two strikes, so it waits for a third.
Scenario Stopped(const Battle& battle) {
    Scenario scenario = ScenarioOf(battle);
    scenario.moves.resize(2);
    return scenario;
}

struct Played {
    RunResult run;
    std::vector<std::string> log;
};

std::string Describe(const Played& played) {
    return "outcome " + std::to_string(static_cast<int>(played.run.outcome)) + " " + played.run.message + " " +
           ToJson(played.run.report);
}

// Empty when the two logs are alike; else the first line where they part.
std::string FirstLogDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string a = i < got.size() ? got[i] : "(none)";
        const std::string b = i < want.size() ? want[i] : "(none)";
        if (a != b) return "line " + std::to_string(i) + ": got \"" + a + "\", want \"" + b + "\"";
    }
    return {};
}

struct Pair {
    const char* name;
    Battle first;
    Battle second;
    // How the first battle ends: "Win", "Lose" or "Waiting" (its script ran out) when it finishes.
    const char* firstEnds;
    RunResult::Outcome firstOutcome = RunResult::Outcome::Finished;
    bool firstStopped = false;
};

class BattleSessionReuseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file"; }
    void TearDown() override { SampleWorld::Leave(); }

    // The pair in one application: each battle on a session of its own, or both on one runner's session.
    static std::vector<Played> PlayPair(const Pair& pair, bool reuse) {
        // A spawn writes its level into the enemy's master record, and a log line reads it back: each
        // pair starts from the master file as it is on disk.
        SampleWorld::Leave();
        EXPECT_TRUE(SampleWorld::Enter());
        Engine::Test::TestApp app{{.seed = 7}};
        BattleRunner runner;
        std::vector<Played> played;
        const Scenario first = pair.firstStopped ? Stopped(pair.first) : ScenarioOf(pair.first);
        const Scenario second = ScenarioOf(pair.second);
        for (const auto& [scenario, battle] : {std::pair{&first, &pair.first}, std::pair{&second, &pair.second}}) {
            app.Log().Clear();
            const RunOptions options = OptionsOf(*battle);
            Played one;
            one.run = reuse ? runner.Run(app.App(), *scenario, options) : RunSession(app.App(), *scenario, options);
            one.log = app.Log().Lines();
            played.push_back(std::move(one));
        }
        return played;
    }
};

TEST_F(BattleSessionReuseTest, TheNextBattleOnAResetSessionPlaysAsOnANewOne) {
    const Pair pairs[] = {
        {"two policies and styles", {"battle_v1_a", "s0002", "random", 29}, {"battle_v1_boss", "s0001", "greedy", 29},
         "Win"},
        {"the same battle on another seed", {"battle_v1_a", "s0001", "random", 1}, {"battle_v1_a", "s0001", "random", 2},
         "Win"},
        {"after a lost battle", {"battle_v1_elite", "s0001", "random", 2}, {"battle_v1_elite", "s0001", "random", 1},
         "Lose"},
        {"a boss after a lost boss", {"battle_v2_boss", "s0001", "random", 1}, {"battle_v1_boss", "s0002", "random", 3},
         "Lose"},
        {"after a battle left waiting for a move", {"battle_v1_a", "s0001", "script", 5},
         {"battle_v1_elite", "s0002", "greedy", 4}, "Waiting", RunResult::Outcome::Finished, true},
        {"after a battle stopped at its frame bound", {"battle_v1_boss", "s0001", "random", 6, 300},
         {"battle_v1_a", "s0001", "random", 6}, "", RunResult::Outcome::FrameBound},
        {"after a battle that has no record", {"battle_missing", "s0001", "random", 1},
         {"battle_v1_boss", "s0002", "greedy", 2}, "", RunResult::Outcome::NotStarted},
        {"charms and discards on both sides", {"battle_lab_quartet", "s0001", "random", 3, 20000, true},
         {"battle_v1_a", "s0001", "greedy", 8, 20000, true}, "Win"},
        {"charms after no charm", {"battle_v1_a", "s0002", "random", 4}, {"battle_lab_quartet", "s0001", "greedy", 5, 20000, true},
         "Win"},
        {"no charm after charms", {"battle_v1_elite", "s0001", "random", 9, 20000, true},
         {"battle_v1_elite", "s0001", "random", 9}, "Win"},
        {"a scripted battle after a policy", {"battle_v1_elite", "s0002", "greedy", 8}, {"battle_v1_a", "s0001", "script", 5},
         "Win"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const std::vector<Played> fresh = PlayPair(pair, false);
        const std::vector<Played> reused = PlayPair(pair, true);
        // The table means what it says of the first battle.
        const RunResult& first = fresh[0].run;
        EXPECT_EQ(first.outcome, pair.firstOutcome) << Describe(fresh[0]);
        if (pair.firstOutcome == RunResult::Outcome::Finished) {
            EXPECT_EQ(first.report.result, pair.firstEnds);
        }
        ASSERT_EQ(fresh[1].run.outcome, RunResult::Outcome::Finished) << Describe(fresh[1]);
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "first battle" : "second battle");
            const RunResult& want = fresh[i].run;
            const RunResult& got = reused[i].run;
            EXPECT_EQ(got.outcome, want.outcome) << got.message;
            EXPECT_EQ(got.message, want.message);
            EXPECT_EQ(ToJson(got.report), ToJson(want.report));
            EXPECT_EQ(got.decisions, want.decisions);
            EXPECT_EQ(got.frames, want.frames);
            EXPECT_EQ(got.skippedFrames, want.skippedFrames);
            EXPECT_EQ(FirstLogDifference(reused[i].log, fresh[i].log), "");
        }
    }
}

// A session reset in the middle of a battle drops it there: its frames unwind, and the next battle
// still plays as on a new session.
TEST_F(BattleSessionReuseTest, AResetInTheMiddleOfABattleLeavesNothingOfItBehind) {
    const Battle next{"battle_v1_elite", "s0001", "random", 1};
    RunResult alone;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        alone = RunSession(app.App(), ScenarioOf(next), OptionsOf(next));
    }
    ASSERT_EQ(alone.outcome, RunResult::Outcome::Finished) << alone.message;

    Engine::Test::TestApp app{{.seed = 7}};
    BattleRunner runner;
    Battle cut{"battle_v1_boss", "s0002", "greedy", 3};
    RunResult first = runner.Run(app.App(), ScenarioOf(cut), OptionsOf(cut));
    ASSERT_EQ(first.outcome, RunResult::Outcome::Finished) << first.message;
    {
        // The session's battle is open and playing when the reset comes.
        const Scenario scenario = ScenarioOf(cut);
        SessionRun running(scenario, OptionsOf(cut), runner.Session());
        app.App().StepFrames(30);
        ASSERT_TRUE(runner.Session().Started());
        ASSERT_FALSE(running.Done());
    }
    const RunResult after = runner.Run(app.App(), ScenarioOf(next), OptionsOf(next));
    EXPECT_EQ(after.outcome, alone.outcome) << after.message;
    EXPECT_EQ(ToJson(after.report), ToJson(alone.report));
    EXPECT_EQ(after.decisions, alone.decisions);
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
