/*
 * Checks what EventStubProc::Finish does in place of playing a scenario: it returns the scene to
 * go to and hands that scene's arguments back through its second parameter. Stories are looked up
 * in the master by ID and must end up finished in the user data, while a plain event is built from
 * an ID and a scene and must leave a log line.
 */
#include <gtest/gtest.h>

#include "../map/scene/MapSceneTestSupport.h"
#include "master/records/Story.h"
#include "master/records/Style.h"

namespace Zelt::App::RunStubs {
namespace {

using Map::Testing::MapSceneTest;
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
    // next still holds the battle arguments from the first Finish, so null here shows that Finish
    // clears its output.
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
    // An empty address would shrink this search to " would play", hence the check before it.
    EXPECT_TRUE(Logged(event.AssetAddress() + " would play"));
}

}  // namespace
}  // namespace Zelt::App::RunStubs
