// A battle tells the commission board and then the achievement hub of its start, each kill, each change
// of the partner's buff totals and its win; a battle resumed as already won tells neither end again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleServices.h"
#include "battle/session/BattleSession.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "battlesim/SessionRun.h"
#include "engine/testkit/TestApp.h"
#include "master/records/Buff.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressEvents.h"

namespace Zelt::Tools::BattleSim {
namespace {

// Both neighbours write into one list: "c " for the board, "a " for the hub.
struct ProgressRecorder {
    std::vector<std::string> seen;
};

// Writes down the events under test as text and ignores turns and cards, so that a test can
// compare whole lines. It keeps only a reference to the recorder, which must outlive it.
struct CommissionSide final : App::Battle::ICommissionEvents {
    explicit CommissionSide(ProgressRecorder& r) : rec(r) {}
    void OnBattleStart() override { rec.seen.push_back("c BattleStart"); }
    void OnEnemyDefeated(const std::string& id) override { rec.seen.push_back("c Defeated " + id); }
    void OnUpdateBuff(int t, int v) override {
        rec.seen.push_back("c Buff " + std::to_string(t) + "=" + std::to_string(v));
    }
    void OnTurnStart() override {}
    void OnTurnEnd() override {}
    void OnUseNormalCard(std::string_view) override {}
    void OnUseSpecialCard(const std::string&) override {}
    void OnBattleEnd(const App::Battle::BattleResult& r) override {
        rec.seen.push_back("c BattleEnd hp=" + std::to_string(r.HP) + " turn=" + std::to_string(r.Turn));
    }
    ProgressRecorder& rec;
};

// Uses the same wording as the board's side except for its last event: the hub hears of a win
// without hit points or turn, so that pair cannot be compared word for word.
struct AchievementSide final : App::Battle::IAchievementEvents {
    explicit AchievementSide(ProgressRecorder& r) : rec(r) {}
    void OnBattleStart() override { rec.seen.push_back("a BattleStart"); }
    void OnEnemyDefeated(const std::string& id) override { rec.seen.push_back("a Defeated " + id); }
    void OnUpdateBuff(int t, int v) override {
        rec.seen.push_back("a Buff " + std::to_string(t) + "=" + std::to_string(v));
    }
    void OnTurnStart() override {}
    void OnUseNormalCard() override {}
    void OnUseSpecialCard() override {}
    void OnAttacked(int) override {}
    void OnWinBattle() override { rec.seen.push_back("a WinBattle"); }
    ProgressRecorder& rec;
};

class BattleProgressTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test's body, so no battle runs without its master data.
    void SetUp() override { ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file"; }
    // The commission manager goes first, while the sample world that its commissions take their
    // master records from is still there.
    void TearDown() override {
        App::Commission::CommissionManager::ResetInstance();
        SampleWorld::Leave();
    }

    // The callback puts both recorders into the battle's services early enough to catch its start.
    // It captures the fixture, so the options must not outlive the test. The frame limit ends a
    // battle that never finishes.
    RunOptions Recording() {
        RunOptions options;
        options.maxFrames = 20000;
        options.onBattle = [this](App::Battle::BattleActionContext& ctx) {
            ctx.Services().Commission() = &commission;
            ctx.Services().Achievement() = &achievement;
        };
        return options;
    }

    // Declared ahead of the two sides that refer to it, so it is built before them and destroyed
    // after them.
    ProgressRecorder recorder;
    CommissionSide commission{recorder};
    AchievementSide achievement{recorder};
};

TEST_F(BattleProgressTest, AWonBattleReportsStartKillsBuffsAndWinToTheBoardFirstThenTheHub) {
    Engine::Test::TestApp app{{.seed = 7}};
    const Scenario scenario = ParseScenario(SampleWorld::k_winScenario);
    const RunResult run = RunSession(app.App(), scenario, Recording());
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
    ASSERT_EQ(run.report.result, "Win");
    const auto& seen = recorder.seen;
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[0], "c BattleStart");
    EXPECT_EQ(seen[1], "a BattleStart");
    // Every board notice is followed at once by the hub's of the same event.
    int kills = 0;
    // Goes through the lines in pairs, from after the start pair to before the end pair, whose
    // texts differ. With 8 lines i takes 2 and 4, leaving 6 and 7 to the checks below.
    for (std::size_t i = 2; i + 2 < seen.size(); i += 2) {
        ASSERT_EQ(seen[i].rfind("c ", 0), 0u) << seen[i];
        EXPECT_EQ(seen[i + 1], "a " + seen[i].substr(2));
        if (seen[i].find("Defeated enemy_") != std::string::npos) ++kills;
    }
    EXPECT_EQ(kills, 2) << "two crabs";
    EXPECT_EQ(seen[seen.size() - 2].rfind("c BattleEnd hp=", 0), 0u);
    EXPECT_NE(seen[seen.size() - 2].find("turn=2"), std::string::npos) << seen[seen.size() - 2];
    EXPECT_EQ(seen.back(), "a WinBattle");
}

TEST_F(BattleProgressTest, TheFirstEntryOfABuffTypeIsNotReportedItsLaterTotalsAre) {
    Engine::Test::TestApp app{{.seed = 7}};
    // Without shuffling, the two wards at the head of the deck can be played in the first turn.
    // Each adds 5: the first makes the entry, the second raises the total to 10.
    Scenario scenario = ParseScenario(R"({"battle": "battle_v1_a", "style": "s0001", "seed": 5, "shuffle": false,
        "deck": ["card_warding_glow", "card_warding_glow", "card_lantern_strike", "card_lantern_strike",
                 "card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike"],
        "moves": [{"play": "card_warding_glow"}, {"play": "card_warding_glow"}, {"endTurn": true}]})");
    RunSession(app.App(), scenario, Recording());
    std::vector<std::string> buffs;
    for (const auto& line : recorder.seen)
        if (line.find(" Buff ") != std::string::npos) buffs.push_back(line);
    // The recorders print a buff type as its number, so the expected text is built from the enum's
    // value.
    const std::string protection = std::to_string(static_cast<int>(App::Mst::Class::Buff::BuffType::Protection));
    ASSERT_GE(buffs.size(), 2u) << "the second ward raises the total";
    EXPECT_EQ(buffs[0], "c Buff " + protection + "=10") << "5 was the type's first entry";
    EXPECT_EQ(buffs[1], "a Buff " + protection + "=10");
}

TEST_F(BattleProgressTest, ABattleResumedAsWonReportsItsStartButNeitherEndNorWin) {
    Engine::Test::TestApp app{{.seed = 7}};
    const Scenario scenario = ParseScenario(SampleWorld::k_winScenario);
    // Sets the session up by hand because it has to begin as already cleared.
    App::Battle::BattleSessionSetup setup;
    setup.battleID = scenario.battle;
    setup.run = MakeRunState(scenario);
    setup.seed = scenario.seed;
    setup.isCleared = true;
    App::Battle::BattleSession session(std::move(setup));
    ASSERT_TRUE(session.Build());
    // The context is there only after Build, and the battle's start is reported from Start on, so
    // the recorders go in between the two.
    session.Context()->Services().Commission() = &commission;
    session.Context()->Services().Achievement() = &achievement;
    session.ConnectViews();
    session.Prepare();
    ASSERT_TRUE(session.Start()) << session.Error();
    app.StepUntil([&] { return session.Finished(); }, 2000);
    ASSERT_TRUE(session.Finished());
    // The whole list is compared, so a kill, a buff, an end or a win reported for the resumed
    // battle would fail here.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"c BattleStart", "a BattleStart"}));
}

TEST_F(BattleProgressTest, AWonBattleAdvancesTheBoardsCommissionThatCountsItsKills) {
    Engine::Test::TestApp app{{.seed = 7}};
    auto& board = App::Commission::CommissionManager::Instance();
    board.Setup();
    // Stays null if the board does not run this commission, and the assertion below then stops the
    // test before it is used.
    App::Commission::ICommission* hunt = nullptr;
    for (auto* c : board.ProgressingCommissions())
        if (c->Master().ID().View() == "comm_crab_hunt") hunt = c;
    ASSERT_NE(hunt, nullptr) << "the only normal commission runs";
    RunOptions options;
    options.maxFrames = 20000;
    // Takes the real board and hub in place of the recorders, so the kills reach the commission
    // the way they do in play.
    options.onBattle = [](App::Battle::BattleActionContext& ctx) { ctx.Services() = App::Progress::BattleHubs(); };
    const RunResult run = RunSession(app.App(), ParseScenario(SampleWorld::k_winScenario), options);
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
    // The scenario's two crabs count as 2 of the 5 the commission asks for, so the log line must
    // still say that it is not cleared.
    EXPECT_EQ(hunt->Data().ProgressingValue().Value(), 2);
    EXPECT_TRUE(app.Log().Contains("[依頼] ID:comm_crab_hunt, 進行値:2, 達成値:5, クリア:False"));
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
