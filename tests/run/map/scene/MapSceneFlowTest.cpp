#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../menu/PauseTraceSupport.h"
#include "MapSceneTestSupport.h"
#include "core/text/TextTable.h"
#include "engine/ui/Text.h"
#include "battle/tokens/helper/MstFinders.h"
#include "master/records/Battle.h"
#include "master/records/MapBoss.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "progress/commission/CommissionManager.h"
#include "engine/ui/Canvas.h"
#include "run/menu/DungeonMenuService.h"
#include "run/menu/MenuTemplates.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/ScrollRect.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Map::Testing {
namespace {

using Kind = MapNode::ColorModeDef;

// The picture of the boss a player meets on a boss node: the icon of its battle's main boss.
std::string BossPictureOf(std::string_view nodeID) {
    namespace H = Battle::Helper;
    auto node = Mst::MstMemoryManager::MissionNode()->FindByID(Mst::MstString::Borrow(nodeID));
    if (!node) return "no node " + std::string(nodeID);
    auto battle = Mst::MstMemoryManager::Battle()->FindByID(node->StageID());
    H::MstPtr<Mst::Class::EnemySpawn> spawn;
    std::vector<H::MstPtr<Mst::Class::EnemyGroup>> rows;
    H::MstPtr<Mst::Class::Enemy> boss;
    if (!battle || !H::MstEnemySpawnFinder::TryFindMst(battle->SpawnEnemyID().View(), spawn) ||
        !H::MstEnemyGroupFinder::TryFindMst(*spawn, rows) || !H::MstEnemyGroupFinder::TryFindMainBoss(rows, boss))
        return "no boss fought on " + std::string(nodeID);
    return boss->Icon().Str();
}

// The marker on an area's last node promises the boss met there, not some other crowned monster.
TEST_F(MapSceneTest, EveryAreaBossMarkerShowsTheBossFoughtOnItsNode) {
    const auto& rows = Mst::MstMemoryManager::MapBoss()->Records();
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row->ID().Str());
        EXPECT_EQ(row->Image().Str(), BossPictureOf(row->ID().View()));
    }
}

TEST_F(MapSceneTest, FirstEntryDrawsTheMissionPlaysTheDemoAndSavesEverySlot) {
    Save::UserData::Instance().Reset();
    WriteFixtureRun();
    // Taken after the reset, which replaces the records.
    auto& map = MapRecord();
    ASSERT_TRUE(map.CurrentMissionID().empty());
    EnterMap();

    // The first mission of the character's map, order 0, drawn level by level.
    EXPECT_FALSE(map.CurrentMissionID().empty());
    EXPECT_EQ(map.MissionOrder(), 0);
    EXPECT_EQ(map.CurrentNodeIndex(), 0);
    ASSERT_TRUE(app->StepUntil([this] { return Proc()->IsDemoRunning(); }, 200));
    EXPECT_NE(Proc()->Telop(), nullptr);
    EXPECT_EQ(Proc()->AreaNameAlpha(), 0.0f);
    ASSERT_TRUE(WaitInput());
    // The title goes out after input has opened; then the area name fades in.
    ASSERT_TRUE(app->StepUntil([this] { return !Proc()->Telop(); }, 120));
    app->StepFrames(70);
    EXPECT_FLOAT_EQ(Proc()->AreaNameAlpha(), 1.0f);

    const auto levels = Mst::MstMemoryManager::MissionLevel()->FindByMissionID(Mst::MstString::Borrow(map.CurrentMissionID()));
    EXPECT_EQ(map.DrawnStageDataList().size(), static_cast<std::size_t>(levels.Count()));
    EXPECT_EQ(Proc()->AllNodes().size(), map.DrawnStageDataList().size());
    // The start anchor and its lines never show; the two first levels may be picked.
    EXPECT_FALSE(Proc()->Initializer()->AnchorAt(0)->GetNode().ActiveSelf());
    EXPECT_EQ(Proc()->NextSelectableNodes().size(), 2u);
    EXPECT_EQ(Proc()->Player(), nullptr) << "no partner marker on the start level";
    const std::string stored = Stored("MapParameter");
    EXPECT_NE(stored.find(map.DrawnStageDataList().back().MissionNodeID()), std::string::npos) << stored;
    EXPECT_NE(stored.find(map.CurrentMissionID()), std::string::npos);
}

TEST_F(MapSceneTest, SubmitSkipsTheDemoAtOnce) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(app->StepUntil([this] { return Proc()->IsDemoRunning() && Proc()->Telop(); }, 200));
    Tap("Keyboard/Enter");
    EXPECT_FALSE(Proc()->IsDemoRunning());
    EXPECT_EQ(Proc()->Telop(), nullptr);
    // The same press does not take a node: input opens after the demo.
    app->StepFrames(5);
    EXPECT_EQ(manager->CurrentSceneName(), SceneName::k_Map);
    EXPECT_TRUE(Proc()->IsWaitingInput());
    EXPECT_GT(Proc()->AreaNameAlpha(), 0.0f);
}

// An area's title stands in the map's band clear of the route: at no frame of the demo does a node, its
// ring (lit on the chosen node from the start), a line or the boss marker lie under it, in the first
// area or in the next one.
TEST_F(MapSceneTest, TheAreaTitleCoversNothingOfTheRouteWhileItShows) {
    auto whatLiesUnder = [this](const Engine::Rect& title) -> std::string {
        for (auto* image : Proc()->Fields().mapViewPort->GetComponentsInChildren<Engine::Ui::Image>())
            if (Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform()).Overlaps(title))
                return image->GetNode().Name() + " of " + image->GetNode().Parent()->Name();
        return {};
    };
    struct Area {
        const char* mission;
        int standingOn;  // the level the player has just finished, or -1 for a new run
    };
    for (const Area& area : {Area{"mission_vale1", -1}, Area{"mission_vale2", 9}}) {
        SCOPED_TRACE(area.mission);
        NewRun();
        if (area.standingOn >= 0) MapRecord().SetCurrentNodeIndex(area.standingOn);
        EnterMap();
        ASSERT_TRUE(app->StepUntil([this] { return Proc()->IsDemoRunning() && Proc()->Telop(); }, 200));
        EXPECT_EQ(MapRecord().CurrentMissionID(), area.mission);
        const Engine::Rect band = Engine::Ui::RectMath::ScreenRect(*Proc()->Fields().mapViewPort->GetRectTransform());
        int shown = 0;
        for (; shown < 900 && Proc()->Telop(); ++shown) {
            const Engine::Rect title = Engine::Ui::RectMath::ScreenRect(*Proc()->Telop()->GetNode().GetRectTransform());
            ASSERT_TRUE(title.YMin() >= band.YMin() && title.YMax() <= band.YMax()) << "the title leaves the map's band";
            const std::string under = whatLiesUnder(title);
            ASSERT_TRUE(under.empty()) << under << " lies under the title at frame " << shown;
            app->StepFrames(1);
        }
        EXPECT_GT(shown, 60) << "the demo played";
        ASSERT_TRUE(WaitInput());
        manager->ChangeSceneWithWipe(SceneName::k_Title);
        ASSERT_TRUE(WaitScene(SceneName::k_Title));
    }
}

TEST_F(MapSceneTest, TheArrowsAndTheWheelScrollTheMapAndUpAndDownKeepChoosingTheRoute) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    // The focused node says its kind in words; the others keep quiet.
    auto labelsShown = [this] {
        std::vector<bool> shown;
        for (auto* node : Proc()->NextSelectableNodes()) shown.push_back(node->KindLabel() && node->KindLabel()->ActiveSelf());
        return shown;
    };
    ASSERT_EQ(Proc()->NextSelectableNodes().size(), 2u);
    const int focused = Proc()->SelectedIndex();
    EXPECT_EQ(labelsShown(), (std::vector<bool>{focused == 0, focused == 1}));
    auto* label = Proc()->NextSelectableNodes()[static_cast<std::size_t>(focused)]->KindLabel();
    const auto texts = label->GetComponentsInChildren<Engine::Ui::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0]->GetText().empty());
    Tap(focused == 0 ? "Keyboard/DownArrow" : "Keyboard/UpArrow");
    EXPECT_EQ(labelsShown(), (std::vector<bool>{focused == 1, focused == 0}));

    auto* scroll = Proc()->Fields().mapScroller->ScrollArea();
    ASSERT_NE(scroll, nullptr);
    auto* content = scroll->Content();
    const int chosen = Proc()->SelectedIndex();
    app->StepFrames(60);  // the scroll to the chosen node has ended
    scroll->SetHorizontalNormalizedPosition(0.5f);
    const float start = content->AnchoredPosition().x;
    script->Press("Keyboard/RightArrow");
    app->StepFrames(10);
    script->Release("Keyboard/RightArrow");
    app->StepFrames(1);
    const float right = content->AnchoredPosition().x;
    EXPECT_LT(right, start) << "the content moves left to show what lies right";
    EXPECT_EQ(Proc()->SelectedIndex(), chosen);
    script->Press("Keyboard/LeftArrow");
    app->StepFrames(10);
    script->Release("Keyboard/LeftArrow");
    app->StepFrames(1);
    EXPECT_GT(content->AnchoredPosition().x, right);

    // One notch of the wheel moves the map a step, not a pixel.
    const float before = content->AnchoredPosition().x;
    Engine::Ui::PointerEvent notch;
    notch.scrollDelta = {0.0f, -1.0f};
    scroll->OnScroll(notch);
    EXPECT_FLOAT_EQ(std::fabs(content->AnchoredPosition().x - before), UI::TemplateLayout::k_wheelNotchStep);
}

// The guide names the keys of the device in use; only the mouse is told it may drag.
TEST_F(MapSceneTest, TheGuideNamesTheKeysOfTheDeviceInUseAndTheDragOnlyToTheMouse) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    ASSERT_FALSE(Proc()->Fields().guideNormal.empty());
    auto* text = Proc()->Fields().guideNormal.front()->GetComponentInChildren<Engine::Ui::Text>();
    ASSERT_NE(text, nullptr);
    const std::string go = TextTable::GetUIText("Map_Guide_Go");
    const std::string drag = TextTable::GetUIText("Map_Guide_ScrollOrDrag");
    const struct {
        const char* control;  // a sideways scroll, which leaves the route as it is
        std::string go;
        bool drag;
    } steps[] = {{"Keyboard/LeftArrow", "[Enter] " + go, true}, {"Gamepad/Dpad/Left", "[A] " + go, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.control);
        Tap(step.control);
        EXPECT_NE(text->GetText().find(step.go), std::string::npos) << text->GetText();
        EXPECT_EQ(text->GetText().find(drag) != std::string::npos, step.drag) << text->GetText();
    }
}

// The wheel as the window delivers it, through the pointer: over the map's bare ground and over a node,
// whose button takes clicks but not the wheel, it moves the map sideways, a notch a step. The map opens
// at its start, so a turn down must move on along the route: the other way it would move nothing.
TEST_F(MapSceneTest, TheWheelOverTheGroundOrANodeScrollsTheMap) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    app->StepFrames(60);  // the scroll to the chosen node has ended
    auto* scroll = Proc()->Fields().mapScroller->ScrollArea();
    ASSERT_NE(scroll, nullptr);
    auto* content = scroll->Content();
    const Engine::Rect view = Engine::Ui::RectMath::ScreenRect(*Proc()->Fields().mapViewPort->GetRectTransform());
    const auto* node = Proc()->NextSelectableNodes().front();
    const Engine::Vector2 overNode = Engine::Ui::RectMath::ScreenRect(*node->GetNode().GetRectTransform()).Center();
    struct Case {
        const char* where;
        Engine::Vector2 at;
    };
    for (const Case& c : {Case{"ground", {view.x + view.width * 0.5f, view.y + 30.0f}}, Case{"node", overNode}}) {
        SCOPED_TRACE(c.where);
        scroll->SetHorizontalNormalizedPosition(0.0f);
        app->StepFrames(1);
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(c.at);
        app->StepFrames(1);
        const float before = content->AnchoredPosition().x;
        pointer.Scroll({0.0f, 1.0f});
        app->StepFrames(1);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, before) << "up at the start: nothing lies left of it";
        pointer.Scroll({0.0f, -1.0f});
        app->StepFrames(1);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, before - UI::TemplateLayout::k_wheelNotchStep)
            << "down: the content moves left to show the route on the right";
        pointer.Scroll({0.0f, 1.0f});
        app->StepFrames(1);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, before) << "the other way back";
    }
}

TEST_F(MapSceneTest, TheMenuOpensOnlyWhileTheMapWaitsForItsNode) {
    DungeonMenu::InstallDungeonMenu();
    struct Uninstall {
        ~Uninstall() { DungeonMenu::UninstallDungeonMenu(); }
    } uninstall;
    NewRun();
    EnterMap();
    ASSERT_NE(DungeonMenu::DungeonMenu::Find(), nullptr);
    // Paused from the scene start through the area's demo.
    ASSERT_TRUE(app->StepUntil([this] { return Proc()->IsDemoRunning(); }, 200));
    EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), "R0 +1");
    ASSERT_TRUE(WaitInput());
    EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), "R0 +1 -0");
    EXPECT_TRUE(DungeonMenu::DungeonMenu::Find()->PauseCounter().Enabled());
    // The chosen node pauses it again until the next scene starts; the wipe towards it takes one more
    // (the scene-change watch).
    Tap("Keyboard/Enter");
    EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), "R0 +1 -0 +1 +2");
    EXPECT_FALSE(DungeonMenu::DungeonMenu::Find()->PauseCounter().Enabled());
}

TEST_F(MapSceneTest, AWonBattleNodeComesBackPassedWithTheDeckSaved) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    // Down moves to the second route, then the player takes it.
    Tap("Keyboard/DownArrow");
    ASSERT_EQ(Proc()->SelectedIndex(), 1);
    MapNode* chosen = Proc()->NextSelectableNodes()[1];
    const int chosenIndex = chosen->MstMissionLevel()->Index();
    const std::string chosenName = chosen->GetNode().Name();
    ASSERT_EQ(chosen->GetNodeType(), NodeType::Battle) << "the sample's first levels are battles";
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([this] { return Visited(SceneName::k_Battle); }, 300));

    ASSERT_FALSE(Visits().empty());
    auto battle = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(Visits().back().args);
    ASSERT_TRUE(battle);
    EXPECT_FALSE(battle->BattleStageID().empty());
    EXPECT_TRUE(battle->DrawnRewardPack());
    // The step and the shuffled deck are stored before the battle starts: a kill resumes in it.
    EXPECT_EQ(MapRecord().CurrentNodeIndex(), chosenIndex);
    EXPECT_NE(Stored("MapParameter").find("Battle"), std::string::npos);
    const auto& shuffled = Save::UserData::Instance().Deck().Data()->ShuffledCardDataList();
    ASSERT_GT(shuffled.Count(), 0);
    EXPECT_NE(Stored("DeckParameter").find(shuffled[0]->Guid()), std::string::npos);

    ASSERT_TRUE(WaitScene(SceneName::k_Map, 600));
    ASSERT_TRUE(WaitInput());
    MapNode* passed = Proc()->AllNodes()[static_cast<std::size_t>(chosenIndex)];
    EXPECT_EQ(passed->GetNode().Name(), chosenName);
    EXPECT_TRUE(passed->IsCleared());
    EXPECT_TRUE(passed->ClearIconShown());
    EXPECT_EQ(passed->ColorMode(), Kind::Normal);
    EXPECT_TRUE(Proc()->Initializer()->IsLineLight(0, chosenIndex));
    EXPECT_FALSE(Proc()->IsDemoRunning());
    ASSERT_NE(Proc()->Player(), nullptr);
    EXPECT_EQ(Proc()->Player()->Target(), &passed->GetNode());
    EXPECT_EQ(Proc()->FromNodeIndex(), chosenIndex);
    const std::string stored = Stored("MapParameter");
    EXPECT_NE(stored.find("\"m_hp\":33"), std::string::npos) << "the battle's HP is saved with the map's entry";
}

TEST_F(MapSceneTest, StandingOnTheLastLevelStartsTheNextAreaButTheMenuViewKeepsTheOldOne) {
    NewRun();
    auto& map = MapRecord();
    // The last level of the first mission was just played.
    map.SetCurrentNodeIndex(9);

    auto menu = std::make_shared<SceneManagement::MapArgs>();
    menu->CallFromMenu = true;
    const std::string before = Stored("MapParameter");
    EnterMap(menu);
    ASSERT_TRUE(WaitInput());
    EXPECT_EQ(Proc()->Mode(), MapProc::PlayMode::Menu);
    // Added over the run's scene and its open menu, it draws on top of both.
    auto* canvas = Proc()->GetNode().GetComponentInChildren<Engine::Ui::Canvas>(Engine::IncludeInactive::Yes);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), SceneManagement::k_calledFromMenuSortingOrder);
    EXPECT_GT(SceneManagement::k_calledFromMenuSortingOrder, DungeonMenu::MenuTemplates::k_canvasSortingOrder);
    EXPECT_EQ(map.CurrentMissionID(), "mission_vale1");
    EXPECT_EQ(map.MissionOrder(), 0);
    EXPECT_EQ(Stored("MapParameter"), before) << "the menu's view never saves";
    for (auto* node : Proc()->NextSelectableNodes()) EXPECT_EQ(node->ColorMode(), Kind::Half);

    Tap("Keyboard/Escape");
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsSceneChangingWithWipe() && !Proc(); }, 300));

    manager->ChangeSceneWithWipe(SceneName::k_Title);
    ASSERT_TRUE(WaitScene(SceneName::k_Title));
    EnterMap();
    ASSERT_TRUE(WaitInput());
    EXPECT_EQ(map.CurrentMissionID(), "mission_vale2");
    EXPECT_EQ(map.MissionOrder(), 1);
    EXPECT_EQ(map.CurrentNodeIndex(), 0);
    EXPECT_EQ(map.PreviousMissionID(), "mission_vale1");
    EXPECT_EQ(map.DrawnStageDataList().front().MissionLevelID(), "lv_vale2_0");
    // The new area's boss stands on its last node.
    ASSERT_NE(Proc()->Boss(), nullptr);
    EXPECT_EQ(Proc()->Boss()->Target(), &Proc()->AllNodes().back()->GetNode());
    EXPECT_EQ(Proc()->Boss()->Image()->Sprite(), BossPictureOf(Proc()->AllNodes().back()->MstMissionNode()->ID().View()));
    EXPECT_NE(Stored("MapParameter").find("mission_vale2"), std::string::npos);
}

TEST_F(MapSceneTest, TheNextAreaTellsTheBoardItsStartWithTheStoredMissionButTheMenuViewDoesNot) {
    struct FreshBoard {
        FreshBoard() { Commission::CommissionManager::ResetInstance(); }
        ~FreshBoard() { Commission::CommissionManager::ResetInstance(); }
    } fresh;
    NewRun();
    auto& board = Commission::CommissionManager::Instance();
    board.Setup();
    // The content's timed commission starts its clock when an area of its own begins.
    Commission::ICommission* timed = nullptr;
    for (auto* commission : board.ProgressingCommissions())
        if (commission->Master().RequestElement2().View() == "AREA_VALE_HOLLOW") timed = commission;
    ASSERT_NE(timed, nullptr);
    auto& map = MapRecord();
    map.SetCurrentNodeIndex(9);
    auto menu = std::make_shared<SceneManagement::MapArgs>();
    menu->CallFromMenu = true;
    EnterMap(menu);
    ASSERT_TRUE(WaitInput());
    EXPECT_FALSE(timed->Data().IsSpareFlag()) << "the menu's view starts no area";
    Tap("Keyboard/Escape");
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsSceneChangingWithWipe() && !Proc(); }, 300));
    manager->ChangeSceneWithWipe(SceneName::k_Title);
    ASSERT_TRUE(WaitScene(SceneName::k_Title));

    EnterMap();
    ASSERT_TRUE(WaitInput());
    ASSERT_EQ(map.CurrentMissionID(), "mission_vale2");
    EXPECT_TRUE(timed->Data().IsSpareFlag()) << "the hollow's start reached the board";
}

TEST_F(MapSceneTest, AnEmptyDeckRetiresTheRunToMapFailed) {
    NewRun();
    Save::UserData::Instance().Deck().Data()->CardDataList().Clear();
    const auto records = Save::UserData::Instance().PlayRecord().Data()->Records().size();
    EnterMap();
    ASSERT_TRUE(WaitScene(SceneName::k_MapFailed, 600));
    const auto& list = Save::UserData::Instance().PlayRecord().Data()->Records();
    ASSERT_EQ(list.size(), records + 1);
    EXPECT_EQ(list.back()->Reason(), Save::Parameter::PlayRecordData::ReasonID::Retire);
    EXPECT_TRUE(MapRecord().CurrentMissionID().empty());
    EXPECT_FALSE(MapRecord().GetSceneTransitionData());
}

// A map template that does not fit the mission: no anchors at all.
TEST_F(MapSceneTest, AMapTemplateWithoutAnchorsLogsAndGoesBackToTheTitle) {
    NewRun();
    Engine::Stowage::RegisterTemplate("Map/vale1", [](Engine::SceneNode& root) {
        root.AddComponent<MapInitializer>().Setup({}, MapNodeReferences(), {}, {}, {});
    });
    EnterMap();
    ASSERT_TRUE(WaitScene(SceneName::k_Title, 600));
    EXPECT_TRUE(Logged("no anchor for level lv_vale1_0"));
    // Nothing of the broken entry was stored as if the map had been built.
    EXPECT_EQ(Stored("MapParameter").find("IsCleared\":true"), std::string::npos);
}

}  // namespace
}  // namespace Zelt::App::Map::Testing

namespace Zelt::App::Map::Testing {
namespace {

// The process ends while the battle runs: a new start reads only what storage holds.
TEST_F(MapSceneTest, AKillDuringTheBattleResumesItFromStorage) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    const std::string stage = Proc()->NextSelectableNodes()[0]->MstMissionNode()->StageID().Str();
    const int index = Proc()->NextSelectableNodes()[0]->MstMissionLevel()->Index();
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([this] { return Visited(SceneName::k_Battle); }, 300));
    Save::UserData::Instance().FlushNow();
    const std::string shuffledFirst = Save::UserData::Instance().Deck().Data()->ShuffledCardDataList()[0]->Guid();

    Save::UserData::ResetInstance();
    Save::UserData::SetSavingMarkStarter([] {});
    Save::UserData::Instance().Initialize();
    auto [scene, args] = SceneManagement::SceneArgumentUtility::GetSaveDungeonArgument();
    EXPECT_EQ(scene, SceneName::k_Battle);
    auto battle = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(args);
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->BattleStageID(), stage);
    EXPECT_TRUE(battle->DrawnRewardPack());
    EXPECT_EQ(MapRecord().CurrentNodeIndex(), index);
    EXPECT_EQ(Save::UserData::Instance().Deck().Data()->ShuffledCardDataList()[0]->Guid(), shuffledFirst);
}

}  // namespace
}  // namespace Zelt::App::Map::Testing
