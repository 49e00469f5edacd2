/*
 * Checks how a won run ends: the play record it leaves, the progress it gives, what the hub hears
 * and when the result is saved. The first tests call MapClearModel directly, while the later ones
 * enter the map clear scene with a wipe, skip its telop, and leave through the result window to
 * the home scene. They start from RunAtTheLastBattle, which writes the run into the shared
 * UserData singleton. Scene steps wait for a condition within a frame limit, so a stuck scene
 * fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "../map/scene/MapSceneTestSupport.h"
#include "app/boot/BootServices.h"
#include "books/records/PlayRecordWindow.h"
#include "engine/scene/Find.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "progress/achievement/HubProbe.h"
#include "run/clear/MapClearScene.h"
#include "engine/locale/LocaleService.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::MapClear {
namespace {

using Reason = Save::Parameter::PlayRecordData::ReasonID;
using SceneManagement::SceneName;

// Adds the real map clear scene to the map scene tests' world and holds the helpers shared by the
// tests below.
class MapClearTest : public Map::Testing::MapSceneTest {
protected:
    void RegisterRealScenes() override { RegisterMapClearScene(); }

    // A run standing on the last level of the second mission, its boss battle just won.
    void RunAtTheLastBattle(const std::string& character = "tirwen", int progress = 0, int progressAfterMapID = -1) {
        NewRun();
        auto& map = MapRecord();
        map.SetPlayableCharacterID(character);
        // Must come before SetMapID, which reads the progress to decide whether this run is a
        // circuit.
        map.SetDungeonProgress(progress);
        map.SetMapID("map_vale", character);
        // Raises the progress after that decision, so a run can be at the cap and still count as a
        // first clear.
        if (progressAfterMapID >= 0) map.SetDungeonProgress(progressAfterMapID);
        map.SetStartMissionID("mission_vale2");
        // Index 9 selects the level lv_vale2_7. The drawn stage below has to name the same level,
        // or the lookup from level to node to battle finds no enemy.
        map.SetCurrentNodeIndex(9);
        Save::Parameter::DrawnStageData last;
        last.SetMissionLevelID("lv_vale2_7");
        last.SetMissionNodeID("node_vale2_last");
        map.SetDrawnStageDataList({last});
    }
    // Needs at least one record, as back() on an empty list is undefined.
    const Save::Parameter::PlayRecordData& NewestRecord() {
        return *Save::UserData::Instance().PlayRecord().Data()->Records().back();
    }
    // Reads the player's record, while RunAtTheLastBattle sets the progress through the map's
    // record.
    int Progress(const std::string& character) {
        return Save::UserData::Instance().Player().Data()->GetDungeonProgress(character);
    }
    // From the clear's telop, skipped, to its result window taking input.
    void SkipToTheResultWindow(PlayRecord::Window::PlayRecordWindowView*& window) {
        auto views = manager->GetComponentsInScene<MapClearView>(SceneName::k_MapClear, false);
        ASSERT_EQ(views.size(), 1u);
        Tap("Keyboard/Enter");
        ASSERT_TRUE(app->StepUntil([&] { return views.front()->IsShowingResult(); }, 60));
        auto windows = manager->GetComponentsInScene<PlayRecord::Window::PlayRecordWindowView>(SceneName::k_MapClear, false);
        ASSERT_EQ(windows.size(), 1u);
        ASSERT_TRUE(app->StepUntil([&] { return windows.front()->IsInputActive(); }, 120));
        // Reached only when each check above has passed. A failed ASSERT returns from this helper
        // alone, so callers start with a null pointer and test it afterwards.
        window = windows.front();
    }
};

TEST_F(MapClearTest, TheReasonAndTheProgressFollowTheCharacterAndTheCircuit) {
    struct Case {
        const char* name;
        const char* character;
        int progress;            // before the map is chosen (decides whether the run is a circuit)
        int progressAfterMapID;  // -1: unchanged
        Reason reason;
        // The progress expected for that character once the run has ended.
        int progressAfter;
    };
    // The sample content caps both characters at map 1: the progress goes up to 2.
    for (const Case& c : {Case{"default character", "tirwen", 0, -1, Reason::ClearChapter, 1},
                          Case{"default character, last map", "tirwen", 1, -1, Reason::ClearChapter, 2},
                          Case{"another character", "broch", 0, -1, Reason::ClearCircuit, 1},
                          Case{"a circuit run", "tirwen", 2, -1, Reason::ClearCircuit, 2},
                          Case{"progress already at the cap", "tirwen", 0, 2, Reason::ClearChapter, 2}}) {
        SCOPED_TRACE(c.name);
        // With progress 0, tirwen records ClearChapter and broch ClearCircuit, yet both go from 0
        // to 1. In the last case the map is chosen at 0 and the progress then raised to 2, so the
        // reason is still ClearChapter and the progress stays 2 instead of becoming 3.
        RunAtTheLastBattle(c.character, c.progress, c.progressAfterMapID);
        // Compared as a difference, so the check holds however many records are already in the
        // list.
        const auto before = Save::UserData::Instance().PlayRecord().Data()->Records().size();
        // One call without the scene: it adds the record, moves the progress and resets the run's
        // slots.
        MapClearModel::EndClearedRun();
        ASSERT_EQ(Save::UserData::Instance().PlayRecord().Data()->Records().size(), before + 1);
        EXPECT_EQ(NewestRecord().Reason(), c.reason);
        EXPECT_EQ(NewestRecord().CharaID(), c.character);
        EXPECT_EQ(Progress(c.character), c.progressAfter);
        EXPECT_TRUE(MapRecord().CurrentMissionID().empty()) << "the run slots are reset";
        EXPECT_EQ(Save::UserData::Instance().Deck().Data()->CardDataList().Count(), 0);
    }
}

TEST_F(MapClearTest, TheRecordedEnemyIsTheFirstBossByPriority) {
    using C = MapClearModel::EnemyCandidate;
    struct Case {
        const char* name;
        // Each row gives the enemy's id, its priority and whether it is a boss.
        std::vector<C> rows;
        std::string recorded;
    };
    // Being a boss outweighs priority: the minion with 9 loses to boss_b with 5, which in turn
    // beats boss_a with 1. On a tie the earlier row wins, so b is taken over c when both have 4.
    // An empty list gives an empty id.
    for (const Case& c : {Case{"the higher of two bosses", {{"minion", 9, false}, {"boss_a", 1, true}, {"boss_b", 5, true}}, "boss_b"},
                          Case{"equal bosses: table order", {{"boss_a", 3, true}, {"boss_b", 3, true}}, "boss_a"},
                          Case{"no boss: the highest priority", {{"a", 1, false}, {"b", 4, false}, {"c", 4, false}}, "b"},
                          Case{"no enemy", {}, ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapClearModel::PickRecordedEnemy(c.rows), c.recorded);
    }

    // Through the content: the level at the node index, its drawn node, the battle, spawn and group.
    RunAtTheLastBattle();
    MapClearModel::AddPlayRecord();
    EXPECT_EQ(NewestRecord().EnemyID(), "enemy_hollow_king");
    // A chain with a missing link records no enemy, but the record is still added.
    RunAtTheLastBattle();
    // Breaks the chain at its second link: the level is still found from the node index, but no
    // drawn node belongs to it.
    MapRecord().SetDrawnStageDataList({});
    const auto before = Save::UserData::Instance().PlayRecord().Data()->Records().size();
    MapClearModel::AddPlayRecord();
    EXPECT_EQ(Save::UserData::Instance().PlayRecord().Data()->Records().size(), before + 1);
    EXPECT_EQ(NewestRecord().EnemyID(), "");
    EXPECT_TRUE(Logged("no node was drawn for the level lv_vale2_7"));
}

TEST_F(MapClearTest, TheHubHearsTheRunEndBeforeTheRecordAndTheClearAfterIt) {
    // A reference to the live list, so the lambdas below read its size at the moment they run.
    auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    std::vector<std::string> heard;
    std::vector<std::size_t> recordsWhenHeard;
    // Runs for each message heard, which pairs every hub message with the number of records at
    // that time.
    Progress::Testing::InstallHubProbe(heard).whenHeard = [&] { recordsWhenHeard.push_back(records.size()); };
    RunAtTheLastBattle();
    const auto before = records.size();
    // What the scene shows in between (its result window) finds the new record and no clear heard yet.
    std::size_t recordsWhenShown = 0;
    std::vector<std::string> heardWhenShown;
    // The callback stands in for the scene's result window: BeginClear runs it after adding the
    // record and before telling the hub of the clear.
    MapClearModel::BeginClear([&] {
        recordsWhenShown = records.size();
        heardWhenShown = heard;
    });
    // The probe's lambda refers to locals of this test. The reset comes before the ASSERT below,
    // which would return early on failure and leave those references dangling.
    Achievement::AchievementManager::ResetInstance();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "DungeonClear");
    EXPECT_EQ(recordsWhenHeard.back(), before + 1);
    EXPECT_EQ(recordsWhenShown, before + 1);
    EXPECT_EQ(heardWhenShown.size() + 1, heard.size()) << "only the clear comes after the scene has shown it";
}

TEST_F(MapClearTest, TheSceneSavesOnceAtItsEndSoThatAQuitBeforeReplaysTheWonBattle) {
    RunAtTheLastBattle();
    // The battle scene's entry stored its resume point and saved the run.
    auto battle = std::make_shared<SceneManagement::BattleArgs>();
    battle->SetBattleStageID("battle_v2_boss");
    battle->SetIsLastBattle(true);
    battle->SetIsTransitionSave(true);
    // Puts the battle into the map's record as the resume point; the Save that follows writes it
    // to storage, giving the state a quit would return to.
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Battle, battle);
    Save::UserData::Instance().Save();
    // Snapshot of the stored text, not of the record in memory, so later comparisons show whether
    // a save has happened.
    const std::string storedRecords = Stored("PlayRecordParameter");
    const int progress = Progress("tirwen");

    std::vector<std::string> withdrawn;
    BootServices::Current().disableMapActivity = [&withdrawn](const std::string& mapID) -> Engine::Task<> {
        withdrawn.push_back(mapID);
        co_return;
    };
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->ChangeSceneWithWipe(SceneName::k_MapClear);
    ASSERT_TRUE(WaitScene(SceneName::k_MapClear));
    // The cleared map's console activity is withdrawn as the scene starts.
    EXPECT_EQ(withdrawn, (std::vector<std::string>{"map_vale"}));
    BootServices::Reset();
    auto views = manager->GetComponentsInScene<MapClearView>(SceneName::k_MapClear, false);
    ASSERT_EQ(views.size(), 1u);
    MapClearView* view = views.front();
    // Submit skips the telop and the result window opens on the new record.
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([&] { return view->IsShowingResult(); }, 60)) << "the press skipped the telop";
    auto windows = manager->GetComponentsInScene<PlayRecord::Window::PlayRecordWindowView>(SceneName::k_MapClear, false);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(app->StepUntil([&] { return windows.front()->IsInputActive(); }, 120));
    // The record already exists in memory here, while the checks on storage below must not find it
    // yet. That gap is what lets a quit replay the battle.
    EXPECT_EQ(Save::UserData::Instance().PlayRecord().Data()->Records().back()->Reason(), Reason::ClearChapter);

    // Until the window closes, storage holds the run as the battle left it: no new record, the
    // battle as the resume point, the progress unchanged.
    EXPECT_EQ(Stored("PlayRecordParameter"), storedRecords);
    EXPECT_NE(Stored("MapParameter").find("battle_v2_boss"), std::string::npos);
    EXPECT_FALSE(MapRecord().CurrentMissionID().empty());
    EXPECT_EQ(Progress("tirwen"), progress);

    // The second Enter closes the result window; only then are the progress raised, the run reset
    // and the result saved.
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitScene(SceneName::k_Home));
    EXPECT_NE(Stored("PlayRecordParameter"), storedRecords);
    EXPECT_NE(Stored("PlayRecordParameter").find("enemy_hollow_king"), std::string::npos);
    EXPECT_EQ(Stored("MapParameter").find("battle_v2_boss"), std::string::npos) << "the run slots were reset";
    EXPECT_EQ(Progress("tirwen"), progress + 1);
    // The cast gives null when the last visited scene was entered with another type of arguments,
    // hence the assert before use.
    auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(Map::Testing::Visits().back().args);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->FirstOpenWindowType(), SceneManagement::FirstOpenWindowTypeInHomeScene::None);
}

// A commission's notice raised as the run ends is still out when the player skips the telop: it covers
// none of the result window's title, status, tabs and button, stands clear of the saving mark (the run's
// end saves), and leaves its place to the next scene.
TEST_F(MapClearTest, ANoticeOutAsTheResultOpensStandsClearOfTheWindow) {
    RunAtTheLastBattle();
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->ChangeSceneWithWipe(SceneName::k_MapClear);
    ASSERT_TRUE(WaitScene(SceneName::k_MapClear));
    auto shown = UI::NotificationUI::ShowTask("", "Commission \"Swift Feet\" done! Renown 120 pt, Charm: Desperate Crest", 3.0f, "");
    PlayRecord::Window::PlayRecordWindowView* result = nullptr;
    SkipToTheResultWindow(result);
    ASSERT_NE(result, nullptr);
    auto* toast = UI::NotificationUI::TryInstance();
    ASSERT_NE(toast, nullptr);
    // Without a notice still on screen, the overlap checks below would prove nothing.
    ASSERT_TRUE(toast->IsShowing());
    auto* plate = toast->GetTransform().Find("Canvas/Toast");
    ASSERT_NE(plate, nullptr);
    // Screen rectangles put nodes with different parents into one coordinate space, so they can be
    // compared.
    auto rectOf = [](Engine::SceneNode& node) { return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()); };
    auto overlaps = [](const Engine::Rect& a, const Engine::Rect& b) {
        // The comparisons are strict, so touching edges do not overlap: spans 0 to 10 and 10 to 20
        // are clear of each other.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const Engine::Rect notice = rectOf(plate->GetNode());
    Engine::Transform& window = result->GetTransform();
    for (const char* part : {"PlayStatus", "PlayRecordView", "CloseButton", "Guide"}) {
        auto* node = window.Find(part);
        ASSERT_NE(node, nullptr) << part;
        EXPECT_FALSE(overlaps(notice, rectOf(node->GetNode()))) << part;
    }
    // The title's words in each language, not its wide left-aligned box, must stay readable.
    auto* title = window.Find("Title");
    ASSERT_NE(title, nullptr);
    auto* titleText = title->GetNode().GetComponent<Engine::Ui::Text>();
    ASSERT_NE(titleText, nullptr);
    const Engine::Rect box = rectOf(title->GetNode());
    // Screen pixels per layout unit, needed because the text is measured in layout units. A box
    // 1920 units wide that covers 960 pixels gives 0.5, so words of 600 units take 300 pixels.
    const float scale = box.width / title->GetNode().GetRectTransform()->SizeDelta().x;
    std::size_t languages = 0;
    for (const auto& locale : Engine::LocaleService::Locales()) {
        auto tables = Engine::LocaleService::ReadTables(Engine::LocaleService::LoadRoot(), locale);
        auto table = tables.find("UI_TextTable");
        const std::string* words = table == tables.end() ? nullptr : table->second.Find("PlayRecord_Result_Title");
        // A language without the title is skipped here, but it then leaves the count short and
        // fails the check after the loop.
        if (!words) continue;
        ++languages;
        Engine::Rect drawn = box;
        // The large width limit keeps the words on one line. The box's left edge is kept, because
        // the title is left-aligned.
        drawn.width = titleText->MeasurePreferred(*words, 10000.0f, box.height).x * scale;
        EXPECT_FALSE(overlaps(notice, drawn)) << "the title in " << locale;
    }
    EXPECT_EQ(languages, Engine::LocaleService::Locales().size());
    // An empty node under the plate's own parent, so that the saving mark's template position is
    // resolved in the same space as the notice.
    auto& mark = Engine::SceneNode::CreateUi("SavingMarkPlace", plate->GetNode().Parent());
    mark.GetRectTransform()->SetAnchoredPosition(UI::TemplateLayout::k_savingMarkPosition);
    mark.GetRectTransform()->SetSizeDelta(UI::TemplateLayout::k_savingMarkSize);
    EXPECT_FALSE(overlaps(notice, rectOf(mark))) << "the saving mark";
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitScene(SceneName::k_Home));
    EXPECT_EQ(UI::NotificationUI::Placement(), UI::NotificationUI::k_defaultPosition) << "the home's notices stand where they did";
}

// The result window answers the pointer: a click on "Back home" goes home as Submit does.
TEST_F(MapClearTest, AClickOnTheResultWindowsButtonGoesHome) {
    RunAtTheLastBattle();
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->ChangeSceneWithWipe(SceneName::k_MapClear);
    ASSERT_TRUE(WaitScene(SceneName::k_MapClear));
    PlayRecord::Window::PlayRecordWindowView* result = nullptr;
    SkipToTheResultWindow(result);
    ASSERT_NE(result, nullptr);
    Engine::Ui::Button* button = result->CloseButton();
    ASSERT_NE(button, nullptr);
    const Engine::Rect rect = Engine::Ui::RectMath::ScreenRect(*button->GetNode().GetRectTransform());
    // Looks up what lies under the button's centre before clicking, so a covering node is named in
    // the failure and not seen only as a missed scene change.
    const auto hits = Engine::Ui::EventSystem::Instance().HitTestAll(rect.Center());
    ASSERT_FALSE(hits.empty());
    std::string path;
    // Prepends each parent's name, giving a path from the root down to the node that was hit.
    for (auto* n = hits.front().node; n; n = n->Parent()) path = n->Name() + "/" + path;
    EXPECT_EQ(hits.front().node, &button->GetNode()) << "on top: " << path << " order " << hits.front().sortingOrder << " of " << hits.size();
    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(rect.Center());
    pointer.Press(Engine::Ui::PointerButton::Left);
    // A frame passes between press and release, so the two are handled as separate pointer states.
    app->StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    ASSERT_TRUE(WaitScene(SceneName::k_Home));
}
}  // namespace
}  // namespace Zelt::App::MapClear
