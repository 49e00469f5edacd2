// The achievement definitions against sequences of events, the reports to the platform handler, the
// last achievement, and progress kept across a restart.

#include <set>

#include "engine/testkit/TestApp.h"
#include "master/records/ContentCheck.h"
#include "master/records/Buff.h"
#include "progress/commission/ProgressSlots.h"
#include "progress/achievement/HubProbe.h"
#include "progress/commission/ProgressTestSupport.h"

namespace Zelt::App::Progress::Testing {
namespace {

using Achievement::AchievementManager;

// Records what reaches the platform.
class RecordingHandler final : public Achievement::IAchievementHandler {
public:
    // The list is borrowed, so a test can go on reading it after the handler has moved into the
    // hub. It has to outlive the reports.
    explicit RecordingHandler(std::vector<std::string>& out) : m_out(out) {}
    Engine::Task<> InitializeTask(int count) override {
        m_out.push_back("init " + std::to_string(count));
        co_return;
    }
    Engine::Task<> AchievedTask(const std::string& key) override {
        m_out.push_back("achieved " + key);
        co_return;
    }
    // Puts the count last, so a report reads like "progress Achievements_035 40"; the tests
    // compare this text whole.
    Engine::Task<> SetAchievedProgressTask(const std::string& key, int count) override {
        m_out.push_back("progress " + key + " " + std::to_string(count));
        co_return;
    }
    Engine::Task<> ClearAchievementTask(const std::string& key) override {
        m_out.push_back("clear " + key);
        co_return;
    }
    Engine::Task<> ClearAllAchievementTask() override {
        m_out.push_back("clear all");
        co_return;
    }

private:
    std::vector<std::string>& m_out;
};

class AchievementHubTest : public ProgressTest {
protected:
    // The handler is installed before the achievements are set up, so a report made during the
    // set-up would be recorded too. The default map names a character and a difficulty but no
    // style; a test about a style passes its own map.
    void Start(const std::string& mapJson = R"({"m_playableCharacterID": "hero", "m_difficulty": 1})") {
        Load({}, {}, mapJson);
        Hub().SetAchievementHandler(std::make_unique<RecordingHandler>(reports));
        ConnectHubs();
        Hub().SetupAchievements(Slot(Save::UserData::Instance().Commission()).Achievements());
    }
    // Dereferences what Find returns without a check, so the ID has to be one the hub has set up.
    // The same holds for Done.
    int Progress(const char* id) { return Hub().Find(id)->Data().ProgressingValue().Value(); }
    bool Done(const char* id) { return Hub().Find(id)->Data().IsCompleted(); }
    std::vector<std::string> reports;
};

// masterdb check warns of an achievement target the content lacks from its own list: the list must
// be what the definitions wait for.
TEST_F(AchievementHubTest, TheContentCheckKnowsEveryTargetTheDefinitionsWaitFor) {
    Start();
    // Sets, because several achievements may wait for the same target and the order of the two
    // lists does not matter.
    std::set<std::string> defined, listed;
    for (const auto& achievement : Hub().Achievements())
        for (const auto& id : achievement->TargetIDs()) defined.insert(id);
    for (const auto& target : Mst::Tool::AchievementTargets()) listed.insert(std::string(target.id));
    // Two empty sets would be equal as well, so the comparison alone could pass on nothing.
    EXPECT_FALSE(defined.empty());
    EXPECT_EQ(defined, listed);
}

TEST_F(AchievementHubTest, CardsPlayedInOneTurnResetAtTheTurnStartWhileTheTotalKeepsCounting) {
    Start();
    // One short of the goal of 20, so the turn start meets a count that is high but not complete.
    for (int i = 0; i < 19; ++i) Hub().OnUseNormalCard();
    EXPECT_EQ(Progress("Achievements_003"), 19);
    reports.clear();
    Hub().OnTurnStart();
    EXPECT_EQ(Progress("Achievements_003"), 0);
    EXPECT_EQ(Progress("Achievements_035"), 19);
    // Back to 0 is an update (progress not shown: nothing reported); again at 0, not even that.
    const int updates = Lines("実績:Achievements_003(0/20)");
    Hub().OnTurnStart();
    EXPECT_EQ(Lines("実績:Achievements_003(0/20)"), updates);
    // Twenty cards within one turn, counted from the 0 that the turn start left, reach the goal
    // exactly.
    for (int i = 0; i < 20; ++i) Hub().OnUseNormalCard();
    EXPECT_TRUE(Done("Achievements_003"));
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "achieved Achievements_003"), 1);
    // Completed: it neither counts nor reports again.
    Hub().OnTurnStart();
    Hub().OnUseNormalCard();
    // Neither the turn start nor the extra card moved the finished count: it is not 0, 1 or 21.
    EXPECT_EQ(Progress("Achievements_003"), 20);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "achieved Achievements_003"), 1);
    // The total took all the cards across the turns: 19 + 20 + 1 = 40.
    EXPECT_EQ(reports.back(), "progress Achievements_035 40");
}

TEST_F(AchievementHubTest, HitsAndTotalsSetTheProgressWhileMoneyAddsUpAndIsReportedCapped) {
    Start();
    // A hit sets the progress to its own damage instead of adding to it. If hits added up, 30 + 30
    // would already pass the goal of 50.
    Hub().OnAttacked(30);
    Hub().OnAttacked(30);
    EXPECT_EQ(Lines("実績:Achievements_033(30/50)"), 1) << "the second hit of 30 changes nothing";
    Hub().OnAttacked(49);
    EXPECT_FALSE(Done("Achievements_033"));
    Hub().OnAttacked(50);
    EXPECT_TRUE(Done("Achievements_033"));

    const int protection = static_cast<int>(Mst::Class::Buff::BuffType::Protection);
    // A buff of a neighbouring type with a large total must leave the protection count alone.
    Hub().OnUpdateBuff(protection + 1, 500);
    EXPECT_EQ(Progress("Achievements_034"), 0);
    // OnUpdateBuff takes the current total, not a gain: 60, then 0, then 100 is needed to reach
    // the goal, and the 60 does not carry over.
    Hub().OnUpdateBuff(protection, 60);
    Hub().OnUpdateBuff(protection, 0);
    EXPECT_EQ(Lines("実績:Achievements_034(0/100)"), 1) << "a reset of the total is an update";
    Hub().OnUpdateBuff(protection, 100);
    EXPECT_TRUE(Done("Achievements_034"));

    // Money is summed with its sign: 9000 - 500 = 8500, and 3500 more makes 12000. The platform is
    // told 10000, the goal, and not the 12000.
    Hub().OnAddMoney(9000);
    Hub().OnAddMoney(-500);
    EXPECT_EQ(Progress("Achievements_005"), 8500);
    Hub().OnAddMoney(3500);
    EXPECT_TRUE(Done("Achievements_005"));
    EXPECT_EQ(reports.back(), "progress Achievements_005 10000");
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "achieved Achievements_005"), 0) << "shown progress: no unlock";
}

TEST_F(AchievementHubTest, TheMirrorBossCountsForItsStyleOnlyAndEveryDefeatCountsForTheTotals) {
    // The style has to be in the map from the start, as the boss achievements depend on it. With
    // s0002 the one defeat completes 009 and 019 and also counts in 020 and 021, while 008 stays
    // open.
    Start(R"({"m_playableCharacterID": "hero", "m_difficulty": 1, "m_styleID": "s0002"})");
    Hub().OnEnemyDefeated("Enemy_Boss_Mirror");
    EXPECT_TRUE(Done("Achievements_009"));
    EXPECT_TRUE(Done("Achievements_019"));
    EXPECT_FALSE(Done("Achievements_008"));
    EXPECT_EQ(Progress("Achievements_020"), 1);
    EXPECT_EQ(Progress("Achievements_021"), 1);
    Hub().OnEnemyDefeated("Enemy_Boss_tovik");  // case matters
    EXPECT_FALSE(Done("Achievements_010"));
}

TEST_F(AchievementHubTest, RunsAndBattlesResetTheirCountsAndTheCommissionBoardCompletesItsOwn) {
    Start();
    // Charms equipped before the run count in both achievements; the dungeon start then clears 030
    // and leaves 029 at 5.
    for (int i = 0; i < 5; ++i) Hub().OnEquipCharm();
    Hub().OnDungeonStart();
    EXPECT_EQ(Progress("Achievements_030"), 0);
    EXPECT_EQ(Progress("Achievements_029"), 5);
    // The same split for battles: the battle start clears 031, and 032 keeps the 2 cards. The
    // three cards that follow complete 031 from 0.
    Hub().OnUseSpecialCard();
    Hub().OnUseSpecialCard();
    Hub().OnBattleStart();
    EXPECT_EQ(Progress("Achievements_031"), 0);
    EXPECT_EQ(Progress("Achievements_032"), 2);
    Hub().OnUseSpecialCard();
    Hub().OnUseSpecialCard();
    Hub().OnUseSpecialCard();
    EXPECT_TRUE(Done("Achievements_031"));
    // The board's last clear reaches the hub through the installed hook.
    Load({CommissionRow("one", Kind::EnterSpace, "Shop", 1)});
    // Dropped after the new commission table is loaded, so the manager made next starts from that
    // table. It is connected before the board is set up and used, because the clear has to find
    // the hook in place.
    Commission::CommissionManager::ResetInstance();
    ConnectHubs();
    Board().Setup();
    // The board holds a single commission with a count of 1, so one visit to a shop clears all of
    // it.
    Board().OnEnterSpace(Commission::NodeType::Shop);
    EXPECT_TRUE(Done("Achievements_002"));
}

TEST_F(AchievementHubTest, TheLastOtherCompletionCompletesTheAllAchievementOnce) {
    Start();
    // Complete every other achievement by setting its progress, as the kinds would.
    for (const auto& id : AchievementManager::GetAchievementIds()) {
        // The all-achievement has to be completed by the others; setting it here would hide
        // whether that works.
        if (id == AchievementManager::k_getAllAchievement) continue;
        auto* a = Hub().Find(id);
        // Setting the value is enough to complete an achievement, since the hub follows the
        // record's value and no event is raised here.
        a->Data().ProgressingValue().SetValue(a->Data().RequestValue());
        // The IDs come in ascending order with 035 last, so after each earlier one at least one
        // achievement is still open and 001 must be too.
        if (id != "Achievements_035") {
            EXPECT_FALSE(Done("Achievements_001")) << id;
        }
    }
    EXPECT_TRUE(Done("Achievements_001"));
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "achieved Achievements_001"), 1);
    // Raised by hand a second time: the finished achievement must not send another unlock, so the
    // count of reports stays at 1.
    Hub().OnAllAchievementCompleted();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "achieved Achievements_001"), 1);
}

TEST_F(AchievementHubTest, ProgressSurvivesARestartAndACompletedOneIsNeitherCountedNorReportedAgain) {
    Start();
    // Leaves one achievement half way (7 defeats in 020) and completes another (025, by one win),
    // so the restart has both states to restore.
    for (int i = 0; i < 7; ++i) Hub().OnEnemyDefeated("e_crab");
    Hub().OnWinBattle();
    ASSERT_TRUE(Done("Achievements_025"));
    Restart();
    // Cleared after the restart and before the set-up, so whatever is in the list afterwards was
    // reported by the restoring itself.
    reports.clear();
    Hub().SetAchievementHandler(std::make_unique<RecordingHandler>(reports));
    ConnectHubs();
    Hub().SetupAchievements(Slot(Save::UserData::Instance().Commission()).Achievements());
    EXPECT_EQ(Progress("Achievements_020"), 7);
    EXPECT_TRUE(Done("Achievements_025"));
    EXPECT_TRUE(reports.empty()) << "restoring reports nothing";
    Hub().OnWinBattle();
    EXPECT_TRUE(reports.empty()) << "a completed achievement is not connected again";
    // An unfinished achievement is connected again and counts on from the saved value: 7 + 1 = 8.
    Hub().OnEnemyDefeated("e_crab");
    EXPECT_EQ(Progress("Achievements_020"), 8);
    EXPECT_EQ(Hub().Achievements().size(), 35u);
}

// A damaged or older save's list: an ID twice, one the definitions do not know, goals of another
// version. The first entry of an ID takes the definition's goal, the last one is the record the hub
// counts in; the unknown one is kept; the missing ones follow in ID order.
TEST_F(AchievementHubTest, ASavedListWithAnIdTwiceOrUnknownKeepsItsEntriesAndCountsInTheLast) {
    // Stored before Start, which reads the saved record when it sets the achievements up.
    Engine::PreferenceStore::Instance().SetString(
        "CommissionParameter",
        R"({"m_achievementParameter": {"m_achievementDataList": [)"
        R"({"m_id": "Achievements_020", "m_progressingValue": {"value": 3}, "m_requestValue": 7, "m_isShowProgressing": false},)"
        R"({"m_id": "Achievements_999", "m_progressingValue": {"value": 4}, "m_requestValue": 5, "m_isShowProgressing": false},)"
        R"({"m_id": "Achievements_020", "m_progressingValue": {"value": 9}, "m_requestValue": 70, "m_isShowProgressing": false}]}})");
    Start();
    const auto& list = Slot(Save::UserData::Instance().Commission()).Achievements().GetAchievementDatas();
    // The 3 saved entries stay, and 34 of the 35 definitions are added, as 020 is already there.
    ASSERT_EQ(list.size(), 37u);
    EXPECT_EQ(list[0]->ID(), "Achievements_020");
    EXPECT_EQ(list[0]->ProgressingValue().Value(), 3);
    EXPECT_EQ(list[0]->RequestValue(), 50) << "the definition's goal";
    EXPECT_TRUE(list[0]->IsShowProgressing());
    EXPECT_EQ(list[1]->ID(), "Achievements_999");
    EXPECT_EQ(list[1]->ProgressingValue().Value(), 4);
    EXPECT_EQ(list[2]->RequestValue(), 70) << "the later entry stays as saved";
    EXPECT_EQ(list[3]->ID(), "Achievements_001");
    EXPECT_EQ(list.back()->ID(), "Achievements_035");
    // Compares addresses, not contents: the hub must count in the very object of the list that
    // gets saved, here the later entry for 020.
    EXPECT_EQ(&Hub().Find("Achievements_020")->Data(), list[2].get());
    Hub().OnEnemyDefeated("e_crab");
    // The saved 9 becomes 10 in the last entry, while the first keeps its 3, so a defeat is not
    // counted in both.
    EXPECT_EQ(list[2]->ProgressingValue().Value(), 10);
    EXPECT_EQ(list[0]->ProgressingValue().Value(), 3);
    EXPECT_EQ(&Hub().Find("Achievements_001")->Data(), list[3].get());
}

TEST_F(AchievementHubTest, TheCostumeCountFollowsTheCostumeEventsFromItsSetUp) {
    Engine::Test::TestApp app;
    Start();
    auto& player = *Save::UserData::Instance().Player().Data();
    // Changes the owned list without raising the costume event, so the frames stepped next would
    // show any polling.
    for (const char* id : {"co1", "co2", "co3"}) player.UnlockCostume(id, false);
    app.StepFrames(2);
    EXPECT_EQ(Progress("Achievements_006"), 0) << "no frame polls the list";
    RaiseCostumeUnlocked();
    // Owned before the set-up? No: these came after it, so the count is news.
    EXPECT_EQ(Progress("Achievements_006"), static_cast<int>(player.CostumeIDList().size()));
    EXPECT_TRUE(Done("Achievements_006"));
    player.UnlockCostume("co4", false);
    // The second event has to recount the list, now one costume longer, rather than add 1 to an
    // old count.
    RaiseCostumeChanged();  // the closet's event counts the list again too
    EXPECT_EQ(Progress("Achievements_007"), static_cast<int>(player.CostumeIDList().size()));
    // 006 was completed by the first raise and has left the event, which leaves 007 as the
    // listener.
    EXPECT_EQ(Hub().ListenerCount(Achievement::Event::CostumeUnlocked), 1u) << "only the unfinished one listens";
    EXPECT_TRUE(Done("Achievements_024")) << "the worn costume's own achievement";
}

TEST_F(AchievementHubTest, UpdatesReachTheStoreAtItsFlushAndCompletionsAtOnce) {
    Engine::Test::TestApp app;
    Start();
    // Reads the stored text itself, not the save in memory, so a change that is merely marked does
    // not show up here.
    auto stored = [] { return Engine::PreferenceStore::Instance().GetString("CommissionParameter"); };
    const std::string before = stored();
    for (int i = 0; i < 5; ++i) Hub().OnEnemyDefeated("e_crab");
    EXPECT_EQ(stored(), before) << "an update only marks the record";
    // The defeats marked the record as changed; the flush is what writes it, and the text differs
    // from then on.
    EXPECT_TRUE(Save::UserData::Instance().FlushNow());
    EXPECT_NE(stored(), before);
    Restart();
    Hub().SetAchievementHandler(std::make_unique<RecordingHandler>(reports));
    ConnectHubs();
    Hub().SetupAchievements(Slot(Save::UserData::Instance().Commission()).Achievements());
    EXPECT_EQ(Progress("Achievements_020"), 5);

    // Taken after the restart and set-up, so the difference checked next can come from the win
    // alone.
    const std::string updated = stored();
    Hub().OnWinBattle();  // completes Achievements_025
    const std::string completed = stored();
    EXPECT_NE(completed, updated) << "a completion is written at once";
    // The store's text alone, read by a new save, holds the completion.
    Save::UserData::ResetInstance();
    // The save and the hub are both dropped, so nothing in memory can supply the completion. The
    // captured text is put back after that, so the new save reads exactly what the win had
    // written.
    Achievement::AchievementManager::ResetInstance();
    Engine::PreferenceStore::Instance().SetString("CommissionParameter", completed);
    Save::UserData::Instance().Initialize();
    ConnectHubs();
    Hub().SetupAchievements(Slot(Save::UserData::Instance().Commission()).Achievements());
    EXPECT_TRUE(Done("Achievements_025"));
}

TEST_F(AchievementHubTest, TheEmptyHandlerLogsItsCreationOnceAndEveryReport) {
    Load({});
    Engine::Test::TestApp app;
    // No handler was installed, so the hub falls back to its empty one here. The task needs frames
    // to finish, and the wait is bounded at 5 of them.
    auto init = Hub().InitializeTask();
    app.StepUntil([&] { return init.IsDone(); }, 5);
    Hub().Achieved("Achievements_023");
    Hub().SetAchievedProgress("Achievements_020", 50);
    // Still one line after two reports: the handler is made once and used again.
    EXPECT_EQ(Lines("IAchievementHandler: <color=cyan>EmptyAchievementHandler</color>"), 1);
    EXPECT_EQ(Lines("AchievedTaskが呼ばれましたが、この環境では動作しません"), 1);
    EXPECT_EQ(Lines("SetAchievedProgressTaskが呼ばれましたが、この環境では動作しません"), 1);
    int trophy = 0;
    // Returns false and overwrites the 0 with -1, although the table below does hold a number for
    // this ID. A caller must therefore go by the result and not by the table.
    EXPECT_FALSE(AchievementManager::TryAchievementToTrophy("Achievements_010", trophy));
    EXPECT_EQ(trophy, -1);
    EXPECT_EQ(AchievementManager::AchievementToTrophyTable().at("Achievements_010"), 9);
    EXPECT_EQ(AchievementManager::AchievementToStatTable().at("Achievements_035"), "tirwen_035");
    const auto ids = AchievementManager::GetAchievementIds();
    EXPECT_EQ(ids.front(), "Achievements_001");
    EXPECT_EQ(ids.back(), "Achievements_035");
    EXPECT_THROW(Hub().CreateAchievementData("Achievements_036"), std::exception);
}

// An ID names a definition only as written: near names (another number of digits, another case, a
// number out of the list) name none, and a saved entry under one is kept apart from the real ID's.
TEST_F(AchievementHubTest, OnlyTheExactIdNamesADefinition) {
    // One digit too many, yet it begins with the real ID Achievements_020; a lookup by prefix or
    // by parsed number could mix the two up.
    Engine::PreferenceStore::Instance().SetString(
        "CommissionParameter",
        R"({"m_achievementParameter": {"m_achievementDataList": [)"
        R"({"m_id": "Achievements_0200", "m_progressingValue": {"value": 4}, "m_requestValue": 5, "m_isShowProgressing": false}]}})");
    Start();
    const auto& list = Slot(Save::UserData::Instance().Commission()).Achievements().GetAchievementDatas();
    // The unknown entry takes the place of no definition, so all 35 are added to it: 1 + 35 = 36.
    ASSERT_EQ(list.size(), 36u);
    EXPECT_EQ(list[0]->ID(), "Achievements_0200");
    EXPECT_EQ(list[0]->RequestValue(), 5) << "kept as saved";
    EXPECT_EQ(Progress("Achievements_020"), 0);
    EXPECT_EQ(Hub().Find("Achievements_020")->Data().RequestValue(), 50);

    struct Known {
        const char* id;
        int goal;
        bool shown;
    };
    // The first and last IDs of the range and one in between, with goals and display flags that
    // differ, so an answer shifted by one would be noticed at the ends.
    for (const Known& known : {Known{"Achievements_001", 1, false}, Known{"Achievements_020", 50, true},
                               Known{"Achievements_035", 1000, true}}) {
        auto data = Hub().CreateAchievementData(known.id);
        EXPECT_EQ(data->RequestValue(), known.goal) << known.id;
        EXPECT_EQ(data->IsShowProgressing(), known.shown) << known.id;
        EXPECT_EQ(Hub().CreateAchievement(data)->Data().ID(), known.id);
    }
    // Covers numbers just outside 1 to 35, a wrong count of digits, another case, another
    // separator, a letter among the digits, no number and no text at all.
    for (const char* id : {"Achievements_000", "Achievements_036", "Achievements_20", "Achievements_0020",
                           "achievements_020", "Achievements-020", "Achievements_02a", "Achievements_", ""}) {
        EXPECT_THROW(Hub().CreateAchievementData(id), std::exception) << id;
        // The record is built directly here, past CreateAchievementData, so CreateAchievement has
        // to refuse the ID by itself.
        EXPECT_THROW(Hub().CreateAchievement(std::make_shared<Achievement::AchievementData>(id, 1, false)), std::exception)
            << id;
    }
}

// A listener may leave, join or go while an event is raised: one that left is not called, one that
// joined hears the next raise, one gone is never called again, and one outliving its hub is let be.
TEST(AchievementRaiseTest, ListenersLeavingJoiningOrGoingDuringARaise) {
    std::vector<std::string> order;
    // One list for each of the four probes and a fifth for the listener that outlives its hub.
    // They are declared before the probes that write to them, so they are destroyed after them.
    std::vector<std::string> heard[5];
    std::vector<std::unique_ptr<ProbeAchievement>> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(std::make_unique<ProbeAchievement>(heard[i]));
        probes.back()->whenHeard = [&order, i] { order.push_back(std::string(1, static_cast<char>('a' + i))); };
        probes.back()->SetupEvent();
    }
    AchievementManager hub;
    // The fourth probe, "d", stays out for now; it joins in the middle of the first raise.
    for (int i = 0; i < 3; ++i) hub.AddAchievementEvent(*probes[static_cast<std::size_t>(i)]);
    bool first = true;
    // Replaces the first callback with one that removes "b" and adds "d" while the raise is
    // running. The exchange lets that happen once; later raises only note "a".
    probes[0]->whenHeard = [&] {
        order.push_back("a");
        if (!std::exchange(first, false)) return;
        hub.RemoveAchievementEvent(*probes[1]);
        hub.AddAchievementEvent(*probes[3]);
    };
    hub.OnRest();
    // "b" was still waiting for its turn when it was removed, and is skipped. "d" joined during
    // this raise and has to wait for the next.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
    // Three joined, one left and one was added: 3 - 1 + 1 = 3.
    EXPECT_EQ(hub.ListenerCount(Achievement::Event::Rest), 3u);
    order.clear();
    hub.OnRest();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "d"}));
    // Destroyed without being removed first: the achievement has to take itself off the hub, or
    // the next raise would call a dead object.
    probes[2].reset();
    order.clear();
    hub.OnRest();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(hub.ListenerCount(Achievement::Event::Rest), 2u);
    EXPECT_EQ(hub.ListenerCount(Achievement::Event::Choose), 0u);
    auto outliving = std::make_unique<ProbeAchievement>(heard[4]);
    outliving->SetupEvent();
    {
        // The hub ends with this block while its listener lives on. The listener must forget the
        // hub, because its own destruction further down would otherwise reach into a dead one.
        AchievementManager gone;
        gone.AddAchievementEvent(*outliving);
        gone.OnRest();
    }
    EXPECT_EQ(heard[4].size(), 1u);
    outliving.reset();
    probes.clear();
    EXPECT_EQ(hub.ListenerCount(Achievement::Event::Rest), 0u);
}

// A hub going with achievements of its own and one it does not own listening: its own go with it, the
// other is free to join another hub, hears that one only, and leaves it when it goes.
TEST(AchievementRaiseTest, AHubGoingLetsItsOwnAndTheOthersGo) {
    std::vector<std::string> ownHeard, otherHeard;
    auto outliving = std::make_unique<ProbeAchievement>(otherHeard);
    outliving->SetupEvent();
    {
        AchievementManager gone;
        std::vector<std::unique_ptr<Achievement::AchievementBase>> owned;
        for (int i = 0; i < 3; ++i) {
            auto probe = std::make_unique<ProbeAchievement>(ownHeard);
            probe->SetupEvent();
            // Registered before the pointer moves into the list. Moving a unique_ptr does not move
            // the object, so the reference the hub got stays valid.
            gone.AddAchievementEvent(*probe);
            owned.push_back(std::move(probe));
        }
        // From here the three probes belong to the hub and are destroyed with it, while they are
        // still registered as listeners.
        gone.SetAchievements(std::move(owned));
        gone.AddAchievementEvent(*outliving);
        gone.OnRest();
    }
    // One raise heard by three probes that share a list makes 3 entries; the probe not owned by
    // the hub has 1 in its own list.
    EXPECT_EQ(ownHeard.size(), 3u);
    EXPECT_EQ(otherHeard.size(), 1u);
    AchievementManager next;
    // Works only if the first hub let the probe go; the next raise then adds exactly one entry, 1
    // + 1 = 2.
    next.AddAchievementEvent(*outliving);
    next.OnRest();
    EXPECT_EQ(otherHeard.size(), 2u);
    EXPECT_EQ(next.ListenerCount(Achievement::Event::Rest), 1u);
    // Its destruction must take it off the second hub, the one it belongs to now, and the count
    // drops from 1 to 0.
    outliving.reset();
    EXPECT_EQ(next.ListenerCount(Achievement::Event::Rest), 0u);
}

}  // namespace
}  // namespace Zelt::App::Progress::Testing
