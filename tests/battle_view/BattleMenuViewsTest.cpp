#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardEffectTestSupport.h"
#include "ui/common/LocalizedUiText.h"
#include "app/TestContent.h"
#include "core/input/CoreInputFixture.h"
#include "core/input/InputSystemManager.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/input/UIInputMessage.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuService.h"
#include "run/menu/MenuTemplates.h"
#include "ui/deck/DeckWindow.h"

namespace Zelt::App::Battle::View {
namespace {

// The pile lists and picks in the in-run menu's deck window, installed as the game installs it and
// played through the game's own input.
class BattleMenuViewsTest : public Testing::CardEffectViewFixture {
protected:
    BattleMenuViewsTest() {
        auto& node = Engine::SceneNode::Create("InputSystem");
        node.AddComponent<Engine::PlayerInput>(actions, "Battle");
        node.AddComponent<InputManagement::InputSystemManager>();
        DungeonMenu::InstallDungeonMenu();
        DungeonMenu::MenuTemplates::Register();
        auto make = Engine::Stowage::InstantiateAsync(DungeonMenu::MenuTemplates::k_canvasKey);
        if (app.StepUntil([&] { return make.IsDone(); }, 30))
            if (Engine::SceneNode* canvasNode = make.Result().Get())
                menu = canvasNode->GetComponent<DungeonMenu::DungeonMenu>();
        app.StepFrames(2);
    }
    ~BattleMenuViewsTest() override { DungeonMenu::UninstallDungeonMenu(); }

    // The menu makes its deck window when it first shows a list.
    UI::DeckWindow* Window() const { return menu ? menu->DeckWindow() : nullptr; }
    bool Listing(std::size_t count) const { return Window() && Window()->CardUIList().size() == count; }

    void Tap(const std::string& path) {
        input.Press(path);
        app.StepFrames(1);
        input.Release(path);
        app.StepFrames(1);
    }

    // The deck in pile order: two of each sample card, the kinds alternating.
    std::vector<BattleCardPtr> FillDeck() {
        std::vector<BattleCardPtr> cards;
        for (const char* id : {"card_warding_glow", "card_lantern_strike", "card_warding_glow", "card_lantern_strike"}) {
            cards.push_back(Card(id));
            context->Deck().Add(cards.back());
        }
        return cards;
    }

    std::vector<std::shared_ptr<Save::Parameter::CardData>> Shown() const {
        std::vector<std::shared_ptr<Save::Parameter::CardData>> shown;
        for (auto* card : Window()->CardUIList()) shown.push_back(card->CardData());
        return shown;
    }

    InputManagement::Testing::GameInputSetUp setUp;
    Engine::ScriptedInput input;
    std::shared_ptr<Engine::ActionSet> actions =
        Engine::ActionSet::LoadFile(App::Testing::ContentPath("content/input/actions.json"));
    DungeonMenu::DungeonMenu* menu = nullptr;
};

TEST_F(BattleMenuViewsTest, TheDeckListIsSortedByCardIDAndTheStepWaitsUntilThePlayerClosesIt) {
    ASSERT_TRUE(loaded);
    ASSERT_NE(menu, nullptr);
    auto cards = FillDeck();
    auto show = deckMenu->ShowAsync();
    ASSERT_TRUE(app.StepUntil([&] { return Listing(4); }, 30));
    const std::string deckTitle = Window()->TitleArea()->TitleText();
    // By master ID, two copies of one card in their pile order.
    EXPECT_EQ(Shown(), (std::vector{cards[1]->CardData(), cards[3]->CardData(), cards[0]->CardData(),
                                    cards[2]->CardData()}));
    app.StepFrames(3);
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/Enter");  // looking only: nothing is ticked
    EXPECT_FALSE(show.IsDone());
    Tap("Keyboard/Escape");
    ASSERT_TRUE(app.StepUntil([&] { return show.IsDone(); }, 30));
    EXPECT_FALSE(Window()->GetNode().ActiveSelf());
    EXPECT_FALSE(menu->IsOpened());

    // The discard pile keeps its pile order.
    for (auto& card : cards) context->Cemetery().Add(card);
    auto cemetery = cemeteryMenu->ShowAsync();
    ASSERT_TRUE(app.StepUntil([&] { return Listing(4); }, 30));
    EXPECT_EQ(Shown(), (std::vector{cards[0]->CardData(), cards[1]->CardData(), cards[2]->CardData(),
                                    cards[3]->CardData()}));
    EXPECT_NE(Window()->TitleArea()->TitleText(), deckTitle) << "each pile has its own title";
    app.StepFrames(3);
    Tap("Keyboard/Escape");
    ASSERT_TRUE(app.StepUntil([&] { return cemetery.IsDone(); }, 30));
}

// An empty pile's list says so; a list with cards does not.
TEST_F(BattleMenuViewsTest, AnEmptyPilesListSaysItHasNoCards) {
    ASSERT_TRUE(loaded);
    ASSERT_NE(menu, nullptr);
    auto emptyMessage = [&]() -> Engine::Ui::Text* {
        auto* node = Window()->GetTransform().Find("Root/EmptyMessage");
        return node ? node->GetNode().GetComponent<Engine::Ui::Text>() : nullptr;
    };
    auto cemetery = cemeteryMenu->ShowAsync();
    ASSERT_TRUE(app.StepUntil([&] { return Window() && Window()->GetNode().ActiveSelf(); }, 30));
    ASSERT_NE(emptyMessage(), nullptr);
    app.StepFrames(3);
    EXPECT_TRUE(emptyMessage()->GetNode().ActiveInHierarchy());
    auto* words = emptyMessage()->GetNode().GetComponent<UI::LocalizedUiText>();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->Key(), "DECK_LIST_EMPTY") << "the message in the player's language";
    Tap("Keyboard/Escape");
    ASSERT_TRUE(app.StepUntil([&] { return cemetery.IsDone(); }, 30));

    FillDeck();
    auto deck = deckMenu->ShowAsync();
    ASSERT_TRUE(app.StepUntil([&] { return Listing(4); }, 30));
    EXPECT_FALSE(emptyMessage()->GetNode().ActiveInHierarchy());
    app.StepFrames(3);
    Tap("Keyboard/Escape");
    ASSERT_TRUE(app.StepUntil([&] { return deck.IsDone(); }, 30));
}

TEST_F(BattleMenuViewsTest, TheDeckSearchHandsThePickedCardsToItsAbilityInTickOrder) {
    ASSERT_TRUE(loaded);
    auto cards = FillDeck();
    auto pick = searchMenu->SearchAsync(2);
    ASSERT_TRUE(app.StepUntil([&] { return Listing(4); }, 30));
    EXPECT_FALSE(Window()->Selector()->CloseButtonEnable()) << "a search cannot be closed without a pick";
    EXPECT_EQ(Shown().front(), cards[0]->CardData()) << "the search lists the deck in pile order";
    app.StepFrames(3);
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/Enter");
    Tap("Keyboard/Escape");  // refused: no close button
    Tap("Keyboard/LeftArrow");
    EXPECT_FALSE(pick.IsDone());
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app.StepUntil([&] { return pick.IsDone(); }, 30));
    const auto& picked = searchMenu->PickedCards();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0], cards[1]);
    EXPECT_EQ(picked[1], cards[0]);
}

// A battle played alone (no menu installed) or a menu service with no menu on its canvas: the list and
// the search complete at once, nothing picked.
TEST_F(BattleMenuViewsTest, WithoutAnInRunMenuTheListsReleaseTheirStepAtOnce) {
    ASSERT_TRUE(loaded);
    ASSERT_NE(menu, nullptr);
    auto cards = FillDeck();
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "no menu on the canvas" : "no menu installed");
        if (installed) {
            Engine::Destroy(menu->GetNode().GetTransform().Root().GetNode());
            app.StepFrames(1);
            ASSERT_EQ(DungeonMenu::DungeonMenu::Find(), nullptr);
        } else {
            DungeonMenu::UninstallDungeonMenu();
            ASSERT_EQ(MenuDeckDialogs::Current(), nullptr);
        }
        auto show = deckMenu->ShowAsync();
        auto pick = searchMenu->SearchAsync(1);
        ASSERT_TRUE(app.StepUntil([&] { return show.IsDone() && pick.IsDone(); }, 3));
        EXPECT_TRUE(searchMenu->PickedCards().empty());
    }
    // The view's empty hand leaves the search to its own chooser (a scripted player's, say).
    searchMenu->SetChooser([&](CardDeckSearchMenuAction& search) { search.Pick({cards[2]}); });
    auto pick = searchMenu->SearchAsync(1);
    ASSERT_TRUE(app.StepUntil([&] { return pick.IsDone(); }, 3));
    EXPECT_EQ(searchMenu->PickedCards(), std::vector<BattleCardPtr>{cards[2]});
    searchMenu->SetChooser({});
}

// Deck dialogs whose window cannot be shown.
class FailingDeckDialogs final : public IMenuDeckDialogs {
public:
    Engine::Task<> CardViewTask(UI::DeckWindowTitleType, std::vector<UI::CardDataPtr>, Engine::CancellationToken) override {
        ++asked;
        throw Engine::InvalidOperationError("no input manager for the deck window");
        co_return;
    }
    Engine::Task<std::vector<UI::DeckCardUI*>> CardSelectTask(UI::DeckWindowTitleType, int, std::vector<UI::CardDataPtr>,
                                                              bool, Engine::CancellationToken) override {
        ++asked;
        throw Engine::InvalidOperationError("no input manager for the deck window");
        co_return {};
    }
    int asked = 0;
};

using Testing::TaskHandlerPool;

// The hand-menu buttons act only while the hand layer is the current input layer.
class HandMenuButtonsTest : public Testing::CardEffectViewFixture {
protected:
    HandMenuButtonsTest() {
        listen<UIInputMessage::DeckMenu::Focus>("deck focus");
        listen<UIInputMessage::DeckMenu::Unfocus>("deck unfocus");
        listen<UIInputMessage::DeckMenu::Submit>("deck submit");
        listen<UIInputMessage::CemeteryMenu::Focus>("cemetery focus");
        listen<UIInputMessage::ExcludeMenu::Focus>("exclude focus");
        listen<UIInputMessage::TurnEnd::Focus>("turn-end focus");
        listen<UIInputMessage::CharmTree::Focus>("charm focus");
        listen<UIInputMessage::CharmTree::Submit>("charm submit");
    }
    template <class T>
    void listen(std::string name) {
        subscriptions.Add(Engine::MessageBroker::Default().Receive<T>().Subscribe([this, name](const T&) {
            auto* deck = views->MenuButton(MenuElementSelectorView::MenuType::Deck);
            // What the deck button's frame showed when the message went out.
            published.push_back(name + (name == "deck submit" && Border(*deck)->IsShow() ? " (framed)" : ""));
        }));
    }
    static SelectBorderView* Border(Engine::Component& button) {
        return button.GetNode().GetComponentInChildren<SelectBorderView>(Engine::IncludeInactive::Yes);
    }
    void Enter(std::type_index layer) {
        if (layer == std::type_index(typeid(PlayerThinkingHandAction))) {
            handScope = InputLayer::InputLayerScope(*handAction);
            inputData.PushInputLayer(layer, handScope);
        } else {
            InputLayer::InputLayerScope none;
            inputData.PushInputLayer(layer, none);
        }
    }

    ~HandMenuButtonsTest() override { MenuDeckDialogs::Install(nullptr); }

    std::shared_ptr<FailingDeckDialogs> dialogs = [] {
        auto failing = std::make_shared<FailingDeckDialogs>();
        MenuDeckDialogs::Install(failing);
        return failing;
    }();
    Engine::CompositeDisposable subscriptions;
    InputLayer::InputLayerScope handScope;
    std::vector<std::string> published;
};

TEST_F(HandMenuButtonsTest, ButtonsFocusAndSubmitOnlyWhileTheHandLayerIsCurrent) {
    ASSERT_TRUE(loaded);
    // Counted from here: a handler another test left rented is not this one's.
    const std::size_t busyBefore = TaskHandlerPool::Instance().BusyCount();
    using MenuType = MenuElementSelectorView::MenuType;
    auto* deck = views->MenuButton(MenuType::Deck);
    auto* charm = views->CharmTree();
    EXPECT_FALSE(charm->Interactable()) << "the charm tree waits for the battle's hand layer";

    // Another layer (a target choice) is current: nothing is published and no frame shows.
    Enter(std::type_index(typeid(PlayerThinkingSpecialCardAction)));
    EXPECT_FALSE(deck->Interactable());
    deck->Selected(true);
    charm->Selected(false);
    deck->Submit();
    app.StepFrames(2);
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(Border(*deck)->IsShow());

    // The hand layer: each button focuses with its own message and shows its frame.
    Enter(std::type_index(typeid(PlayerThinkingHandAction)));
    EXPECT_TRUE(deck->Interactable());
    EXPECT_TRUE(charm->Interactable());
    for (auto type : {MenuType::Deck, MenuType::Cemetery, MenuType::Exclude, MenuType::TurnEnd})
        views->MenuButton(type)->Selected(false);
    charm->Selected(false);
    // The hand layer answers the charm tree's focus by entering its charm-tree state, whose selection
    // stream selects the button once more: the focus is told twice, and no more.
    EXPECT_EQ(published, (std::vector<std::string>{"deck focus", "cemetery focus", "exclude focus",
                                                   "turn-end focus", "charm focus", "charm focus"}));
    EXPECT_TRUE(Border(*deck)->IsShow());
    published.clear();

    // A submit hides the frame before the submit goes out.
    deck->Submit();
    charm->Submit();
    app.StepFrames(1);
    EXPECT_EQ(published, (std::vector<std::string>{"deck submit", "charm submit"}));
    EXPECT_FALSE(Border(*deck)->IsShow());
    published.clear();
    // The hand layer answers the deck's submit with the deck's list. The menu's window cannot be shown
    // here: the list fails, and its step is released all the same.
    ASSERT_TRUE(app.StepUntil([&] { return TaskHandlerPool::Instance().BusyCount() == busyBefore; }, 30));
    EXPECT_EQ(dialogs->asked, 1);
    EXPECT_FALSE(app.Log().Lines(Engine::LogLevel::Exception).empty());
    deck->Selected(false);
    deck->Deselected();
    EXPECT_EQ(published, (std::vector<std::string>{"deck focus", "deck unfocus"}));
}

}  // namespace
}  // namespace Zelt::App::Battle::View
