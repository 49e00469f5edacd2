#include <gtest/gtest.h>

#include "../map/scene/MapSceneTestSupport.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "master/records/Story.h"
#include "master/records/Style.h"
#include "progress/model/HubProbe.h"

namespace Zelt::App::RunStubs {
namespace {

using Map::Testing::MapSceneTest;
using Reason = Save::Parameter::PlayRecordData::ReasonID;
using SceneManagement::SceneName;

TEST_F(MapSceneTest, AStoryIsMarkedReadAndGoesOnToItsReturnSceneWithItsArguments) {
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_hollow_before"));
    ASSERT_TRUE(story);
    auto battle = std::make_shared<SceneManagement::BattleArgs>();
    battle->SetBattleStageID("battle_v2_boss");
    battle->SetIsLastBattle(true);
    SceneManagement::EventArgs before(*story, SceneName::k_Battle, battle, true);
    SceneManagement::SceneArgumentPtr next;
    EXPECT_EQ(EventStubProc::Finish(before, next), SceneName::k_Battle);
    auto carried = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(next);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->BattleStageID(), "battle_v2_boss");
    EXPECT_TRUE(carried->IsLastBattle());
    EXPECT_TRUE(Save::UserData::Instance().Story().Data()->IsFinishedStory("story_hollow_before"));

    // The opening story returns home without arguments.
    auto opening = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_opening"));
    SceneManagement::EventArgs first(*opening, SceneName::k_Home, nullptr, true);
    EXPECT_EQ(EventStubProc::Finish(first, next), SceneName::k_Home);
    EXPECT_FALSE(next);
    EXPECT_TRUE(Save::UserData::Instance().Story().Data()->IsFinishedStory("story_opening"));
}

TEST_F(MapSceneTest, AnEventPassesBackToTheMap) {
    SceneManagement::EventArgs event("event_wishing_well", SceneName::k_Map);
    SceneManagement::SceneArgumentPtr next;
    EXPECT_EQ(EventStubProc::Finish(event, next), SceneName::k_Map);
    EXPECT_FALSE(next);
    // The log names the scenario that would have played.
    ASSERT_FALSE(event.AssetAddress().empty());
    EXPECT_TRUE(Logged(event.AssetAddress() + " would play"));
}

TEST_F(MapSceneTest, TheRunEndsAreRecordedOnceAndResetTheRun) {
    auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    struct Case {
        const char* name;
        bool cleared;
        bool endedBefore;  // a defeat or a retirement already recorded it
        int added;
        Reason reason;
    };
    for (const Case& c : {Case{"clear", true, false, 1, Reason::ClearChapter}, Case{"defeat", false, true, 0, Reason::Defeat},
                          Case{"nobody ended it", false, false, 1, Reason::Retire}}) {
        SCOPED_TRACE(c.name);
        NewRun();
        if (c.endedBefore) SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(Reason::Defeat, "");
        const auto before = records.size();
        RunEndStubProc::EndRun(c.cleared);
        EXPECT_EQ(records.size(), before + static_cast<std::size_t>(c.added));
        EXPECT_EQ(records.back()->Reason(), c.reason);
        EXPECT_TRUE(MapRecord().CurrentMissionID().empty());
        EXPECT_EQ(Save::UserData::Instance().Deck().Data()->CardDataList().Count(), 0);
    }
}

TEST_F(MapSceneTest, OnlyAClearedRunTellsTheHubAndOnlyAfterItsRecord) {
    auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    std::vector<std::string> heard;
    std::size_t recordsWhenHeard = 0;
    Progress::Testing::InstallHubProbe(heard).whenHeard = [&] { recordsWhenHeard = records.size(); };
    NewRun();
    RunEndStubProc::EndRun(false);
    EXPECT_TRUE(heard.empty()) << "a run ended otherwise is no clear";
    NewRun();
    const auto before = records.size();
    RunEndStubProc::EndRun(true);
    Achievement::AchievementManager::ResetInstance();
    EXPECT_EQ(heard, std::vector<std::string>{"DungeonClear"});
    EXPECT_EQ(recordsWhenHeard, before + 1);
}

}  // namespace
}  // namespace Zelt::App::RunStubs
