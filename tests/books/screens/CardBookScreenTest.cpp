/*
 * Tests the card book presenter with its list, menu, large picture, detail and key guide, first by
 * direct calls and then with a pointer on the real buttons. The base fixture publishes three tabs
 * and starts the screen; input reaches the presenter through its On methods or the list's focus
 * group, and its effects are read from the views, the model and the recorded cues. Changes to the
 * grid and the guide are read after frames have been stepped. The derived fixture adds the game's
 * input system, which has to exist before the screen starts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "books/screens/BookScreenTestSupport.h"
#include "books/screens/CardBookScreen.h"
#include "core/input/CoreInputFixture.h"
#include "core/input/DeviceStepsSupport.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/locale/LocaleService.h"
#include "engine/ui/RectMath.h"
#include "master/records/CardBookTab.h"
#include "app/TestContent.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Book::Testing {
namespace {

using SceneManagement::SceneName;
using State = BookCardData::State;

// Tabs "other" (the three cards, none of a style), "special cards" (two) and an owned style without cards.
class CardBookScreenTest : public BookScreenTest {
protected:
    // withInput: the game's action maps run, so the screen takes its input as in the game.
    explicit CardBookScreenTest(bool withInput = false) {
        // One card per ID, added to the world before PublishWith turns it into tables. The order
        // here is the order the grid is expected to show.
        for (const char* id : {"card_a", "card_b", "card_c"})
            world.cards.push_back({id, Mst::Class::Card::CardCategory::Attack, 1, {UI::Testing::LevelSpec(1, "", id, "")}});
        world.specials = {{"sp_moth", "Moth"}, {"sp_owl", "Owl"}};
        PublishWith([](Mst::MemoryDatabase::Slots& slots) {
            using Tab = Mst::Class::CardBookTab;
            // The tab rows stand in the order OnClickTab counts them: 0 is the cards, 1 the
            // special cards, 2 the style without cards.
            Tab::Fields other{};
            other.ID = "tab_1";
            other.Type = Tab::TabType::Other;
            Tab::Fields special{};
            special.ID = "tab_2";
            special.Type = Tab::TabType::SpecialCard;
            Tab::Fields empty{};
            empty.ID = "tab_3";
            empty.Type = Tab::TabType::Style;
            empty.TypeValue = "s_empty";
            Put<Mst::Tables::CardBookTabTable>(slots, "CardBookTab", {other, special, empty});
        });
        // Written after PublishWith, which renews the save. Only card_b is acquired, so the first
        // tab has entries that answer a submit and entries that do not, while both special cards
        // are acquired.
        Player().AcquiredCardList() = {"card_b"};
        Player().AcquiredSpecialCardList() = {"sp_moth", "sp_owl"};
        Player().StyleDataList() = {Save::Parameter::StyleData("s_empty")};
        // Comes before the views and the presenter: a screen started without the input system
        // gives up on its action map with a warning.
        if (withInput) {
            inputSetUp = std::make_unique<InputManagement::Testing::GameInputSetUp>();
            auto& node = Engine::SceneNode::Create("InputSystem");
            node.AddComponent<Engine::PlayerInput>(
                Engine::ActionSet::LoadFile(std::string(ZELT_TEST_SOURCE_DIR) + "/content/input/actions.json"), "Home");
            node.AddComponent<InputManagement::InputSystemManager>();
        }
        // The guide label is made on the canvas first and handed to the builder, so the presenter
        // writes its key names into this text.
        auto& guide = UI::TemplateLayout::MakeLabel("Guide", *canvas, "", {0, -505}, {1860, 50}, 26);
        guide.GetNode().AddComponent<UI::KeyGuideText>();
        views = BuildCardBookViews(*canvas, 3, &guide);
        back = &AddBookBackButton(*canvas);
        presenter = std::make_unique<CardBookPresenter>(views, Services());
        Await(presenter->StartTask(), 60);
        app.StepFrames(2);
    }
    // Lists the IDs in grid order. A tile that was destroyed but is still listed reads "(gone)",
    // so a comparison fails with a readable text instead of using a dead tile.
    std::vector<std::string> Shown() const {
        std::vector<std::string> ids;
        for (const auto& e : views.list->Entries()) ids.push_back(e ? e->GetCardID() : "(gone)");
        return ids;
    }
    BookCardUI* Entry(std::size_t i) const { return views.list->Entries().at(i).Get(); }

    // Declared before the presenter and so destroyed after it, since members are destroyed in
    // reverse order: the input set-up is still there while the presenter goes.
    std::unique_ptr<InputManagement::Testing::GameInputSetUp> inputSetUp;
    CardBookViews views;
    UI::BackButton* back = nullptr;
    std::unique_ptr<CardBookPresenter> presenter;
};

TEST_F(CardBookScreenTest, TabChangesRebuildTheGridFromItsTemplateWithoutAddingSubscriptions) {
    EXPECT_TRUE(Warned("Bookのアクションマップが定義されていません。")) << "no input system here: said, not waited for";
    EXPECT_EQ(voicePacks, (std::vector<std::string>{"broch/broch_BattleVoice"})) << "no character rows here: the companion's only";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"card_a", "card_b", "card_c"}));
    // Taken after the start as the base figure; three rounds of tab changes must bring the count
    // back to exactly this.
    const int subscriptions = presenter->SubscriptionCount();
    // A handle, not a pointer, so that it can be asked later whether the tile still exists.
    Engine::Handle<BookCardUI> oldTile(Entry(0));
    for (int round = 0; round < 3; ++round) {
        // True steps to the next tab and false to the one before, so each round goes from the
        // cards to the special cards and back, with two rebuilds.
        presenter->OnLRTrigger(true);
        app.StepFrames(2);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"sp_moth", "sp_owl"}));
        EXPECT_FALSE(views.menu->IsSortTabShown());
        EXPECT_FALSE(views.menu->IsUpgradeButtonShown());
        presenter->OnLRTrigger(false);
        app.StepFrames(2);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"card_a", "card_b", "card_c"}));
        EXPECT_TRUE(views.menu->IsSortTabShown());
    }
    EXPECT_EQ(presenter->SubscriptionCount(), subscriptions);
    // Three tiles are on show after the last round. Subscriptions kept from replaced tiles would
    // raise this: the rounds put 2 + 3 tiles on show three times over.
    EXPECT_EQ(views.list->SelectableUIGroup()->PointerSubscriptionCount(), 3u) << "only the tiles on show are watched";
    EXPECT_FALSE(oldTile) << "a tab change destroys the tiles it replaces";
    // The group's streams still reach the presenter after the rebuilds.
    cues.clear();
    // Entry 1 is card_b, the acquired one; a card that is not acquired would stay silent and prove
    // nothing here.
    presenter->OnSubmit(Entry(1));
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Decision01"}));
}

TEST_F(CardBookScreenTest, TheLargePictureFollowsTheFocusFromTheFirstEntryOfEveryTab) {
    auto* group = views.list->SelectableUIGroup();
    // Tells two kinds of nothing apart: "(none)" means no data was ever given to the picture,
    // while an empty string is data without a card ID, which stands for the cover.
    auto picked = [this]() -> std::string { return views.pickup->Shown() ? views.pickup->Shown()->CardID : "(none)"; };
    EXPECT_EQ(picked(), "card_a") << "the focused first entry, before any move";
    // Moves the focus one entry to the right, relative to the present one: from card_a to card_b.
    group->OnInputSelected(1, 0);
    app.StepFrames(2);
    EXPECT_EQ(picked(), "card_b");
    EXPECT_EQ(views.pickup->Shown()->CardState, State::Acquired);
    // Submitting through the focus group reaches the presenter: the acquired card answers.
    cues.clear();
    group->Submit();
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Decision01"}));

    // A rebuilt tab starts from its own first entry, and its tiles' focus still reaches the picture.
    presenter->OnLRTrigger(true);
    app.StepFrames(2);
    EXPECT_EQ(picked(), "sp_moth");
    group->OnInputSelected(1, 0);
    app.StepFrames(2);
    EXPECT_EQ(picked(), "sp_owl");
    presenter->OnLRTrigger(false);
    app.StepFrames(2);
    EXPECT_EQ(picked(), "card_a");
    group->OnInputSelected(1, 0);
    app.StepFrames(2);
    EXPECT_EQ(picked(), "card_b");
    // A tab without entries shows the cover, not the last tab's card.
    presenter->OnClickTab(2);
    app.StepFrames(2);
    // Empty and not "(none)": the picture was given a blank entry, which replaces the last card.
    EXPECT_EQ(picked(), "");
}

TEST_F(CardBookScreenTest, OnlyAcquiredEntriesAnswerASubmitAndOnlySpecialCardsOpenTheDetail) {
    ASSERT_EQ(Entry(0)->CardState(), State::Unacquired);
    cues.clear();
    // card_a is not acquired, so neither a cue nor a voice may follow.
    presenter->OnSubmit(Entry(0));
    EXPECT_TRUE(cues.empty());
    EXPECT_TRUE(voices.empty());
    presenter->OnSubmit(Entry(1));
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Decision01"}));
    EXPECT_EQ(voices.size(), 1u) << "a card plays its voice";
    EXPECT_FALSE(presenter->Model().IsOpenDetail) << "and opens nothing";

    // Tab 1 holds the special cards, whose submit opens the detail that the cards before it did
    // not.
    presenter->OnClickTab(1);
    app.StepFrames(2);
    ASSERT_TRUE(presenter->Model().IsSpecialCard());
    // West and North do nothing on this tab.
    presenter->OnSubmit(Entry(0));
    app.StepFrames(2);
    ASSERT_TRUE(presenter->Model().IsOpenDetail);
    EXPECT_TRUE(views.detail->IsOpen());
    EXPECT_EQ(views.detail->ShownID(), "sp_moth");
    // sp_moth is the first of two, so there is nothing to its left and one card to its right; the
    // arrows swap once sp_owl is shown.
    EXPECT_FALSE(views.detail->IsLeftArrowShown());
    EXPECT_TRUE(views.detail->IsRightArrowShown());
    // While the detail is open the trigger steps through the special cards and leaves the tab
    // alone.
    presenter->OnLRTrigger(true);
    app.StepFrames(2);
    EXPECT_EQ(views.detail->ShownID(), "sp_owl");
    EXPECT_TRUE(views.detail->IsLeftArrowShown());
    EXPECT_FALSE(views.detail->IsRightArrowShown());
    cues.clear();
    // sp_owl is already the last one: the step does not wrap round to sp_moth.
    presenter->OnLRTrigger(true);
    app.StepFrames(2);
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Switching"})) << "the last entry still sounds";
    EXPECT_EQ(views.detail->ShownID(), "sp_owl");

    // The first Cancel closes only the detail and the next one ends the screen, so the two calls
    // must not be merged.
    presenter->OnCancelButton();
    EXPECT_FALSE(views.detail->IsOpen());
    EXPECT_FALSE(presenter->IsEnded());
    EXPECT_TRUE(ends.empty());
    presenter->OnCancelButton();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, SceneName::k_Home);
    auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(ends[0].second);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->FirstOpenWindowType(), SceneManagement::FirstOpenWindowTypeInHomeScene::History);
    EXPECT_EQ(home->PrevSceneName(), SceneName::k_CardBook);
    // A third Cancel comes after the end; a second record would mean that the scene was left
    // twice.
    presenter->OnCancelButton();
    EXPECT_EQ(ends.size(), 1u) << "a screen ends once";
}

TEST_F(CardBookScreenTest, AnEmptyTabShowsNoEntriesWhileSubmitTabsAndCancelStillWork) {
    presenter->OnClickTab(2);
    app.StepFrames(2);
    EXPECT_TRUE(views.list->Entries().empty());
    cues.clear();
    // The submit runs before the sort, and a single cue is expected for both, so the one heard
    // belongs to the sort.
    views.list->SelectableUIGroup()->Submit();
    presenter->OnSort();
    app.StepFrames(2);
    EXPECT_TRUE(views.list->Entries().empty());
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Switching"})) << "a submit on no entry says nothing";
    // From tab 2 the step back leads to tab 1, which shows that an empty grid can be filled again.
    presenter->OnLRTrigger(false);
    app.StepFrames(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"sp_moth", "sp_owl"}));
    presenter->OnCancelButton();
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(CardBookScreenTest, SortAndUpgradeRefillTheSameTilesInPlace) {
    // The count of tiles made so far. It must not grow, because sorting and upgrading give the
    // existing tiles new content, where a tab change makes new ones.
    const int made = views.list->TilesMade();
    presenter->OnSort();
    presenter->OnUpgrade();
    app.StepFrames(2);
    EXPECT_EQ(views.list->TilesMade(), made);
    EXPECT_EQ(views.menu->SortCategoryIndex(), 1);
    EXPECT_TRUE(presenter->Model().IsUpgradeView);
}

// The sort and upgrade captions name the keys that press them on the device used last, through
// sorting and upgrading: the keyboard's, a pad's, the keyboard's again.
TEST_F(CardBookScreenTest, TheSortAndUpgradeCaptionsNameTheKeysOfTheDeviceUsedLast) {
    using InputManagement::KeyDevice;
    // This fixture runs without input, so the manager that knows the last used device is added
    // here, before the second set of views is built.
    Engine::SceneNode::Create("InputSystem").AddComponent<InputManagement::InputSystemManager>();
    Engine::ScriptedInput script;
    // A PlayStation pad, whose face buttons are named unlike the keys; its presses come as its driver sends them.
    auto& pad = Engine::InputSystem::AddDevice<Engine::Gamepad>(Engine::GamepadKind::PlayStation, "DualSense");
    // Sends a press and a release as two events with frames between them, since a press that is
    // never let go would not count as a tap. The control is named without its device, as "North".
    auto padTap = [&](std::string_view control) {
        for (float value : {1.0f, 0.0f}) {
            Engine::InputEvent event(Engine::InputEventType::Delta, pad.Id());
            event.Add(pad.TryGetControl(control)->Index(), {value, 0.0f});
            Engine::InputSystem::QueueEvent(std::move(event));
            app.StepFrames(2);
        }
    };
    // Built while the manager is there, as the game builds its screens.
    const CardBookViews followed = BuildCardBookViews(*canvas, 3);
    auto* menu = followed.menu;
    const std::string rarityHigh = UIText("BOOK_SORT_RARITY_DESC"), rarityLow = UIText("BOOK_SORT_RARITY_ASC");
    const std::string base = UIText("BOOK_LEVEL_1"), upgraded = UIText("BOOK_LEVEL_2");
    // One stage of the walk: the control to tap, or null to keep the device as it is, the states
    // to set and the captions expected after them.
    struct Step {
        const char* tap;
        KeyDevice device;
        int sort;
        bool upgrade;
        std::string sortText;
        std::string upgradeText;
    };
    // The order matters, as the device carries over from row to row. The third row taps nothing
    // and changes both states, so its captions must keep the pad's key names; the last goes back
    // to the keyboard with the states unchanged.
    const Step steps[] = {
        {nullptr, KeyDevice::Keyboard, 0, false, "[C] " + rarityHigh, "[X] " + base},
        {"Gamepad/North", KeyDevice::PlayStation, 0, false, "[\u25b3] " + rarityHigh, "[\u25a1] " + base},
        {nullptr, KeyDevice::PlayStation, 1, true, "[\u25b3] " + rarityLow, "[\u25a1] " + upgraded},
        {"Keyboard/C", KeyDevice::Keyboard, 1, true, "[C] " + rarityLow, "[X] " + upgraded},
    };
    InputManagement::Testing::WalkDeviceSteps(
        steps,
        [&](std::string_view control) {
            constexpr std::string_view pad = "Gamepad/";
            // Sends each control to its device: "Gamepad/North" loses its prefix and goes to the
            // pad as "North", while "Keyboard/C" goes whole to the script.
            if (control.substr(0, pad.size()) == pad) {
                padTap(control.substr(pad.size()));
            } else {
                script.Tap(std::string(control));
                app.StepFrames(3);
            }
        },
        [&](const Step& step) {
            SCOPED_TRACE("sort " + std::to_string(step.sort));
            // The states are set after the tap, so the captions must join the newest device with
            // the newest state.
            menu->SetSortCategory(step.sort);
            menu->SetUpgradeState(step.upgrade);
            EXPECT_EQ(menu->ShownKeys(), step.device);
            EXPECT_EQ(menu->ShownSortText(), step.sortText);
            EXPECT_EQ(menu->UpgradeStateText(), step.upgradeText);
        });
}

// The guide names only the keys that act on what the screen shows: a card tab's sort and upgraded
// view, the special cards' details, the detail's stepping and way back; it draws over the detail's shade.
TEST_F(CardBookScreenTest, TheGuideNamesOnlyTheKeysThatActOnWhatTheScreenShows) {
    // Siblings later in the order are drawn on top, so the guide's index must be the greater one.
    EXPECT_GT(views.guide->GetNode().GetTransform().GetSiblingIndex(), views.detail->GetNode().GetTransform().GetSiblingIndex())
        << "the guide draws over the detail's shade";
    // Holds an action that brings the screen into the state, and the text keys that the guide must
    // and must not contain there.
    struct Case {
        const char* state;
        std::function<void()> go;
        std::vector<const char*> named;
        std::vector<const char*> unnamed;
    };
    // The cases form one path and cannot be reordered: the detail opens from the special cards of
    // the case before it, and Cancel in the next case closes that detail instead of leaving the
    // screen.
    const Case cases[] = {
        {"a card tab", [] {}, {"BOOK_GUIDE_TABS", "BOOK_GUIDE_SORT", "BOOK_GUIDE_UPGRADED", "BOOK_GUIDE_SELECT", "Common_Back"}, {"BOOK_GUIDE_CHOOSE"}},
        {"the special cards", [this] { presenter->OnClickTab(1); },
         {"BOOK_GUIDE_TABS", "BOOK_GUIDE_DETAILS", "Common_Back"}, {"BOOK_GUIDE_SORT", "BOOK_GUIDE_UPGRADED"}},
        {"a special card's detail", [this] { presenter->OnSubmit(Entry(0)); },
         {"BOOK_GUIDE_CHOOSE", "Common_Back"}, {"BOOK_GUIDE_TABS", "BOOK_GUIDE_SORT", "BOOK_GUIDE_UPGRADED", "BOOK_GUIDE_DETAILS"}},
        {"the detail closed", [this] { presenter->OnCancelButton(); }, {"BOOK_GUIDE_TABS", "BOOK_GUIDE_DETAILS"}, {"BOOK_GUIDE_CHOOSE", "BOOK_GUIDE_SORT"}},
        {"a card tab again", [this] { presenter->OnClickTab(0); }, {"BOOK_GUIDE_SORT", "BOOK_GUIDE_UPGRADED"}, {"BOOK_GUIDE_DETAILS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.go();
        app.StepFrames(2);
        // The whole line is searched for each key and is also the failure message, so a failed
        // case shows what the guide really said.
        const std::string line = views.guide->GetText();
        for (const char* key : c.named) EXPECT_NE(line.find(key), std::string::npos) << line;
        for (const char* key : c.unnamed) EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

// A special card's terms open beside the detail past its arrows, so neither arrow goes under them.
TEST_F(CardBookScreenTest, TheDetailsTermsOpenPastItsArrows) {
    // The moth's summon gives a status: its detail has a term to explain.
    m_master->cardAbilities.push_back({"ab_moth_ward", 0, 0, 0, "5", "", "Ward"});
    // Gives the ability to the moth alone and does so before the tab is opened, so that the detail
    // finds it when it is filled.
    for (auto& row : m_master->specialCards)
        if (row.id == "sp_moth") row.abilityID = "ab_moth_ward";
    presenter->OnClickTab(1);
    app.StepFrames(2);
    presenter->OnSubmit(Entry(0));
    // Many more frames than elsewhere, so that the detail and its terms have come to rest before
    // their positions are measured.
    app.StepFrames(40);
    ASSERT_TRUE(views.detail->IsOpen());
    ASSERT_TRUE(views.commentary->IsGuideAvail()) << "the detail's face has its terms";
    auto* column = views.commentary->ContentRoot1();
    ASSERT_NE(column, nullptr);
    // The left edge of the terms must lie at or beyond the right edge of both arrows, read from
    // the third corner. The right arrow is the one that sets the limit, but the left is held to
    // the same rule.
    const float termsLeft = column->Position().x;
    for (auto* arrow : {views.detail->LeftArrow(), views.detail->RightArrow()}) {
        ASSERT_NE(arrow, nullptr);
        const auto corners = arrow->GetRectTransform()->WorldCorners();
        EXPECT_GE(termsLeft, corners[2].x) << arrow->Name();
    }
}

// The sort and upgrade captions keep to one line of their buttons in every language, with the key
// names of every device.
TEST_F(CardBookScreenTest, TheSortAndUpgradeCaptionsFitOneLineInEveryLanguageAndDevice) {
    using InputManagement::KeyDevice;
    using InputManagement::KeyHint;
    // Finds a text of the menu by its node name, inactive ones included, because only one sort
    // caption is active at a time. Returns null when the name is not there.
    auto label = [this](const std::string& name) -> Engine::Ui::Text* {
        for (auto* text : views.menu->GetNode().GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
            if (text->GetNode().Name() == name) return text;
        return nullptr;
    };
    struct Caption {
        const char* label;
        InputManagement::HintKey key;
        const char* text;
    };
    // Each sort order has a label of its own, named like its text key, while both upgrade states
    // share the label CardState and must each fit it.
    const Caption captions[] = {
        {"BOOK_SORT_RARITY_DESC", InputManagement::HintKey::North, "BOOK_SORT_RARITY_DESC"}, {"BOOK_SORT_RARITY_ASC", InputManagement::HintKey::North, "BOOK_SORT_RARITY_ASC"},
        {"BOOK_SORT_COST_DESC", InputManagement::HintKey::North, "BOOK_SORT_COST_DESC"},     {"BOOK_SORT_COST_ASC", InputManagement::HintKey::North, "BOOK_SORT_COST_ASC"},
        {"CardState", InputManagement::HintKey::West, "BOOK_LEVEL_1"},                       {"CardState", InputManagement::HintKey::West, "BOOK_LEVEL_2"},
    };
    std::size_t measured = 0;
    for (const auto& locale : Engine::LocaleService::Locales()) {
        // Reads the tables of each locale straight from the content files, so the language in use
        // does not have to change between measurements.
        auto tables = Engine::LocaleService::ReadTables(App::Testing::ContentPath("content/locale"), locale);
        const auto table = tables.find("UI_TextTable");
        ASSERT_NE(table, tables.end()) << locale;
        for (const Caption& caption : captions) {
            Engine::Ui::Text* text = label(caption.label);
            ASSERT_NE(text, nullptr) << caption.label;
            const std::string* words = table->second.Find(caption.text);
            ASSERT_NE(words, nullptr) << locale << " " << caption.text;
            const float width = text->GetNode().GetRectTransform()->Rect().width;
            for (KeyDevice device : {KeyDevice::Keyboard, KeyDevice::Xbox, KeyDevice::PlayStation, KeyDevice::Switch}) {
                // Puts the caption together as the menu shows it, key name first, then a space and
                // the words: "[C] " and the text on a keyboard. The key name differs in width by
                // device, so each one is measured.
                const std::string shown = KeyHint(caption.key, device) + " " + *words;
                EXPECT_LE(text->MeasurePreferred(shown, 0, 0).x, width) << locale << ": " << shown;
                ++measured;
            }
        }
    }
    // Each locale adds 6 captions * 4 devices = 24 measurements. Zero would mean that no locale
    // was found and the loops above had checked nothing.
    EXPECT_GT(measured, 0u);
}

// The same screen with the game's action maps running, for input that has to come through the user
// interface instead of direct calls.
class CardBookBackButtonTest : public CardBookScreenTest {
protected:
    CardBookBackButtonTest() : CardBookScreenTest(true) {}
    void ClickBack() { Click(back->GetNode()); }
    // Clicks the middle of the node's rectangle on screen. The frame between press and release
    // lets the press be handled first, and the frames after it let the click reach the presenter.
    void Click(Engine::SceneNode& node) {
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(3);
    }
};

// The sort and upgrade buttons are the pointer's way to what North and West do: clicked, they do it
// and the keys' entry stays lit, so the next arrow goes on from where the player sees the light.
TEST_F(CardBookBackButtonTest, TheSortAndUpgradeButtonsLeaveTheKeysEntryLit) {
    auto* group = views.list->SelectableUIGroup();
    auto& events = Engine::Ui::EventSystem::Instance();
    group->OnInputSelected(1, 0);
    app.StepFrames(2);
    // The tile is kept by address, which is sound here because sorting and upgrading refill the
    // tiles and do not replace them.
    Engine::SceneNode* lit = &Entry(1)->GetNode();
    ASSERT_EQ(events.CurrentSelected(), lit);
    struct Case {
        const char* name;
        Engine::Ui::Button* button;
        std::function<bool()> done;
    };
    // Each button comes with a check of its effect, so a click that missed cannot pass merely
    // because the light did not move.
    const Case cases[] = {
        {"sort", views.menu->SortButton(), [this] { return views.menu->SortCategoryIndex() == 1; }},
        {"upgrade", views.menu->UpgradeButton(), [this] { return presenter->Model().IsUpgradeView; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        Click(c.button->GetNode());
        EXPECT_TRUE(c.done()) << "the click did its work";
        EXPECT_EQ(events.CurrentSelected(), lit) << "the entry keeps the light";
    }
    // One step right from entry 1 must reach entry 2. Had a button taken the selection, the arrow
    // would have started from somewhere else.
    group->OnInputSelected(1, 0);
    app.StepFrames(2);
    EXPECT_EQ(events.CurrentSelected(), &Entry(2)->GetNode()) << "the first arrow moves on from it";
}

// The mouse has a way back: the corner button is the book's Cancel, drawn over the open detail and
// closing it first, then leaving for the history menu.
TEST_F(CardBookBackButtonTest, TheBackButtonClosesTheDetailFirstThenLeaves) {
    // Shows that the screen switched to its own action map, which the fixture without input cannot
    // do.
    ASSERT_EQ(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "Book");
    presenter->OnClickTab(1);
    app.StepFrames(2);
    presenter->OnSubmit(Entry(0));
    app.StepFrames(2);
    ASSERT_TRUE(views.detail->IsOpen());
    // The button is clicked where it lies on screen while the detail is open, so this also fails
    // if the detail's shade catches the pointer.
    ClickBack();
    EXPECT_FALSE(views.detail->IsOpen());
    EXPECT_TRUE(ends.empty());
    // The same click with the detail closed now ends the screen, just as a second Cancel does.
    ClickBack();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, SceneName::k_Home);
}

}  // namespace
}  // namespace Zelt::App::Book::Testing
