// A battle as a session of its own: it plays to the same end as through the battle scene, writes no
// save, and two sessions stepped side by side in one process each end as they would alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/Health.h"
#include "save/records/CardData.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/session/BattleSession.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "master/records/MstMemoryManager.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/SessionRun.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "engine/runtime/Random.h"
#include "engine/task/FrameScheduler.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Tools::BattleSim {
namespace {

// The policy plays; the deck (in its given order: the run deals nothing) mixes strikes with draws, a
// discard choice and cost changes.
std::string Policy(const char* battle, int seed) {
    return std::string(R"({"battle": ")") + battle + R"(", "style": "s0001", "shuffle": false, "seed": )" + std::to_string(seed) +
           R"(, "deck": ["card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_toxic_dart",
           "card_sift", "card_lab_quick_draw", "card_lab_thrift", "card_lab_ember_call", "card_lab_fading_spark",
           "card_lab_temper", "card_lab_smolder", "card_lab_stoic_ward"],
           "charms": ["charm_lab_ember_lantern", "charm_lab_cinder_pouch"]})";
}

RunOptions PolicyOptions() {
    RunOptions options;
    options.maxFrames = 20000;
    options.sessionPolicy = true;
    return options;
}

class BattleSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file"; }
    void TearDown() override { SampleWorld::Leave(); }
};

TEST_F(BattleSessionTest, ASessionEndsWhereTheSceneEndsAndWritesNoSave) {
    const Scenario scenario = ParseScenario(SampleWorld::k_winScenario);
    RunOptions options;
    options.maxFrames = 20000;
    RunResult scene;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        scene = RunScenario(app.App(), scenario, options);
    }
    SampleWorld::ResetUserData();
    Engine::Test::TestApp app{{.seed = 7}};
    const auto mapBefore = App::Save::UserData::Instance().Map().Data();
    const RunResult session = RunSession(app.App(), scenario, options);

    ASSERT_EQ(session.outcome, RunResult::Outcome::Finished) << session.message;
    EXPECT_EQ(session.report.result, "Win");
    EXPECT_EQ(ToJson(session.report), ToJson(scene.report));
    EXPECT_EQ(session.decisions, scene.decisions);
    // The run state was the session's own: the save store is as it was, and nothing was written.
    EXPECT_EQ(App::Save::UserData::Instance().Map().Data(), mapBefore);
    EXPECT_FALSE(app.Log().Contains("Save Reserve"));
    EXPECT_FALSE(app.Log().Contains("バトルシーン引数取得成功")) << "no scene was opened";
}

TEST_F(BattleSessionTest, AnUnknownBattleIsRefusedWithItsReason) {
    Engine::Test::TestApp app{{.seed = 7}};
    Scenario scenario = ParseScenario(SampleWorld::k_winScenario);
    scenario.battle = "battle_missing";
    const RunResult run = RunSession(app.App(), scenario, RunOptions{});
    EXPECT_EQ(run.outcome, RunResult::Outcome::NotStarted);
    EXPECT_NE(run.message.find("battle_missing"), std::string::npos) << run.message;
}

// Each battle alone, then both open at once and stepped frame by frame in one application: the
// policy, the streams, the input and the run state of one never reach the other.
TEST_F(BattleSessionTest, TwoInterleavedSessionsEachEndAsAlone) {
    const Scenario first = ParseScenario(Policy("battle_lab_quartet", 3));
    const Scenario second = ParseScenario(Policy("battle_v1_a", 8));
    const RunOptions options = PolicyOptions();
    std::vector<RunResult> alone;
    for (const Scenario* scenario : {&first, &second}) {
        Engine::Test::TestApp app{{.seed = 7}};
        alone.push_back(RunSession(app.App(), *scenario, options));
        ASSERT_EQ(alone.back().outcome, RunResult::Outcome::Finished) << alone.back().message;
    }

    Engine::Test::TestApp app{{.seed = 7}};
    app.App().SetFastForward(true);
    auto a = std::make_unique<SessionRun>(first, options);
    auto b = std::make_unique<SessionRun>(second, options);
    ASSERT_NE(a->Session().Context(), b->Session().Context());
    int frames = 0;
    bool sawBothRunning = false;
    while ((!a->Done() || !b->Done()) && frames < options.maxFrames) {
        sawBothRunning = sawBothRunning || (!a->Done() && !b->Done() && a->Session().Started() && b->Session().Started());
        app.App().StepFrames(1);
        ++frames;
    }
    EXPECT_TRUE(sawBothRunning) << "the two battles were never open at the same time";
    const RunResult together[] = {a->Finish(options), b->Finish(options)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "first" : "second");
        ASSERT_EQ(together[i].outcome, RunResult::Outcome::Finished) << together[i].message;
        EXPECT_EQ(ToJson(together[i].report), ToJson(alone[static_cast<std::size_t>(i)].report));
        EXPECT_EQ(together[i].decisions, alone[static_cast<std::size_t>(i)].decisions);
    }
    app.App().StepFrames(1);
}

// The deck search's pick is the battle's own: a scripted pick moves the card headless, through the
// scene and as a session alike, and a pick the deck cannot give stops the script naming why.
TEST_F(BattleSessionTest, TheDeckSearchTakesTheScriptedPickInASessionAndThroughTheScene) {
    const std::string deck = R"("deck": ["card_seek", "card_lantern_strike", "card_lantern_strike",
        "card_lantern_strike", "card_lantern_strike", "card_toxic_dart", "card_lab_thrift"], "shuffle": false)";
    const struct {
        const char* name;
        const char* pick;
        RunResult::Outcome outcome;
    } rows[] = {
        {"a deck card", R"(["card_toxic_dart"])", RunResult::Outcome::Finished},
        {"a card the deck lacks", R"(["card_lantern_strike"])", RunResult::Outcome::MoveFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Scenario scenario = ParseScenario(R"({"battle": "battle_v1_a", "style": "s0001", "seed": 4, )" + deck +
                                                R"(, "moves": [{"play": "card_seek"}, {"pick": )" + row.pick + "}]}");
        RunOptions options;
        options.maxFrames = 20000;
        RunResult runs[2];
        {
            Engine::Test::TestApp app{{.seed = 7}};
            runs[0] = RunSession(app.App(), scenario, options);
        }
        SampleWorld::ResetUserData();
        {
            Engine::Test::TestApp app{{.seed = 7}};
            runs[1] = RunScenario(app.App(), scenario, options);
        }
        for (const RunResult& run : runs) {
            EXPECT_EQ(run.outcome, row.outcome) << run.message;
            if (row.outcome != RunResult::Outcome::Finished) {
                EXPECT_EQ(run.message, "move 1: card \"card_lantern_strike\" is not in the deck for the search");
                continue;
            }
            EXPECT_EQ(run.report.result, "Waiting");
            EXPECT_NE(std::find(run.report.hand.begin(), run.report.hand.end(), "card_toxic_dart"), run.report.hand.end());
            EXPECT_EQ(run.report.draw, std::vector<std::string>{"card_lab_thrift"});
        }
    }
}

// What must hold at every frame of any battle: each card in at most one pile, hit points within
// their bounds, energy not below zero. Empty when it holds; else what broke.
std::string BrokenInvariant(App::Battle::BattleActionContext& context) {
    std::vector<const App::Battle::BattleCardData*> seen;
    for (auto* pile : {&context.Deck(), &context.Hand(), &context.Cemetery(), &context.Exclude(), &context.Assignment(),
                       &context.UsedAssignment()}) {
        for (const auto& card : *pile) {
            if (std::find(seen.begin(), seen.end(), card.get()) != seen.end())
                return "a card is in two piles: " + card->CardData()->CardID();
            seen.push_back(card.get());
        }
    }
    auto within = [](const App::Battle::TokenOperator::Token& token) {
        return token.Health().CurrentValue() >= 0 && token.Health().CurrentValue() <= token.Health().Max();
    };
    if (auto* partner = context.Partner(); partner && !within(*partner)) return "the partner's hit points";
    auto& enemies = context.FieldEnemies();
    for (int slot = 0; slot < enemies.Count(); ++slot)
        if (enemies[slot] && !within(*enemies[slot])) return "enemy " + std::to_string(slot) + "'s hit points";
    if (context.Energy().CurrentCount() < 0) return "energy below zero";
    return {};
}

// Every battle of the content, played at random from its starting deck: the invariants hold at every
// frame, the battle ends, and no hand-off is left busy once it has.
TEST_F(BattleSessionTest, EveryBattleOfTheContentKeepsItsInvariantsUnderRandomPlay) {
    const RunOptions options = PolicyOptions();
    for (const auto& battle : App::Mst::MstMemoryManager::Battle()->All()) {
        for (int seed : {1, 2}) {
            SCOPED_TRACE(battle->ID().Str() + " seed " + std::to_string(seed));
            Engine::Test::TestApp app{{.seed = 7}};
            app.App().SetFastForward(true);
            Scenario scenario;
            scenario.battle = battle->ID().Str();
            scenario.style = "s0001";
            scenario.seed = seed;
            RunResult run;
            {
                SessionRun session(scenario, options);
                std::string broken;
                int frames = 0;
                while (!session.Done() && frames++ < options.maxFrames && broken.empty()) {
                    app.App().StepFrames(1);
                    if (auto* context = session.Session().Context()) broken = BrokenInvariant(*context);
                }
                EXPECT_EQ(broken, "");
                run = session.Finish(options);
                app.App().StepFrames(1);
            }
            ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
            EXPECT_TRUE(run.report.result == "Win" || run.report.result == "Lose") << run.report.result;
            EXPECT_EQ(App::Battle::Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
        }
    }
}

// The views' timing is presentation: views that complete each hand-off a while later leave the
// battle where views that complete it at once do, scripted and played at random alike.
TEST_F(BattleSessionTest, DelayedAndInlineViewsEndInTheSameState) {
    const Scenario scripted = ParseScenario(SampleWorld::k_winScenario);
    const Scenario random = ParseScenario(Policy("battle_lab_quartet", 5));
    for (const Scenario* scenario : {&scripted, &random}) {
        SCOPED_TRACE(scenario->battle);
        RunOptions options = PolicyOptions();
        options.sessionPolicy = scenario == &random;
        RunResult runs[2];
        for (int i = 0; i < 2; ++i) {
            options.viewDelaySec = i == 0 ? 0.0f : 0.25f;
            Engine::Test::TestApp app{{.seed = 7}};
            runs[i] = RunSession(app.App(), *scenario, options);
            ASSERT_EQ(runs[i].outcome, RunResult::Outcome::Finished) << runs[i].message;
        }
        EXPECT_EQ(ToJson(runs[1].report), ToJson(runs[0].report));
        EXPECT_EQ(runs[1].decisions, runs[0].decisions);
        EXPECT_GT(runs[1].frames, runs[0].frames) << "the delayed views took their time";
    }
}

// A battle closed at any of its decisions (a tool's frame bound, a window closed mid-turn, back to
// the title) ends every frame it started as it closes, while its state is still there: nothing of it
// stays parked, and the frames after the session is gone resume nothing of it. Views that complete
// their hand-offs a while later leave frames waiting on them at every close.
TEST_F(BattleSessionTest, ClosingABattleAtAnyDecisionEndsEveryFrameItStarted) {
    const Scenario scenario = ParseScenario(Policy("battle_lab_quartet", 3));
    auto& scheduler = Engine::FrameScheduler::Instance();
    for (float viewDelay : {0.0f, 0.25f}) {
        RunOptions options = PolicyOptions();
        options.viewDelaySec = viewDelay;
        long long decisions = 0;
        {
            Engine::Test::TestApp app{{.seed = 7}};
            const RunResult whole = RunSession(app.App(), scenario, options);
            ASSERT_EQ(whole.outcome, RunResult::Outcome::Finished) << whole.message;
            decisions = whole.decisions;
        }
        ASSERT_GT(decisions, 10);
        Engine::Test::TestApp app{{.seed = 7}};
        app.App().SetFastForward(true);
        // Several decisions may fall in one frame: each close comes after the frame of its decision.
        for (long long at = 0; at < decisions; ++at) {
            SCOPED_TRACE("views delayed " + std::to_string(viewDelay) + " s, closed at decision " + std::to_string(at));
            Engine::Random::SeedAll(scenario.seed);
            const std::size_t parked = scheduler.ParkedCount();
            auto run = std::make_unique<SessionRun>(scenario, options);
            app.App().StepUntil([&] { return run->Decisions() >= at || run->Done(); }, options.maxFrames);
            ASSERT_FALSE(run->Done());
            ASSERT_GT(scheduler.ParkedCount(), parked) << "the battle waits at every decision";
            run->Session().Close();
            EXPECT_EQ(scheduler.ParkedCount(), parked);
            run.reset();
            app.App().StepFrames(3);
            EXPECT_EQ(scheduler.ParkedCount(), parked);
            EXPECT_EQ(App::Battle::Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
        }
    }
}

// Whether the enemies' actions are hidden (which the views ask) is read from the battle's own run:
// a charm that only the save store's run equips hides nothing.
TEST_F(BattleSessionTest, TheBattleAsksItsOwnRunWhetherTheEnemiesActionsAreHidden) {
    auto storeRun = App::Save::UserData::Instance().Map().Data();
    ASSERT_TRUE(storeRun);
    for (bool inSession : {true, false}) {
        SCOPED_TRACE(inSession ? "the session's run equips the charm" : "the store's run equips the charm");
        Scenario scenario = ParseScenario(R"({"battle": "battle_v1_a", "style": "s0001", "deck": [], "seed": 5})");
        if (inSession)
            scenario.charms = {"charm_blindfold"};
        else
            ASSERT_TRUE(storeRun->TryAddCharm("charm_blindfold"));
        Engine::Test::TestApp app{{.seed = 7}};
        {
            SessionRun run(scenario, RunOptions{});
            ASSERT_NE(run.Session().Context(), nullptr);
            EXPECT_EQ(run.Session().Context()->HidesEnemyActions(), inSession);
        }
        app.App().StepFrames(1);
    }
}

// Battle i of a batch is seeded with its own seed: played alone it ends as it did in the batch.
TEST_F(BattleSessionTest, ABatchBattleReplaysAlone) {
    const RunOptions options = PolicyOptions();
    std::vector<RunResult> batch;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        for (int i = 0; i < 3; ++i) batch.push_back(RunSession(app.App(), ParseScenario(Policy("battle_v1_a", 40 + i)), options));
    }
    Engine::Test::TestApp app{{.seed = 7}};
    const RunResult replay = RunSession(app.App(), ParseScenario(Policy("battle_v1_a", 42)), options);
    ASSERT_EQ(replay.outcome, RunResult::Outcome::Finished) << replay.message;
    EXPECT_EQ(ToJson(replay.report), ToJson(batch[2].report));
    EXPECT_EQ(replay.decisions, batch[2].decisions);
}

// A batch that prints only the summary plays the same battles: the style's starting deck looked up
// once deals as a scenario without a deck does, and the short end state has the full one's result
// and turn.
TEST_F(BattleSessionTest, TheSummaryOnlyEndStateAgreesWithTheFullOne) {
    ASSERT_FALSE(StartingDeck("s0001").empty()) << "the sample style has a starting deck";
    const struct {
        const char* battle;
        bool greedy;
    } rows[] = {{"battle_v1_a", false}, {"battle_lab_quartet", true}};
    for (const auto& row : rows) {
        for (int seed = 11; seed < 14; ++seed) {
            SCOPED_TRACE(std::string(row.battle) + " seed " + std::to_string(seed));
            Scenario scenario;
            scenario.battle = row.battle;
            scenario.style = "s0001";
            scenario.seed = seed;
            RunOptions options = PolicyOptions();
            options.greedy = row.greedy;
            RunResult full, given, brief;
            {
                Engine::Test::TestApp app{{.seed = 7}};
                full = RunSession(app.App(), scenario, options);
            }
            scenario.deck = StartingDeck(scenario.style);
            {
                Engine::Test::TestApp app{{.seed = 7}};
                given = RunSession(app.App(), scenario, options);
            }
            options.fullReport = false;
            {
                Engine::Test::TestApp app{{.seed = 7}};
                brief = RunSession(app.App(), scenario, options);
            }
            ASSERT_EQ(full.outcome, RunResult::Outcome::Finished) << full.message;
            EXPECT_EQ(ToJson(given.report), ToJson(full.report));
            EXPECT_EQ(given.decisions, full.decisions);
            ASSERT_EQ(brief.outcome, RunResult::Outcome::Finished) << brief.message;
            EXPECT_EQ(brief.report.result, full.report.result);
            EXPECT_EQ(brief.report.turn, full.report.turn);
            EXPECT_EQ(brief.decisions, full.decisions);
        }
    }
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
