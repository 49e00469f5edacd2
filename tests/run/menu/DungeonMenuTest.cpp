// The in-run menu on its real canvas: the pause counter and its scene start, the open triggers, the mode
// table, the deck dialogs' enhancement and removal loops, the charm window and row, the charm watches
// and the special-card focus ring.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "progress/achievement/HubProbe.h"
#include "run/menu/CharmUITree.h"
#include "run/menu/CharmWindow.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/MenuPauseCounter.h"
#include "run/menu/MenuTemplates.h"
#include "save/records/DeckParameter.h"
#include "save/records/MapParameter.h"
#include "save/records/PlayRecordParameter.h"
#include "save/store/UserData.h"
#include "sound_settings/settings/SettingMenu.h"
#include "ui/deck/CardPreviewWindows.h"
#include "ui/dialog/DialogManager.h"
#include "ui/faces/FaceTestSupport.h"
#include "ui/faces/MasterLookup.h"

namespace Zelt::App::DungeonMenu {
namespace {

using namespace Zelt::Engine;
using Call = MenuPauseCounter::Call;
using Entry = MenuPauseCounter::TraceEntry;
using Save::Parameter::CardData;
using Type = Mst::Class::CardAbility::CardAbilityType;
using Life = Mst::Class::CardAbility::CardAbilityLife;

// ---- the counter alone ----

TEST(MenuPauseCounterTest, PausesNestAndNeverGoBelowNone) {
    enum Op { Stop, Start, Reset };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        int count;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"a scene that never gives its pause back", {Reset, Stop}, 1, false},
        {"the scene takes input", {Reset, Stop, Start}, 0, true},
        {"nested: one given back of two", {Stop, Stop, Start}, 1, false},
        {"nested: both given back", {Stop, Stop, Start, Start}, 0, true},
        {"more given back than taken", {Start, Start, Stop}, 1, false},
        {"the reward panel's reverse pair inside a pause", {Stop, Start, Stop}, 1, false},
        {"a reset drops every pause", {Stop, Stop, Stop, Reset}, 0, true},
    };
    for (const auto& c : cases) {
        MenuPauseCounter counter;
        for (Op op : c.ops) {
            if (op == Stop) counter.Stop();
            else if (op == Start) counter.Start();
            else counter.Reset();
        }
        EXPECT_EQ(counter.Count(), c.count) << c.name;
        EXPECT_EQ(counter.Enabled(), c.enabled) << c.name;
    }
}

TEST(MenuPauseCounterTest, OnlyTheEdgesTurnTheTriggersAndTheTraceKeepsTheLatestCalls) {
    MenuPauseCounter counter;
    EXPECT_TRUE(counter.Stop());
    EXPECT_FALSE(counter.Stop());
    EXPECT_FALSE(counter.Start());
    EXPECT_TRUE(counter.Start());
    EXPECT_FALSE(counter.Start());  // at none: nothing to give back
    EXPECT_EQ(counter.Trace(), (std::vector<Entry>{{Call::Stop, 1}, {Call::Stop, 2}, {Call::Start, 1}, {Call::Start, 0},
                                                   {Call::Start, 0}}));
    for (int i = 0; i < 100; ++i) counter.Stop();
    const auto trace = counter.Trace();
    ASSERT_EQ(trace.size(), MenuPauseCounter::k_traceLength);
    EXPECT_EQ(trace.back(), (Entry{Call::Stop, 100}));
}

TEST(SpecialCardFocusRingTest, MovesWrapAroundTheHeldCards) {
    struct Case {
        int index;
        float x;
        int count;
        int next;
    };
    const std::vector<Case> cases = {
        {0, -1, 3, 2}, {2, 1, 3, 0}, {1, 1, 3, 2}, {1, -1, 3, 0},
        {0, -1, 1, 0}, {0, 1, 1, 0},                  // one card: the focus stays
        {2, 1, 2, 1},                                 // the held cards shrank meanwhile
        {0, 1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DungeonMenu::NextSpecialCardIndex(c.index, c.x, c.count), c.next)
            << c.index << " " << c.x << " of " << c.count;
}

TEST(CharmRowTest, TheOverCountLabelCountsBeyondTheLimit) {
    EXPECT_EQ(CharmOverCountText(0, 18), "");
    EXPECT_EQ(CharmOverCountText(18, 18), "");
    EXPECT_EQ(CharmOverCountText(19, 18), "+1");
    EXPECT_EQ(CharmOverCountText(25, 18), "+7");
}

// ---- the menu on its canvas ----

class DungeonMenuTest : public UI::Testing::FaceFixture {
protected:
    DungeonMenuTest() {
        world.abilities = {{"dmg6", Type::Damage, Life::InValid, "6"}};
        world.cards = {UI::Testing::CardSpec{"card_slash", Mst::Class::Card::CardCategory::Attack, 1,
                                             {{1, "dmg6", "Slash", "6"}, {1, "dmg6", "Slash+", "6"}, {1, "dmg6", "Slash++", "6"}}},
                       UI::Testing::CardSpec{"card_guard", Mst::Class::Card::CardCategory::Attack, 1,
                                             {{1, "dmg6", "Guard", "6"}}}};
        world.charms = {"charm_a", "charm_b", "charm_c"};
        world.specials = {{"sp_moth", "Moth"}, {"sp_owl", "Owl"}};
        Publish();
        // charm_b raises the maximum HP by 10 while it is equipped.
        for (auto& row : m_master->charms)
            if (row.id == "charm_b") row.abilityID = "hp10";
        m_master->charmAbilities.push_back({"hp10", 3, "10", 0, 0, "", "", ""});
        input = &MakeInputManager("Map");
        map = std::make_shared<Save::Parameter::MapParameter>();
        deck = std::make_shared<Save::Parameter::DeckParameter>();
        Save::UserData::Instance().Map().SetData(map);
        Save::UserData::Instance().Deck().SetData(deck);
        MenuTemplates::Register();
    }

    // The canvas, as the first in-run scene loads it; the confirmations answer from `answers` unless the
    // real system dialog is asked.
    DungeonMenu& Load(bool systemDialogs = false) {
        Handle<SceneNode> node = Await(Stowage::InstantiateAsync(MenuTemplates::k_canvasKey));
        menu = node->GetComponent<DungeonMenu>();
        if (!systemDialogs) menu->SetConfirmDialog([this](std::string key, bool, std::function<std::string(const std::string&)> message) {
            asked.push_back(key);
            if (message) messages.push_back(message("{0}"));
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.pop_front();
            return Task<int>::FromResult(answer);
        });
        app.StepFrames(2);
        return *menu;
    }

    std::shared_ptr<CardData> AddCard(const char* id, int level) {
        auto card = std::make_shared<CardData>(id, level);
        deck->CardDataList().Add(card);
        return card;
    }
    UI::DeckCardUI* CardOf(const std::shared_ptr<CardData>& card) const {
        for (UI::DeckCardUI* ui : menu->DeckWindow()->CardUIList())
            if (ui->CardData() == card) return ui;
        return nullptr;
    }

    InputManagement::InputSystemManager* input = nullptr;
    std::shared_ptr<Save::Parameter::MapParameter> map;
    std::shared_ptr<Save::Parameter::DeckParameter> deck;
    DungeonMenu* menu = nullptr;
    std::deque<int> answers;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
};

TEST_F(DungeonMenuTest, ASceneStartTakesOnePauseAndTheTriggersWaitForEveryPauseBack) {
    auto& m = Load();
    m.StartScene("Map");
    app.StepFrames(2);
    EXPECT_EQ(m.PauseCounter().Count(), 1);
    Tap("Keyboard/Tab");
    EXPECT_FALSE(m.IsOpened());  // the scene has not taken input yet

    DungeonMenu::InputStop();  // a modal flow of the scene
    DungeonMenu::InputStart();
    DungeonMenu::InputStart();  // the scene takes input
    EXPECT_EQ(m.PauseCounter().Count(), 0);
    DungeonMenu::InputStart();  // one too many
    EXPECT_EQ(m.PauseCounter().Count(), 0);
    Tap("Keyboard/Tab");
    EXPECT_TRUE(m.IsOpened());
    EXPECT_EQ(input->CurrentActionMapName(), "Empty");

    // The menu's own cancel closes it and gives the screen its map back.
    Tap("Keyboard/Escape");
    app.StepFrames(2);
    EXPECT_FALSE(m.IsOpened());
    EXPECT_EQ(input->CurrentActionMapName(), "Map");

    // The next scene starts with one pause again, whatever the last one left.
    DungeonMenu::InputStop();
    DungeonMenu::InputStop();
    m.StartScene("Battle");
    EXPECT_EQ(m.PauseCounter().Count(), 1);
    const auto trace = m.PauseCounter().Trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2], (Entry{Call::Reset, 0}));
    EXPECT_EQ(trace.back(), (Entry{Call::Stop, 1}));
}

TEST_F(DungeonMenuTest, TheMenuButtonOpensTheMenuAndClosesItAgain) {
    auto& m = Load();
    m.StartScene("Map");
    DungeonMenu::InputStart();
    app.StepFrames(2);
    Engine::Ui::Button* button = m.Input()->MenuButton();
    ASSERT_NE(button, nullptr);
    Click(*button->GetNode().GetRectTransform());
    app.StepFrames(3);
    ASSERT_TRUE(m.IsOpened());
    Click(*button->GetNode().GetRectTransform());
    app.StepFrames(3);
    EXPECT_FALSE(m.IsOpened());
    EXPECT_EQ(input->CurrentActionMapName(), "Map");
}

TEST_F(DungeonMenuTest, WithoutAMenuThePausesDoNothing) {
    DungeonMenu::InputStop();
    DungeonMenu::InputStart();
    EXPECT_EQ(DungeonMenu::Find(), nullptr);
    auto wait = DungeonMenu::WaitInactive();
    EXPECT_TRUE(wait.IsDone());
}

TEST_F(DungeonMenuTest, EachModeReturnsToTheMenuOrLeavesIt) {
    AddCard("card_slash", 1);
    map->StartUpdateTimer();
    auto& m = Load();
    m.StartScene("Event");
    DungeonMenu::InputStart();
    Await(m.OpenTask());
    struct Case {
        SelectMode mode;
        std::vector<int> answers;
        bool stays;
        const char* dialog;
    };
    const std::vector<Case> cases = {
        {SelectMode::MapView, {}, true, ""},
        {SelectMode::CommissionsView, {}, true, ""},
        {SelectMode::Config, {}, true, ""},
        {SelectMode::Retire, {0}, true, DungeonMenu::k_retireConfirm},
        {SelectMode::BackHome, {2}, true, DungeonMenu::k_homeBackConfirm},
        {SelectMode::BackTitle, {0}, true, DungeonMenu::k_titleBackConfirm},
        {SelectMode::BackTitle, {1}, false, DungeonMenu::k_titleBackConfirm},
    };
    // The settings open without their language row and close with the discard answer.
    bool settingsOpened = false;
    Settings::SettingMenu::Services().askDialog = [](const std::string&) -> Task<int> { co_return 0; };
    auto closeSettings = [&settingsOpened]() -> Task<> {
        co_await WaitUntil([] { return Settings::SettingMenu::TryInstance() && Settings::SettingMenu::TryInstance()->IsOpened(); });
        settingsOpened = !Settings::SettingMenu::TryInstance()->IsLanguageRowShown();
        Settings::SettingMenu::TryInstance()->OnCancel();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        answers.assign(c.answers.begin(), c.answers.end());
        asked.clear();
        if (c.mode == SelectMode::Config) closeSettings().Forget();
        Await(m.ViewTask(c.mode));
        EXPECT_EQ(m.IsOpened(), true);  // leaving keeps the menu up until the canvas goes
        EXPECT_EQ(m.IsSceneTransition(), !c.stays);
        EXPECT_EQ(m.InputBlocker()->ActiveSelf(), !c.stays);
        EXPECT_EQ(asked, std::string(c.dialog).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dialog});
    }
    EXPECT_TRUE(settingsOpened);
    Settings::SettingMenu::Services() = {};
    // Nothing of the run was touched by the declined ways out or by back to title.
    EXPECT_TRUE(map->IsUpdateTime());
    EXPECT_EQ(deck->CardDataList().Count(), 1);
}

TEST_F(DungeonMenuTest, BackHomeCanBeChosenInTheMapSceneOnly) {
    auto& m = Load();
    struct Case {
        const char* scene;
        bool interactable;
    };
    for (const Case c : {Case{"Shop", false}, Case{"Map", true}, Case{"Battle", false}}) {
        SCOPED_TRACE(c.scene);
        m.StartScene(c.scene);
        Await(m.OpenTask());
        auto* content = m.MenuContent();
        ASSERT_NE(content, nullptr);
        auto* home = content->GoHomeButton();
        EXPECT_EQ(home->Interactable(), c.interactable);
        auto uis = content->SelectableUIGroup()->ControlUIList();
        const auto at = std::find(uis.begin(), uis.end(), home) - uis.begin();
        // Moving down from retire lands on back home only when it can be chosen.
        EXPECT_EQ(uis[at - 1]->Down(), c.interactable ? home : uis[at + 1]);
        EXPECT_EQ(uis[at + 1]->Up(), c.interactable ? home : uis[at - 1]);
        Await(m.CloseTask());
    }
}

TEST_F(DungeonMenuTest, BackHomeStopsTheRunTimerAndLeaves) {
    map->StartUpdateTimer();
    auto& m = Load();
    m.StartScene("Shop");
    Await(m.OpenTask());
    answers = {1};
    Await(m.ViewTask(SelectMode::BackHome));
    EXPECT_TRUE(m.IsSceneTransition());
    EXPECT_FALSE(map->IsUpdateTime());
    // Closing after the change has begun gives no input back.
    Await(m.CloseTask());
    EXPECT_FALSE(m.Input()->TriggersSubscribed());
}

TEST_F(DungeonMenuTest, RetireEndsTheRunWithItsRecordBeforeLeaving) {
    auto records = std::make_shared<Save::Parameter::PlayRecordParameter>();
    Save::UserData::Instance().PlayRecord().SetData(records);
    map->SetCurrentMissionID("mission_1");
    map->StartUpdateTimer();
    auto& m = Load();
    m.StartScene("Map");
    Await(m.OpenTask());
    answers = {1};
    Await(m.ViewTask(SelectMode::Retire));
    EXPECT_TRUE(m.IsSceneTransition());
    ASSERT_EQ(records->Records().size(), 1u);
    EXPECT_EQ(records->Records()[0]->Reason(), Save::Parameter::PlayRecordData::ReasonID::Retire);
    EXPECT_EQ(map->CurrentMissionID(), "");
    EXPECT_FALSE(map->IsUpdateTime());
}

TEST_F(DungeonMenuTest, RetireAsksThroughTheSystemDialogInASceneWithoutDialogsOfItsOwn) {
    // The retire confirmation's rows as the content has them: "yes" first, "keep" second.
    Mst::Class::Dialog::Fields key{};
    key.ID = "d_home_discard_confirm";
    key.ButtonID = "set_discard";
    Mst::Class::DialogButton::Fields yes{};
    yes.ID = "btn_discard_yes";
    yes.ButtonID = "set_discard";
    yes.Order = 1;
    yes.ReturnIndex = 1;
    Mst::Class::DialogButton::Fields keep = yes;
    keep.ID = "btn_discard_keep";
    keep.Order = 2;
    keep.ReturnIndex = 0;
    world.dialogs = {key};
    world.dialogButtons = {yes, keep};
    Publish();
    auto records = std::make_shared<Save::Parameter::PlayRecordParameter>();
    Save::UserData::Instance().PlayRecord().SetData(records);
    map->SetCurrentMissionID("mission_1");
    ASSERT_EQ(Dialog::DialogManager::TryInstance(), nullptr);
    auto& m = Load(true);
    m.StartScene("Map");
    DungeonMenu::InputStart();
    Await(m.OpenTask());

    struct Case {
        const char* name;
        std::vector<const char*> keys;
        bool retired;
    };
    // The focus starts on "keep", so a hasty confirm keeps the run; Cancel with two buttons answers
    // with the last one, "keep" too.
    const std::vector<Case> cases = {
        {"cancelled", {"Keyboard/Escape"}, false},
        {"confirmed at once", {"Keyboard/Enter"}, false},
        {"moved to yes", {"Keyboard/LeftArrow", "Keyboard/Enter"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen on the menu page with the keys, as a player does.
        m.MenuContent()->SelectableUIGroup()->Selected(5);
        Tap("Keyboard/Enter");
        app.StepFrames(3);
        auto* manager = Dialog::DialogManager::TryInstance();
        ASSERT_NE(manager, nullptr);
        Dialog::SystemDialog& dialog = Dialog::DialogManager::GetSystemDialog();
        ASSERT_TRUE(dialog.IsWaiting());
        EXPECT_TRUE(dialog.Root()->ActiveSelf());
        // A second Enter right as it opens answers nothing; it takes keys once it has shown a moment.
        Tap("Keyboard/Enter");
        EXPECT_TRUE(dialog.IsWaiting()) << "answered unseen";
        app.StepFrames(30);
        for (const char* k : c.keys) Tap(k);
        app.StepFrames(3);
        EXPECT_FALSE(dialog.IsWaiting());
        EXPECT_EQ(m.IsSceneTransition(), c.retired);
        EXPECT_EQ(records->Records().size(), c.retired ? 1u : 0u);
        EXPECT_EQ(map->CurrentMissionID(), c.retired ? "" : "mission_1");
        if (!c.retired) {
            EXPECT_FALSE(m.InputBlocker()->ActiveSelf());
            // Kept: the retire button shows the focus again.
            EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(),
                      &m.MenuContent()->SelectableUIGroup()->ControlUIList()[5]->GetNode());
        }
    }
}

TEST_F(DungeonMenuTest, TheSpecialCardWindowListsTheHeldCardsWithoutASubmit) {
    deck->SpecialCardList().Add(std::make_shared<Save::Parameter::SpecialCardData>("sp_moth"));
    deck->SpecialCardList().Add(std::make_shared<Save::Parameter::SpecialCardData>("sp_owl"));
    auto& m = Load();
    // Closing before any opening makes the window and leaves it hidden.
    Await(m.SpecialCardWindowCloseTask());
    ASSERT_NE(m.SpecialCardWindow(), nullptr);
    EXPECT_FALSE(m.SpecialCardWindow()->GetNode().ActiveSelf());
    auto view = m.SpecialCardWindowViewTask();
    app.StepFrames(6);
    const auto faces = m.SpecialCardWindow()->Faces();
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0]->NameText(), "Moth");
    EXPECT_EQ(faces[1]->NameText(), "Owl");
    Tap("Keyboard/Enter");  // no submit button in the view
    EXPECT_FALSE(view.IsDone());
    Tap("Keyboard/Escape");
    Await(std::move(view));
    EXPECT_FALSE(m.SpecialCardWindow()->GetNode().ActiveSelf());
}

TEST_F(DungeonMenuTest, WestFocusesTheHeldSpecialCardsAndCancelGivesTheTriggersBack) {
    for (const char* id : {"sp_moth", "sp_owl"})
        deck->SpecialCardList().Add(std::make_shared<Save::Parameter::SpecialCardData>(id));
    auto& m = Load();
    m.StartScene("Map");
    DungeonMenu::InputStart();
    app.StepFrames(4);
    Tap("Keyboard/X");
    EXPECT_TRUE(m.IsOpened());
    EXPECT_EQ(m.SpecialCardSelectIndex(), 0);
    Tap("Keyboard/LeftArrow");
    EXPECT_EQ(m.SpecialCardSelectIndex(), 1);
    Tap("Keyboard/LeftArrow");
    EXPECT_EQ(m.SpecialCardSelectIndex(), 0);
    Tap("Keyboard/X");  // a second focus cannot start
    EXPECT_EQ(m.SpecialCardSelectIndex(), 0);
    Tap("Keyboard/Escape");
    EXPECT_FALSE(m.IsOpened());
    EXPECT_EQ(m.SpecialCardSelectIndex(), -1);
    EXPECT_EQ(input->CurrentActionMapName(), "Map");
    Tap("Keyboard/Tab");
    EXPECT_TRUE(m.IsOpened());

    // In battle West is not heard.
    Await(m.CloseTask());
    m.StartScene("Battle");
    DungeonMenu::InputStart();
    app.StepFrames(4);
    Tap("Keyboard/X");
    EXPECT_FALSE(m.IsOpened());
}

TEST_F(DungeonMenuTest, TheDeckModeShowsTheRunDeckAndTheMenuGoesOnAfterIt) {
    AddCard("card_slash", 1);
    AddCard("card_guard", 1);
    auto& m = Load();
    m.StartScene("Rest");
    Await(m.OpenTask());
    auto view = m.ViewTask(SelectMode::PossessionCardView);
    app.StepFrames(4);
    ASSERT_NE(m.DeckWindow(), nullptr);
    EXPECT_TRUE(m.DeckWindow()->GetNode().ActiveSelf());
    EXPECT_EQ(m.DeckWindow()->CardUIList().size(), 2u);
    EXPECT_EQ(m.DeckWindow()->TitleArea()->TitleText(), "DECK_TITLE_MENU_DECK");  // no string table here
    app.StepFrames(4);
    m.DeckWindow()->Selector()->GetCloseButton()->Submit();
    Await(std::move(view));
    EXPECT_FALSE(m.DeckWindow()->GetNode().ActiveSelf());
    EXPECT_TRUE(m.IsOpened());
    // The loop runs again: the page's close button closes the menu.
    m.MenuContent()->SelectableUIGroup()->Selected(8);
    m.MenuContent()->SelectableUIGroup()->Submit();
    app.StepFrames(2);
    EXPECT_FALSE(m.IsOpened());
}

// The run's status beside the buttons stands on an opaque plate: the scene under the menu (a shop's
// products and buttons) read through beside the name and the progress.
TEST_F(DungeonMenuTest, TheOpenMenusStatusPanelHidesTheSceneUnderIt) {
    auto& m = Load();
    m.StartScene("Shop");
    Await(m.OpenTask());
    ASSERT_NE(m.MenuContent(), nullptr);
    auto* status = m.MenuContent()->PlayStatusView();
    ASSERT_NE(status, nullptr);
    auto* plate = status->GetNode().GetComponent<Engine::Ui::Image>();
    ASSERT_NE(plate, nullptr);
    EXPECT_GE(plate->DrawColor().a, 1.0f);
    const Engine::Rect drawn = Engine::Ui::RectMath::ScreenRect(*status->GetNode().GetRectTransform());
    for (Engine::Ui::Text* label : status->GetNode().GetComponentsInChildren<Engine::Ui::Text>()) {
        SCOPED_TRACE(label->GetNode().Name());
        const Engine::Rect text = Engine::Ui::RectMath::ScreenRect(*label->GetNode().GetRectTransform());
        EXPECT_GE(text.x, drawn.x);
        EXPECT_GE(text.y, drawn.y);
        EXPECT_LE(text.XMax(), drawn.XMax());
        EXPECT_LE(text.YMax(), drawn.YMax());
    }
}

// One Cancel press closes the window it was meant for: the menu the window came from stays open, and a
// second press closes it.
TEST_F(DungeonMenuTest, OneCancelClosesTheDeckWindowAndNotTheMenuBehindIt) {
    AddCard("card_slash", 1);
    auto& m = Load();
    m.StartScene("Rest");
    Await(m.OpenTask());
    // The deck is the page's first button, chosen as a player chooses it.
    m.MenuContent()->SelectableUIGroup()->Selected(0);
    Tap("Keyboard/Enter");
    app.StepFrames(8);
    ASSERT_NE(m.DeckWindow(), nullptr);
    ASSERT_TRUE(m.DeckWindow()->GetNode().ActiveSelf());
    Tap("Keyboard/Escape");
    app.StepFrames(4);
    EXPECT_FALSE(m.DeckWindow()->GetNode().ActiveSelf());
    EXPECT_TRUE(m.IsOpened()) << "the press that closed the deck closed the menu too";
    Tap("Keyboard/Escape");
    app.StepFrames(4);
    EXPECT_FALSE(m.IsOpened());
}

// The deck and charm windows take the keys' focus; when one closes, the button that opened it shows the
// focus again, so the next key goes on from there.
TEST_F(DungeonMenuTest, TheButtonThatOpenedAWindowHasTheFocusBackWhenItCloses) {
    AddCard("card_slash", 1);
    map->TryAddCharm(std::string("charm_a"));
    auto& m = Load();
    m.StartScene("Rest");
    Await(m.OpenTask());
    auto* group = m.MenuContent()->SelectableUIGroup();
    const auto uis = group->ControlUIList();
    struct Case {
        SelectMode mode;
        std::vector<const char*> walk;  // the keys that bring the focus to the mode's button
    };
    const Case cases[] = {
        {SelectMode::PossessionCardView, {}},
        {SelectMode::PossessionCharmView, {"Keyboard/DownArrow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        group->Selected(0);
        for (const char* key : c.walk) Tap(key);
        SceneNode* button = &uis[static_cast<std::size_t>(c.mode)]->GetNode();
        ASSERT_EQ(Ui::EventSystem::Instance().CurrentSelected(), button);
        Tap("Keyboard/Enter");
        app.StepFrames(10);
        ASSERT_NE(Ui::EventSystem::Instance().CurrentSelected(), button) << "the window did not take the focus";
        Tap("Keyboard/Escape");
        app.StepFrames(6);
        ASSERT_TRUE(m.IsOpened());
        EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), button);
        // The next key moves on from that button.
        Tap("Keyboard/DownArrow");
        EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &uis[static_cast<std::size_t>(c.mode) + 1]->GetNode());
    }
}

TEST_F(DungeonMenuTest, EnhancementRetriesAfterADeclineAndRaisesTheCheckedCardsInOrder) {
    auto a = AddCard("card_slash", 1);
    auto maxed = AddCard("card_guard", 1);
    auto b = AddCard("card_slash", 2);
    auto& m = Load();
    answers = {0, 1};
    auto enhance = m.CardEnhanceTask(2, true, std::nullopt, true);
    app.StepFrames(4);
    ASSERT_NE(m.DeckWindow(), nullptr);
    EXPECT_EQ(m.DeckWindow()->CardUIList().size(), 2u);  // the card at its highest level is left out
    EXPECT_EQ(CardOf(maxed), nullptr);
    CardOf(b)->Submit();
    CardOf(a)->Submit();
    app.StepFrames(4);  // declined: the same list again, nothing checked
    EXPECT_EQ(a->Level(), 1);
    EXPECT_FALSE(CardOf(a)->CheckMark());
    CardOf(b)->Submit();
    CardOf(a)->Submit();
    auto result = Await(std::move(enhance));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (std::vector<UI::CardDataPtr>{b, a}));
    EXPECT_EQ(a->Level(), 2);
    EXPECT_EQ(b->Level(), 3);
    EXPECT_EQ(maxed->Level(), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{DungeonMenu::k_cardEnhanceConfirm, DungeonMenu::k_cardEnhanceConfirm}));
    // The names at the levels the cards had when they were checked, in check order.
    EXPECT_EQ(messages.back(), "Slash+\nSlash");
}

TEST_F(DungeonMenuTest, AnEnhancementCountBeyondTheEligibleCardsCanStillBeFinished) {
    auto a = AddCard("card_slash", 1);
    AddCard("card_guard", 1);
    auto& m = Load();
    answers = {1};
    // The caller's list holds a card at its highest level: shown, but it cannot be checked.
    std::vector<UI::CardDataPtr> shown(deck->CardDataList().begin(), deck->CardDataList().end());
    auto enhance = m.CardEnhanceTask(3, true, shown, false);
    app.StepFrames(4);
    EXPECT_EQ(m.DeckWindow()->CardUIList().size(), 2u);
    CardOf(a)->Submit();
    auto result = Await(std::move(enhance));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::vector<UI::CardDataPtr>{a});
    EXPECT_EQ(a->Level(), 2);
}

TEST_F(DungeonMenuTest, RemovalTakesExactlyTheCheckedRecordsAndCountsOnce) {
    auto first = AddCard("card_slash", 1);
    auto second = AddCard("card_slash", 1);  // looks the same as the first
    auto guard = AddCard("card_guard", 1);
    map->SetCardRemovalCount(2);
    auto& m = Load();
    answers = {0, 1};
    auto removal = m.CardRemovalTask(1);
    app.StepFrames(4);
    EXPECT_EQ(input->CurrentActionMapName(), "DeckUI");
    CardOf(guard)->Submit();  // declined
    app.StepFrames(4);
    CardOf(second)->Submit();
    EXPECT_TRUE(Await(std::move(removal)));
    ASSERT_EQ(deck->CardDataList().Count(), 2);
    EXPECT_EQ(deck->CardDataList()[0], first);
    EXPECT_EQ(deck->CardDataList()[1], guard);
    EXPECT_EQ(map->CardRemovalCount(), 3);
    EXPECT_EQ(input->CurrentActionMapName(), "Map");

    // Closed without a choice: nothing changes, the input is back.
    auto closed = m.CardRemovalTask(1);
    app.StepFrames(4);
    m.DeckWindow()->Selector()->GetCloseButton()->Submit();
    EXPECT_FALSE(Await(std::move(closed)));
    EXPECT_EQ(deck->CardDataList().Count(), 2);
    EXPECT_EQ(map->CardRemovalCount(), 3);
    EXPECT_EQ(input->CurrentActionMapName(), "Map");
}

// Declining the removal's question goes back to the cards with the focus shown where it was, as the
// dialog took it while it asked.
TEST_F(DungeonMenuTest, ADeclinedRemovalShowsTheFocusOnTheChosenCardAgain) {
    AddCard("card_slash", 1);
    auto guard = AddCard("card_guard", 1);
    auto& m = Load(true);
    auto removal = m.CardRemovalTask(1);
    app.StepFrames(4);
    auto* card = CardOf(guard);
    ASSERT_NE(card, nullptr);
    auto* group = m.DeckWindow()->Group();
    const auto& controls = group->ControlUIList();
    const auto at = std::find_if(controls.begin(), controls.end(), [&](const UI::SelectableUIBase* ui) { return ui == card; });
    ASSERT_NE(at, controls.end());
    group->Selected(static_cast<int>(at - controls.begin()));
    Tap("Keyboard/Enter");
    app.StepFrames(3);
    Dialog::SystemDialog& dialog = Dialog::DialogManager::GetMiniSystemDialog(DungeonMenu::k_cardRemoveConfirm);
    ASSERT_TRUE(dialog.IsWaiting());
    app.StepFrames(30);
    Tap("Keyboard/Escape");
    app.StepFrames(10);
    ASSERT_FALSE(dialog.IsWaiting());
    EXPECT_FALSE(removal.IsDone()) << "the choice goes on";
    EXPECT_EQ(deck->CardDataList().Count(), 2);
    EXPECT_TRUE(card->IsSelected());
    EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &card->GetNode());
    m.DeckWindow()->Selector()->GetCloseButton()->Submit();
    EXPECT_FALSE(Await(std::move(removal)));
}

TEST_F(DungeonMenuTest, TheCharmWindowListsTheLastObtainedOrUsedFirst) {
    for (const char* id : {"charm_a", "charm_b", "charm_c"}) map->TryAddCharm(std::string(id));
    auto& m = Load();
    auto display = map->DisplayCharms();
    map->TryMoveCharmToEnd(*display[1]);  // charm_b used
    auto view = m.CharmViewTask();
    app.StepFrames(10);
    ASSERT_NE(m.CharmWindow(), nullptr);
    std::vector<std::string> listed;
    for (const auto& charm : m.CharmWindow()->CharmDataList()) listed.push_back(charm->CharmID());
    EXPECT_EQ(listed, (std::vector<std::string>{"charm_b", "charm_c", "charm_a"}));
    ASSERT_NE(m.CharmWindow()->SelectItem(), nullptr);
    EXPECT_EQ(m.CharmWindow()->SelectItem()->CharmData()->CharmID(), "charm_b");
    EXPECT_TRUE(m.CharmWindow()->InformationWindow()->BaseCharmActive());
    // The whole screen, opaque: the menu page under it must not read through beside the list.
    {
        auto* backing = m.CharmWindow()->GetNode().GetComponent<Engine::Ui::Image>();
        ASSERT_NE(backing, nullptr);
        EXPECT_GE(backing->DrawColor().a, 1.0f);
        const Engine::Rect drawn = Engine::Ui::RectMath::ScreenRect(*m.CharmWindow()->GetNode().GetRectTransform());
        const Engine::Rect screen = Engine::RectTransform::ScreenRect();
        EXPECT_LE(drawn.x, screen.x);
        EXPECT_LE(drawn.y, screen.y);
        EXPECT_GE(drawn.XMax(), screen.XMax());
        EXPECT_GE(drawn.YMax(), screen.YMax());
    }
    // The pointer on a row highlights it and the detail follows, as the keys do.
    {
        auto items = m.CharmWindow()->Items();
        const auto row = std::find_if(items.begin(), items.end(), [](CharmUI::CharmWindowItem* item) {
            return item && item->CharmData() && item->CharmData()->CharmID() == "charm_a";
        });
        ASSERT_NE(row, items.end());
        Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*(*row)->GetNode().GetRectTransform()).Center());
        app.StepFrames(3);
        EXPECT_EQ(m.CharmWindow()->SelectItem(), *row);
        app.StepFrames(5);
        EXPECT_EQ(m.CharmWindow()->InformationWindow()->NameText(), UI::Faces::MasterLookup::Charm("charm_a")->Name().Str());
    }
    Tap("Keyboard/Escape");
    Await(std::move(view));
    EXPECT_FALSE(m.CharmWindow()->GetNode().ActiveSelf());

    // A filter that rejects every charm: an empty list and no charm part; choosing waits on.
    auto choose = m.CharmSelectTask(false, [](const UI::CharmDataPtr&) { return false; });
    app.StepFrames(10);
    EXPECT_TRUE(m.CharmWindow()->CharmDataList().empty());
    EXPECT_FALSE(m.CharmWindow()->InformationWindow()->BaseCharmActive());
    EXPECT_FALSE(m.CharmWindow()->CancelButton()->GetNode().ActiveSelf());
    Tap("Keyboard/Escape");
    EXPECT_FALSE(choose.IsDone());
}

TEST_F(DungeonMenuTest, ChoosingACharmReturnsTheSubmittedRow) {
    for (const char* id : {"charm_a", "charm_c"}) map->TryAddCharm(std::string(id));
    auto& m = Load();
    auto choose = m.CharmSelectTask(false, {});
    app.StepFrames(10);
    auto items = m.CharmWindow()->Items();
    ASSERT_EQ(items.size(), 2u);
    items[1]->Submit();
    auto chosen = Await(std::move(choose));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->CharmID(), "charm_a");
}

TEST_F(DungeonMenuTest, ACharmLostBeforeTheMenuWokeAppliesItsMaxHPOnceWhenObtainedAgain) {
    map->SetMaxHP(100);
    map->TryAddCharm(std::string("charm_b"));
    for (const auto& charm : map->CharmList()) charm->SetEquipped(false);
    Load();
    app.StepFrames(2);
    EXPECT_EQ(map->MaxHP(), 100);  // the first reading is no change
    // The gain brings the passive; the menu, which sees the charm equipped again, adds none.
    map->GainCharm(std::make_shared<Save::Parameter::CharmData>("charm_b", false));
    app.StepFrames(2);
    EXPECT_EQ(map->MaxHP(), 110);
    for (const auto& charm : map->CharmList()) charm->SetEquipped(false);
    app.StepFrames(2);
    EXPECT_EQ(map->MaxHP(), 100);
}

TEST_F(DungeonMenuTest, OnlyACharmTheRunDidNotHoldCountsAsNewlyGained) {
    std::vector<std::string> heard;
    Progress::Testing::InstallHubProbe(heard);
    map->TryAddCharm(std::string("charm_a"));
    map->TryAddCharm(std::string("charm_b"));
    for (const auto& charm : map->CharmList())
        if (charm->CharmID() == "charm_b") charm->SetEquipped(false);
    Load();
    app.StepFrames(2);
    EXPECT_TRUE(heard.empty()) << "the charms held when the menu woke are not gained";
    map->TryAddCharm(std::string("charm_c"));
    app.StepFrames(2);
    EXPECT_EQ(heard, std::vector<std::string>{"EquipCharm"});
    // Held before, equipped again: the commissions hear it, the achievement does not count it.
    map->TryAddCharm(std::string("charm_b"));
    app.StepFrames(2);
    map->TryAddCharm(std::string("charm_c"));  // refused: equipped already
    app.StepFrames(2);
    Achievement::AchievementManager::ResetInstance();
    EXPECT_EQ(heard, std::vector<std::string>{"EquipCharm"});
}

TEST_F(DungeonMenuTest, TheCharmRowMirrorsMovesAndIgnoresOnesItCannotPlace) {
    for (const char* id : {"charm_a", "charm_b", "charm_c"}) map->TryAddCharm(std::string(id));
    Load();
    app.StepFrames(4);
    CharmUITree* row = FindFirst<CharmUITree>();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Icons().size(), 3u);
    EXPECT_EQ(row->DisplayCount(), 3);
    auto icons = row->Icons();
    map->TryMoveCharmToEnd(*map->DisplayCharms()[0]);  // charm_a used
    app.StepFrames(1);
    EXPECT_EQ(row->Icons()[2].Get(), icons[0].Get());
    EXPECT_EQ(icons[0]->GetNode().GetTransform().GetSiblingIndex(), 0);  // the last charm is the first child
    row->MoveIcon(0, 3);  // a new index past the icons
    row->MoveIcon(5, 0);
    EXPECT_EQ(row->Icons()[0].Get(), icons[1].Get());
    map->DisplayCharms()[0]->SetEquipped(false);
    app.StepFrames(2);
    EXPECT_EQ(row->DisplayCount(), 2);
    EXPECT_FALSE(row->OverCountShown());
}

}  // namespace
}  // namespace Zelt::App::DungeonMenu
