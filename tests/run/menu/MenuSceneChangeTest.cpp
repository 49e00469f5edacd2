// The in-run menu's scene-change watch over the real transition manager: a wipe that begins takes a pause,
// which lasts until the scene that started the watch is on top again.

#include <gtest/gtest.h>

#include "app/ShellTestSupport.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuManager.h"

namespace Zelt::App::ShellTest {
namespace {

TEST_F(ShellTest, TheMenuStaysPausedWhileTheSceneItAddedIsOnTop) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Map"));
    auto& node = Engine::SceneNode::Create("Menu");
    Engine::Scenes::MakePersistent(node);
    auto& menu = node.AddComponent<DungeonMenu::DungeonMenu>();
    menu.StartScene("Map");
    DungeonMenu::DungeonMenu::InputStart();  // the map takes input
    ASSERT_EQ(menu.PauseCounter().Count(), 0);

    Run(m_manager->AddSceneWithWipeTask("Commission", ""));
    m_app.StepFrames(3);
    EXPECT_EQ(menu.PauseCounter().Count(), 1);  // the added scene is on top: still paused

    Run(m_manager->ReturnSceneWithWipeTask());
    m_app.StepFrames(10);
    EXPECT_EQ(menu.PauseCounter().Count(), 0);  // the map is on top again

    // A new scene start ends the watch: later wipes no longer touch the counter.
    menu.StartScene("Battle");
    DungeonMenu::DungeonMenu::InputStart();
    Run(m_manager->ChangeSceneTask("Battle"));
    m_app.StepFrames(3);
    EXPECT_EQ(menu.PauseCounter().Count(), 0);
    Engine::Destroy(node);
    m_app.StepFrames(1);
}

TEST_F(ShellTest, TheCanvasLastsAcrossTheRunsScenesAndGoesWithTheFirstSceneOutsideThem) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Map"));
    Run(DungeonMenu::DungeonMenuManager::LoadMenuTask());
    auto* manager = DungeonMenu::DungeonMenuManager::Find();
    ASSERT_NE(manager, nullptr);
    Run(DungeonMenu::DungeonMenuManager::LoadMenuTask());  // a second scene start finds it
    EXPECT_EQ(DungeonMenu::DungeonMenuManager::Find(), manager);
    Run(m_manager->ChangeSceneWithWipeTask("Battle"));
    m_app.StepFrames(3);
    EXPECT_EQ(DungeonMenu::DungeonMenuManager::Find(), manager);
    ASSERT_NE(DungeonMenu::DungeonMenu::Find(), nullptr);
    Run(m_manager->ChangeSceneWithWipeTask("Home"));
    m_app.StepFrames(3);
    EXPECT_EQ(DungeonMenu::DungeonMenuManager::Find(), nullptr);
    EXPECT_EQ(DungeonMenu::DungeonMenu::Find(), nullptr);
    DungeonMenu::DungeonMenu::InputStop();  // outside the run: nothing to pause
}

}  // namespace
}  // namespace Zelt::App::ShellTest
