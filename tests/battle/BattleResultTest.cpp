// The battle's ending: the clear and game-over roads with their timing, what reaches the save slots,
// the reward with and without kills, stolen money across a quit and resume, and the timeline limit.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Save::Parameter::DrawnRewardPackData;

std::shared_ptr<DrawnRewardPackData> Pack(int dropMoney) {
    auto pack = std::make_shared<DrawnRewardPackData>();
    pack->SetDropMoney(dropMoney);
    return pack;
}

class BattleResultTest : public ResultFlowTest {
protected:
    // The order in which the ending's streams fire, with the frame of each.
    void Record() {
        auto at = [this](std::string name) { events.push_back(name + "@" + std::to_string(Engine::Time::FrameCount() - start)); };
        views->Add(result->OnBeforeResultAsObservable().Subscribe([at](const BattleResultDataPtr&) { at("before"); }));
        views->Add(result->OnGameClearAsObservable().Subscribe([at](const Engine::Unit&) { at("clear"); }));
        views->Add(result->OnGameOverAsObservable().Subscribe([at](const Engine::Unit&) { at("over"); }));
        views->Add(result->OnTimelineStartAsObservable().Subscribe([at](ITaskHandler*) { at("timelineStart"); }));
        views->Add(result->OnTimelineEndAsObservable().Subscribe([at](const BattleResultStatus&) { at("timelineEnd"); }));
        views->Add(reward->OnRewardGetAsObservable().Subscribe([at](const RewardGetEvent&) { at("reward"); }));
        views->Add(result->OnAfterResultAsObservable().Subscribe([at](const BattleResultDataPtr&) { at("after"); }));
    }

    std::vector<std::string> events;
    long long start = 0;
};

TEST_F(BattleResultTest, TheClearAndGameOverRoadsFireTheirStreamsInOrderOnTheClock) {
    struct Case {
        BattleResultStatus status;
        std::vector<std::string> expected;
        std::string timelineName;
        std::string loopName;
        std::string trigger;
    };
    const std::vector<Case> cases = {
        {BattleResultStatus::GameClear,
         {"before@0", "clear@0", "timelineStart@0", "timelineEnd@30", "reward@30", "after@30"},
         "Timeline_bt_win1", "Timeline_bt_win1_loop", "win"},
        // The lose sequence begins 0.5 s after the call; no reward step.
        {BattleResultStatus::GameOver,
         {"before@0", "over@30", "timelineStart@30", "timelineEnd@60", "after@60"},
         "Timeline_bt_lose1", "Timeline_bt_lose1_loop", "lose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        MakeContext(nullptr, 40, 17);
        AddKilledEnemy(0);
        Register(Pack(10));
        CompleteHandlesAtOnce();
        events.clear();
        played.clear();
        const int idleRequests = IdleRequests();
        const int idleMarkers = IdleMarkerEvents();
        Record();
        BattleResultDataPtr before;
        BattleResultDataPtr after;
        views->Add(result->OnBeforeResultAsObservable().Subscribe([&](const BattleResultDataPtr& d) { before = d; }));
        views->Add(result->OnAfterResultAsObservable().Subscribe([&](const BattleResultDataPtr& d) { after = d; }));
        bool ended = false;
        context->BattleEndDisposables().Add(Engine::Disposable::Create([&] { ended = true; }));

        start = Engine::Time::FrameCount();
        auto task = result->ExecuteAsync(c.status);
        StepUntilDone(task);
        ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
        EXPECT_EQ(events, c.expected);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(before.get(), after.get());  // the same data object
        EXPECT_EQ(*before, BattleResultData(c.status, 17, 40));
        EXPECT_TRUE(ended);  // every battle subscription ends with the result
        ASSERT_EQ(Played("sequence").size(), 2u);
        EXPECT_EQ(Played("sequence")[0], c.timelineName);
        EXPECT_EQ(Played("sequence")[1], c.loopName);
        EXPECT_EQ(Played("marker"), std::vector<std::string>{c.trigger});
        // The shot requests and the marker's event are back in their pools.
        EXPECT_GE(IdleRequests(), std::max(idleRequests, 1));
        EXPECT_GE(IdleMarkerEvents(), std::max(idleMarkers, 1));
        ResetViews();
    }
}

TEST_F(BattleResultTest, ResultDataIsAValueWithATextForm) {
    BattleResultData a(BattleResultStatus::GameClear, 3, 9);
    EXPECT_EQ(a, BattleResultData(BattleResultStatus::GameClear, 3, 9));
    EXPECT_FALSE(a == BattleResultData(BattleResultStatus::GameOver, 3, 9));
    EXPECT_EQ(std::hash<BattleResultData>{}(a), std::hash<BattleResultData>{}(BattleResultData(BattleResultStatus::GameClear, 3, 9)));
    EXPECT_EQ(a.ToString(), "BattleResultData { BattleResultStatus = GameClear, CurrentHealthValue = 3, MaxHealthValue = 9 }");
}

TEST_F(BattleResultTest, AnyOtherStatusFailsAfterTheBeforeResultStream) {
    MakeContext();
    Register();
    int befores = 0;
    int afters = 0;
    views->Add(result->OnBeforeResultAsObservable().Subscribe([&](const BattleResultDataPtr&) { ++befores; }));
    views->Add(result->OnAfterResultAsObservable().Subscribe([&](const BattleResultDataPtr&) { ++afters; }));
    auto task = result->ExecuteAsync(BattleResultStatus::GameLooped);
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), Engine::ArgumentOutOfRangeError);
    EXPECT_EQ(befores, 1);
    EXPECT_EQ(afters, 0);
}

TEST_F(BattleResultTest, TheRewardTable) {
    struct Case {
        const char* name;
        int killedCoins;  // -1: no enemy killed
        bool resumedWithKills;
        bool hasPack;
        bool lastBattleOfLastMap;
        bool expectPublished;
        int expectedMoney;  // -1: absent pack
        // The killed enemy is dead in its slot, its defeat step still to come (a counter hit won).
        bool deadInSlot = false;
    };
    const std::vector<Case> cases = {
        {"kill with stolen money", 30, false, true, false, true, 80},
        {"kill without coins", 0, false, true, false, true, 50},
        {"no enemy killed", -1, false, true, false, true, -1},
        {"resumed win with a saved kill", -1, true, true, false, true, 50},
        {"no pack drawn", 30, false, false, false, true, -1},
        {"last battle of the last map", 30, false, true, true, false, -1},
        {"won before the kill's defeat step", 30, false, true, false, true, 80, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeContext();
        if (c.deadInSlot) {
            auto enemy = std::make_shared<TestEnemy>("dead", context.get(), 10, 0);
            enemy->Money().Set(c.killedCoins);
            context->FieldEnemies().Set(0, enemy);
        } else if (c.killedCoins >= 0) {
            AddKilledEnemy(c.killedCoins);
        }
        if (c.resumedWithKills) context->FieldEnemies().ForceKillEnemy();
        auto pack = c.hasPack ? Pack(50) : nullptr;
        Register(pack, c.lastBattleOfLastMap, c.lastBattleOfLastMap);
        CompleteHandlesAtOnce();
        rewarded.clear();
        bool afterSeen = false;
        views->Add(result->OnAfterResultAsObservable().Subscribe([&](const BattleResultDataPtr&) { afterSeen = true; }));
        auto task = result->ExecuteAsync(BattleResultStatus::GameClear);
        StepUntilDone(task);
        EXPECT_TRUE(afterSeen);
        if (!c.expectPublished) {
            EXPECT_TRUE(rewarded.empty());
        } else {
            ASSERT_EQ(rewarded.size(), 1u);
            if (c.expectedMoney < 0) {
                EXPECT_EQ(rewarded[0], nullptr);
            } else {
                ASSERT_EQ(rewarded[0], pack);  // the pack object itself
                EXPECT_EQ(rewarded[0]->DropMoney(), c.expectedMoney);
            }
        }
        ResetViews();
    }
}

// The battle entry stores the resume point on the clear signal. A quit after that point and a
// resume must give the stolen money exactly once: neither lost nor paid twice.
TEST_F(BattleResultTest, StolenMoneyIsInTheResumePointAndPaidOnceAcrossAResume) {
    MakeContext();
    AddKilledEnemy(30);
    auto pack = Pack(50);
    Register(pack);
    CompleteHandlesAtOnce();
    std::string resumePoint;
    views->Add(result->OnGameClearAsObservable().Subscribe([&](const Engine::Unit&) {
        resumePoint = Engine::Json::ToJson(*pack);
    }));
    auto first = result->ExecuteAsync(BattleResultStatus::GameClear);
    StepUntilDone(first);
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0]->DropMoney(), 80);
    // A second reward step of the same battle adds nothing more.
    auto again = reward->Execute({});
    StepUntilDone(again);
    ASSERT_EQ(rewarded.size(), 2u);
    EXPECT_EQ(rewarded[1]->DropMoney(), 80);

    // Quit and resume: a cleared battle with its saved kill and the stored pack.
    ResetViews();
    rewarded.clear();
    auto stored = Engine::Json::FromJson<DrawnRewardPackData>(resumePoint);
    ASSERT_TRUE(stored.has_value());
    MakeContext();
    context->FieldEnemies().ForceKillEnemy();
    Register(std::make_shared<DrawnRewardPackData>(*stored));
    CompleteHandlesAtOnce();
    auto resumed = result->ExecuteAsync(BattleResultStatus::GameClear);
    StepUntilDone(resumed);
    ASSERT_EQ(rewarded.size(), 1u);
    ASSERT_NE(rewarded[0], nullptr);
    EXPECT_EQ(rewarded[0]->DropMoney(), 80);
}

TEST_F(BattleResultTest, AResultTimelineHandleNeverCompletedHoldsTheEndingFiveSecondsAtMost) {
    MakeContext();
    AddKilledEnemy(0);
    Register(Pack(5));
    CompleteHandlesAtOnce(false);  // the sound view keeps the handle (an 8-second voice)
    ITaskHandler* kept = nullptr;
    views->Add(result->OnTimelineStartAsObservable().Subscribe([&](ITaskHandler* h) { kept = h; }));
    Record();
    start = Engine::Time::FrameCount();
    auto task = result->ExecuteAsync(BattleResultStatus::GameClear);
    StepUntilDone(task);
    ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    // The timeline itself ends at once: its end notice comes 0.5 s later, well before the limit.
    EXPECT_EQ(events, (std::vector<std::string>{"before@0", "clear@0", "timelineStart@0", "timelineEnd@30",
                                                "reward@300", "after@300"}));
    ASSERT_NE(kept, nullptr);
    kept->DoComplete();  // late: nobody waits any more, and the handle goes back to the pool
    app.StepFrames(2);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

// The ending's handle has two completers (the telop's view at once, the win voice's when it ends). The
// voice's late completion must not end the reward step that started meanwhile: the rewards wait for
// their own view.
TEST_F(BattleResultTest, ALateSecondCompletionOfTheEndingsHandleLeavesTheRewardsWaiting) {
    MakeContext();
    AddKilledEnemy(0);
    Register(Pack(5));
    ITaskHandler* ending = nullptr;
    ITaskHandler* rewards = nullptr;
    views->Add(result->OnTimelineStartAsObservable().Subscribe([&](ITaskHandler* h) {
        ending = h;
        h->DoComplete();
    }));
    views->Add(reward->OnRewardGetAsObservable().Subscribe([&](const RewardGetEvent& e) { rewards = std::get<1>(e); }));
    views->Add(spawn->OnSpawnFamiliarAsObservable().Subscribe([](const FamiliarEvent& e) { std::get<1>(e)->DoComplete(); }));
    views->Add(specialDraw->OnCardDrawAsObservable().Subscribe(
        [](const SpecialCardDrawEvent& e) { std::get<1>(e)->DoComplete(); }));
    CompleteTimelinesAtOnce();
    auto task = result->ExecuteAsync(BattleResultStatus::GameClear);
    for (int i = 0; i < 600 && !rewards; ++i) app.StepFrames(1);
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(ending, nullptr);
    ending->DoComplete();  // the win voice ends now
    app.StepFrames(30);
    EXPECT_FALSE(task.IsDone()) << "the rewards are still on screen";
    rewards->DoComplete();
    StepUntilDone(task);
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
}

TEST_F(BattleResultTest, CancellingTheBattleStillEndsTheTimelineButNotTheResult) {
    MakeContext();
    Register(Pack(5));
    CompleteTimelinesAtOnce(2.0f);  // a shot that plays for two seconds
    const int idleRequests = IdleRequests();
    Record();
    ITaskHandler* kept = nullptr;
    views->Add(result->OnTimelineStartAsObservable().Subscribe([&](ITaskHandler* h) { kept = h; }));
    start = Engine::Time::FrameCount();
    auto task = result->ExecuteAsync(BattleResultStatus::GameClear);
    app.StepFrames(10);
    scene.Cancel();
    StepUntilDone(task);
    app.StepFrames(40);
    ASSERT_NE(kept, nullptr);
    kept->DoComplete();
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(events, (std::vector<std::string>{"before@0", "clear@0", "timelineStart@0", "timelineEnd@40"}));
    ASSERT_EQ(Played("sequence").size(), 2u);
    EXPECT_EQ(Played("sequence")[1], "Timeline_bt_win1_loop");  // the loop starts whatever the outcome
    app.StepFrames(120);  // the two-second shots end
    EXPECT_GE(IdleRequests(), std::max(idleRequests, 1));
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

// The clear handler of the battle entry writes the deck slot on the clear signal, before the special
// cards still active leave the run. The ending writes the deck again once they are gone.
TEST_F(BattleResultTest, AWinWritesTheDeckAfterTheActiveSpecialCardsAreRemoved) {
    ASSERT_TRUE(LoadSampleMaster());
    MakeContext();
    AddEnemy(0);
    Register(Pack(5));
    CompleteHandlesAtOnce();
    AddSpecialCard("sp_fox");
    auto owl = AddSpecialCard("sp_owl");
    auto use = specialUsing->ExecuteAsync(owl);
    StepUntilDone(use);
    ASSERT_TRUE(owl->IsActive());
    views->Add(result->OnGameClearAsObservable().Subscribe([](const Engine::Unit&) {
        Save::UserData::Instance().Deck().Save();  // as the entry's clear handler does
    }));

    // The entry clears the resume point's recorded IDs on this notice: the written deck lacks them.
    std::vector<std::vector<std::string>> atNotice;
    views->Add(result->OnSpecialCardsLeftAsObservable().Subscribe(
        [&](const Engine::Unit&) { atNotice.push_back(SpecialCardIDs()); }));

    auto task = result->ExecuteAsync(BattleResultStatus::GameClear);
    StepUntilDone(task);
    EXPECT_EQ(SpecialCardIDs(), std::vector<std::string>{"sp_fox"});
    EXPECT_EQ(atNotice, (std::vector<std::vector<std::string>>{{"sp_fox"}}));
    // What a restart reads back.
    Save::UserData::Instance().Deck().Load();
    EXPECT_EQ(SpecialCardIDs(), std::vector<std::string>{"sp_fox"});
}

TEST_F(BattleResultTest, AGameOverLeavesTheDeckSlotToTheRunsEnd) {
    MakeContext();
    Register();
    CompleteHandlesAtOnce();
    AddSpecialCard("sp_fox");
    auto task = result->ExecuteAsync(BattleResultStatus::GameOver);
    StepUntilDone(task);
    ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    Save::UserData::Instance().Deck().Load();
    EXPECT_TRUE(SpecialCardIDs().empty());  // never written by the ending
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
