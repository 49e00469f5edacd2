// The in-run menu's scene-change watch over the real transition manager: a wipe that begins takes a pause,
// which lasts until the scene that started the watch is on top again.

#include <gtest/gtest.h>

#include "app/ShellTestSupport.h"
#include "app/scenes/SceneArguments.h"
#include "core/input/CoreInputFixture.h"
#include "core/input/InputSystemManager.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuManager.h"
#include "ui/focus/SelectableUIGroup.h"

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

TEST_F(ShellTest, TheMapAndCommissionButtonsAddTheirSceneOverTheRunsSceneAndGiveTheFocusBack) {
    auto& inputNode = Engine::SceneNode::Create("InputSystem");
    Engine::Scenes::MakePersistent(inputNode);
    inputNode.AddComponent<Engine::PlayerInput>(
        Engine::ActionSet::LoadFile(InputManagement::Testing::ContentPath("content/input/actions.json")), "Event");
    auto& input = inputNode.AddComponent<InputManagement::InputSystemManager>();
    // The menu's status panel reads the master tables; empty ones do.
    Mst::MstMemoryManager::Instance().SetDatabase(
        std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
    BootDone();
    Run(m_manager->ChangeSceneTask("Event"));
    Run(DungeonMenu::DungeonMenuManager::LoadMenuTask());
    DungeonMenu::DungeonMenu* menu = DungeonMenu::DungeonMenu::Find();
    ASSERT_NE(menu, nullptr);
    menu->StartScene("Event");
    DungeonMenu::DungeonMenu::InputStart();
    Run(menu->OpenTask());
    ASSERT_NE(menu->MenuContent(), nullptr);
    auto* group = menu->MenuContent()->SelectableUIGroup();
    struct Case {
        DungeonMenu::SelectMode mode;
        const char* scene;
        int focus;
    };
    for (const Case c : {Case{DungeonMenu::SelectMode::MapView, "Map", DungeonMenu::DungeonMenu::k_mapIdx},
                         Case{DungeonMenu::SelectMode::CommissionsView, "Commission",
                              DungeonMenu::DungeonMenu::k_commissionIdx}}) {
        SCOPED_TRACE(c.scene);
        group->Selected(0);
        const std::string before = input.CurrentActionMapName();
        Events().clear();
        auto view = menu->ViewTask(c.mode);
        ASSERT_TRUE(m_app.StepUntil([&] { return Engine::Scenes::FindLoaded(c.scene).IsValid(); }, 60));
        m_app.StepFrames(10);
        EXPECT_TRUE(menu->IsAddSceneOpened());
        EXPECT_EQ(input.CurrentActionMapName(), "Empty");  // the run's scene hears nothing meanwhile
        EXPECT_TRUE(Engine::Scenes::FindLoaded("Event").IsValid()) << "the run's scene stays underneath";
        EXPECT_NE(std::find(Events().begin(), Events().end(), std::string("load ") + c.scene + " with args"), Events().end());
        // The added scene opened from the menu: the map in its menu mode, the board without collection.
        if (c.mode == DungeonMenu::SelectMode::MapView) {
            auto args = m_manager->Args().Get<SceneManagement::MapArgs>("Map");
            ASSERT_NE(args, nullptr);
            EXPECT_TRUE(args->CallFromMenu);
        } else {
            auto args = m_manager->Args().Get<SceneManagement::CommissionArgs>("Commission");
            ASSERT_NE(args, nullptr);
            EXPECT_TRUE(args->CallFromMenu);
        }
        // A second request while the scene is up is ignored.
        auto again = menu->ViewTask(DungeonMenu::SelectMode::CommissionsView);
        m_app.StepFrames(3);
        EXPECT_EQ(Engine::Scenes::FindLoaded(c.mode == DungeonMenu::SelectMode::MapView ? "Commission" : "Map").IsValid(), false);

        Run(m_manager->ReturnSceneWithWipeTask());  // the player leaves the added scene
        ASSERT_TRUE(m_app.StepUntil([&] { return !menu->IsAddSceneOpened(); }, 60));
        EXPECT_FALSE(Engine::Scenes::FindLoaded(c.scene).IsValid());
        EXPECT_EQ(input.CurrentActionMapName(), before);
        UI::SelectableUIBase* current = nullptr;
        ASSERT_TRUE(group->TryGetCurrentUI(current));
        EXPECT_EQ(current, group->ControlUIList()[static_cast<std::size_t>(c.focus)]);
        EXPECT_TRUE(menu->IsOpened()) << "the menu goes on where it was";
        m_app.StepFrames(2);
    }
    Engine::Destroy(inputNode);
    DungeonMenu::DungeonMenu::InputStop();
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
}

}  // namespace
}  // namespace Zelt::App::ShellTest
