#include <gtest/gtest.h>

#include "../map/scene/MapSceneTestSupport.h"
#include "books/records/PlayRecordWindow.h"
#include "engine/ui/Canvas.h"
#include "run/failed/MapFailedScene.h"
#include "run/failed/MapRetireProc.h"
#include "run/session/RunSession.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"

namespace Zelt::App::MapFailed {
namespace {

using Reason = Save::Parameter::PlayRecordData::ReasonID;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

class MapFailedTest : public Map::Testing::MapSceneTest {
protected:
    void RegisterRealScenes() override { RegisterMapFailedScene(); }

    std::size_t RecordCount() { return Save::UserData::Instance().PlayRecord().Data()->Records().size(); }
    MapFailedView* View() {
        auto views = manager->GetComponentsInScene<MapFailedView>(SceneName::k_MapFailed, false);
        return views.empty() ? nullptr : views.front();
    }
    // Into the failure scene, past the telop (skipped) to the result window taking input.
    void EnterUpToTheWindow() {
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
        manager->ChangeSceneWithWipe(SceneName::k_MapFailed);
        ASSERT_TRUE(WaitScene(SceneName::k_MapFailed));
        ASSERT_TRUE(View());
        Tap("Keyboard/Enter");
        ASSERT_TRUE(app->StepUntil([&] { return View()->IsShowingResult(); }, 60));
        auto windows = manager->GetComponentsInScene<PlayRecord::Window::PlayRecordWindowView>(SceneName::k_MapFailed, false);
        ASSERT_EQ(windows.size(), 1u);
        ASSERT_TRUE(app->StepUntil([&] { return windows.front()->IsInputActive(); }, 120));
    }
};

TEST_F(MapFailedTest, TheRunIsResetAndSavedOnlyWhenTheWindowClosesAndTheProgressStays) {
    NewRun();
    MapRecord().SetDungeonProgress(1);
    // The battle's defeat records the run and clears its mission before the change.
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(Reason::DefeatByEnemy, "enemy_hollow_king");
    const auto records = RecordCount();
    const std::string storedMap = Stored("MapParameter");
    EnterUpToTheWindow();
    // The window's shade hides the failure's caption under it.
    auto windows = manager->GetComponentsInScene<PlayRecord::Window::PlayRecordWindowView>(SceneName::k_MapFailed, false);
    for (auto* image : windows.front()->GetNode().GetComponentsInChildren<Engine::Ui::Image>())
        if (image->GetNode().Name() == "Shade") {
            EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);
        }
    EXPECT_EQ(RecordCount(), records) << "the failure adds no record of its own";
    EXPECT_EQ(Stored("MapParameter"), storedMap) << "nothing is written before the window closes";
    EXPECT_GT(Save::UserData::Instance().Deck().Data()->CardDataList().Count(), 0);
    // The game's run session ended the run as a failure, with the deck it ended with.
    EXPECT_EQ(Run::RunSession::Game().Outcome().end, Run::RunEnd::Failed);
    EXPECT_EQ(Run::RunSession::Game().Outcome().deck.size(),
              static_cast<std::size_t>(Save::UserData::Instance().Deck().Data()->CardDataList().Count()));

    Tap("Keyboard/Escape");  // cancel ends the window too
    ASSERT_TRUE(WaitScene(SceneName::k_Home));
    EXPECT_EQ(RecordCount(), records);
    EXPECT_EQ(Save::UserData::Instance().Deck().Data()->CardDataList().Count(), 0);
    EXPECT_NE(Stored("MapParameter"), storedMap) << "the reset run slots were saved";
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->GetDungeonProgress("tirwen"), 1);
}

// The window fades in over the scene: the failure's caption is gone before it starts, so that it
// never reads through the window while it comes in.
TEST_F(MapFailedTest, TheTelopIsGoneAsTheWindowBeginsToFadeIn) {
    NewRun();
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(Reason::DefeatByEnemy, "enemy_hollow_king");
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->ChangeSceneWithWipe(SceneName::k_MapFailed);
    ASSERT_TRUE(WaitScene(SceneName::k_MapFailed));
    Engine::Ui::CanvasGroup* telop = nullptr;
    Engine::Ui::CanvasGroup* window = nullptr;
    for (auto* group : manager->GetComponentsInScene<Engine::Ui::CanvasGroup>(SceneName::k_MapFailed, false)) {
        if (group->GetNode().Name() == "Telop") telop = group;
        if (group->GetNode().Name() == "PlayRecordWindow") window = group;
    }
    ASSERT_TRUE(telop && window);
    ASSERT_TRUE(app->StepUntil([&] { return telop->Alpha() > 0.9f; }, 300)) << "the caption shows first";
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([&] { return window->Alpha() > 0.0f; }, 60));
    ASSERT_LT(window->Alpha(), 1.0f) << "still fading in";
    EXPECT_FLOAT_EQ(telop->Alpha(), 0.0f);
}

TEST_F(MapFailedTest, ARunStillOpenIsClosedAsADefeatBeforeItsWindowOpens) {
    // A death at the end of an event: nobody recorded the run. An older record must not stand in for it.
    NewRun();
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(Reason::Retire, "");
    NewRun();
    MapRecord().SetHP(0);
    const auto records = RecordCount();
    const std::string storedRecords = Stored("PlayRecordParameter");
    EnterUpToTheWindow();
    ASSERT_EQ(RecordCount(), records + 1);
    const auto& record = *Save::UserData::Instance().PlayRecord().Data()->Records().back();
    EXPECT_EQ(record.Reason(), Reason::Defeat);
    EXPECT_EQ(record.HP(), 0);
    EXPECT_NE(Stored("PlayRecordParameter"), storedRecords) << "the closed run is saved";
    EXPECT_TRUE(MapRecord().CurrentMissionID().empty());

    // The headless end does the same and, for a run already closed, adds nothing more.
    NewRun();
    MapFailedRunEnd::EndFailedRun();
    EXPECT_EQ(RecordCount(), records + 2);
    EXPECT_FALSE(MapFailedRunEnd::CloseOpenRun());
    MapFailedRunEnd::EndFailedRun();
    EXPECT_EQ(RecordCount(), records + 2);
}

TEST_F(MapFailedTest, WithNoRecordStoredTheWindowEndsAtOnceAndTheSceneGoesHome) {
    // A discarded run with no records (its record store was cleared): the mission is already empty.
    ASSERT_EQ(RecordCount(), 0u);
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->ChangeSceneWithWipe(SceneName::k_MapFailed);
    ASSERT_TRUE(WaitScene(SceneName::k_MapFailed));
    Tap("Keyboard/Enter");
    EXPECT_TRUE(WaitScene(SceneName::k_Home, 120));
    EXPECT_TRUE(Logged("no play record is stored"));
}

TEST_F(MapFailedTest, TheRetirePrototypeAsksThenResetsTheRunAndGoesHome) {
    // No scene name leads to it: the test gives it a scene of its own.
    const std::string name = "MapRetireCheck";
    Engine::Scenes::Register(SceneTransitionManager::GetStowageKey(name), name, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("MapRetireProc");
        Dialog::DialogTemplates::BuildDialogManager(Engine::SceneNode::CreateUi("DialogManager", &root));
        root.AddComponent<MapRetireProc>();
    });
    NewRun();
    const std::string storedMap = Stored("MapParameter");
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->ChangeSceneWithWipe(name);
    ASSERT_TRUE(WaitScene(name));
    Dialog::SystemDialog& dialog = Dialog::DialogManager::GetSystemDialog();
    ASSERT_TRUE(app->StepUntil([&] { return dialog.IsWaiting(); }, 60));
    EXPECT_EQ(dialog.TitleText().Text(), "ゲームリタイア");
    EXPECT_EQ(dialog.MessageText().Text(), "ゲームリタイア\nHomeシーンに戻ります。");
    app->StepFrames(30);
    EXPECT_EQ(manager->CurrentSceneName(), name) << "nothing moves before the click";
    EXPECT_GT(Save::UserData::Instance().Deck().Data()->CardDataList().Count(), 0);

    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitScene(SceneName::k_Home));
    ASSERT_FALSE(Map::Testing::Visits().empty());
    auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(Map::Testing::Visits().back().args);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->FirstOpenWindowType(), SceneManagement::FirstOpenWindowTypeInHomeScene::None);
    EXPECT_EQ(Save::UserData::Instance().Deck().Data()->CardDataList().Count(), 0) << "the run slots were reset";
    // The reset writes the fresh run slots: the retired run cannot be resumed.
    EXPECT_NE(Stored("MapParameter"), storedMap);
    EXPECT_EQ(Stored("DeckParameter"), "{\"m_cardDataList\":[],\"m_shuffledCardDataList\":[],\"m_specialCardList\":[]}");
}

}  // namespace
}  // namespace Zelt::App::MapFailed
