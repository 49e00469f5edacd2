// The deck-top view: which cards it shows and in what order, and the inputs that close it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/UIInputMessage.h"

namespace Zelt::App::Battle::Testing {
namespace {

using S = InputResultStatus;

// Records what the view shows at the moment it announces its cards, since the view's own list is
// empty again once the showing has ended.
class DeckTopViewActionTest : public AbilityBattleTest {
protected:
    // The view is registered and observed before any showing starts, so the first announcement is
    // recorded too.
    DeckTopViewActionTest() {
        view = std::make_shared<PlayerThinkingDeckTopViewAction>(*context, input);
        context->Register(view);
        // Keeps plain pointers to compare cards by identity: all the cards are made with the same
        // ID, so an ID could not tell them apart. The vector returned by Deck keeps them alive.
        subscriptions.Add(view->OnCardSetAsObservable().Subscribe([this](const Engine::Unit&) {
            std::vector<const BattleCardData*> cards;
            for (const auto& c : view->ViewCards()) cards.push_back(c.get());
            shown.push_back(cards);
            currentWhenShown.push_back(view->IsCurrentInputLayer());
        }));
    }
    // The subscription's handler uses this fixture's members, so it is cut off before the battle
    // is left and before those members are destroyed.
    ~DeckTopViewActionTest() override {
        subscriptions.Dispose();
        LeaveBattle();
    }
    // Deck cards 0 to n - 1, the last one on top.
    std::vector<BattleCardPtr> Deck(int n) {
        // One context serves all cases of a test, so the cards of the case before must go first.
        context->Deck().Clear();
        std::vector<BattleCardPtr> cards;
        for (int i = 0; i < n; ++i) {
            cards.push_back(MakeCard("free", {}, false));
            context->Deck().Add(cards.back());
        }
        return cards;
    }
    // Steps the app until the input gate is open, so that a press is judged by what it does and
    // not lost because it came too early.
    void WaitForInput() { ASSERT_TRUE(app.StepUntil([&] { return input.PassesGate(); }, 10)); }

    BattleInputData input;
    std::shared_ptr<PlayerThinkingDeckTopViewAction> view;
    Engine::CompositeDisposable subscriptions;
    std::vector<std::vector<const BattleCardData*>> shown;
    std::vector<bool> currentWhenShown;
};

// The count is held between 0 and the size of the deck: with 5 cards a count of 3 gives indices 4,
// 3, 2 and a count of -2 gives none, while 2 cards and a count of 3 give 1, 0.
TEST_F(DeckTopViewActionTest, ItShowsTheTopCardsTopFirstAndNeverMoreThanTheDeckHolds) {
    struct Case {
        int deck;
        int viewCount;
        std::vector<int> shownIndices;
    };
    const std::vector<Case> cases{
        {5, 3, {4, 3, 2}},
        {5, 1, {4}},
        {5, 0, {}},
        {5, -2, {}},
        {0, 3, {}},
        {2, 3, {1, 0}},  // more than the deck holds: the whole deck, never a card below its bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + ", view " + std::to_string(c.viewCount));
        const auto cards = Deck(c.deck);
        shown.clear();
        // The task stays open until an input closes it, so each round publishes the close message
        // and finishes the task before the next one starts.
        auto run = view->ExecuteAsync(c.viewCount);
        WaitForInput();
        ASSERT_EQ(shown.size(), 1u) << "the list is announced once, also when empty";
        std::vector<const BattleCardData*> expected;
        for (int i : c.shownIndices) expected.push_back(cards[static_cast<std::size_t>(i)].get());
        EXPECT_EQ(shown[0], expected);
        EXPECT_TRUE(currentWhenShown.back()) << "the display finds the layer current when the cards arrive";
        EXPECT_EQ(context->Deck().Count(), c.deck) << "the deck is only read";
        UIInputMessage::BackArea::Submit::Publish();
        ASSERT_TRUE(Finish(run));
    }
}

// Inputs that other layers use must leave the view open with its three cards, and the three
// closing inputs must all end in the same state.
TEST_F(DeckTopViewActionTest, SubmitCancelAndTheCloseButtonEachEndTheShowing) {
    Deck(4);
    struct Case {
        const char* input;
        std::function<void()> press;
        bool closes;
    };
    const std::vector<Case> cases{
        {"left", [&] { input.OnSideSelect(-1.0f); }, false},
        {"right", [&] { input.OnSideSelect(1.0f); }, false},
        {"up", [&] { input.OnUpDownSelect(1.0f); }, false},
        {"down", [&] { input.OnUpDownSelect(-1.0f); }, false},
        {"the special-card button", [&] { input.OnTriggerSpecialCardAsync(); }, false},
        {"a card submit from the hand view", [] { UIInputMessage::Card::Submit::Publish(); }, false},
        {"submit", [&] { input.OnTriggerSubmitAsync(); }, true},
        {"cancel", [&] { input.OnTriggerCancelAsync(); }, true},
        {"the close button", [] { UIInputMessage::BackArea::Submit::Publish(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto run = view->ExecuteAsync(3);
        WaitForInput();
        ASSERT_EQ(view->ViewCards().size(), 3u);
        c.press();
        // Gives a closing input time to end the task, and an input that must not close it time to
        // do so wrongly.
        app.StepFrames(3);
        EXPECT_EQ(run.IsDone(), c.closes);
        // Closes a showing that rightly stayed open, so the checks below hold for each case and
        // the next one starts without a leftover layer.
        if (!c.closes) {
            EXPECT_EQ(view->ViewCards().size(), 3u);
            UIInputMessage::BackArea::Submit::Publish();
            ASSERT_TRUE(Finish(run));
        }
        EXPECT_EQ(run.Result(), S::Completed);
        EXPECT_TRUE(view->ViewCards().empty());
        EXPECT_FALSE(input.CurrentLayerType().has_value()) << "the layer is left";
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
