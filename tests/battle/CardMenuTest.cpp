/*
 * Plays the part of the card list views by hand, to check how the menu actions open, wait and
 * close. A subscriber receives the task handle while the menu is being opened, and the menu's task
 * ends only after that handle is completed or the battle is cancelled. The deck search adds a pick
 * to this, which comes from the view, from a chooser or from BattleDecisions once the view has
 * closed. Tests that complete handles themselves first drop the headless views, which would
 * otherwise complete them too.
 */
#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "CardFlowSupport.h"
#include "battle/input/BattleDecisions.h"

namespace Zelt::App::Battle::Testing {
namespace {

class CardMenuTest : public CardFlowTest {};

// The check shared by the menus. It subscribes before calling ShowAsync, because the handle is
// published during that call and a later subscriber would miss it.
template <class TMenu>
void ExpectTheMenuWaitsForItsView(CardFlowTest& test, BattleActionContext& context, Engine::Test::TestApp& app) {
    auto* menu = context.GetAction<TMenu>();
    ASSERT_NE(menu, nullptr);
    ITaskHandler* handle = nullptr;
    auto sub = menu->OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* h) { handle = h; });
    auto task = menu->ShowAsync();
    ASSERT_NE(handle, nullptr);
    // Several frames with nothing done show that time alone does not close the list.
    app.StepFrames(5);
    EXPECT_FALSE(task.IsDone()) << "the list stays open until its view closes it";
    handle->DoComplete();
    // Completing the handle lets the menu go on; the frame gives its task the chance to finish.
    app.StepFrames(1);
    EXPECT_TRUE(task.IsDone());
    (void)test;
}

// The piles are empty: every menu still hands its view a handle and waits for it.
TEST_F(CardMenuTest, EveryMenuWaitsForItsViewEvenOverAnEmptyPile) {
    RegisterCardActions();
    views.reset();  // the test plays the views
    ExpectTheMenuWaitsForItsView<CardDeckMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardCemeteryMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardExcludeMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardAssignmentMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardDeckSearchMenuAction>(*this, *context, app);
    EXPECT_TRUE(app.Log().Contains("<color=green>カード一覧を表示</color>"));
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

// The pick is the battle's: while the search is open it takes up to its count of distinct deck cards
// and refuses anything else whole; a search its view left without a pick asks the chooser.
TEST_F(CardMenuTest, TheDeckSearchTakesOnlyALegalPickAndAsksTheChooserWhenTheViewPickedNothing) {
    RegisterCardActions();
    views.reset();  // the test plays the view
    auto& search = Action<CardDeckSearchMenuAction>();
    // Kept in pile order, which is also the order in which the search must list its candidates.
    const auto deck = Fill(context->Deck(), 4);
    // A valid card that was put in no pile, for the pick that must be refused.
    const BattleCardPtr stranger = MakeCard("c0009");
    std::string why;
    // Before a search is open, even a card from the deck is refused, with the reason written to
    // the string.
    EXPECT_FALSE(search.Pick({deck[0]}, &why));
    EXPECT_EQ(why, "no deck search is open");

    ITaskHandler* handle = nullptr;
    auto sub = search.OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* h) { handle = h; });
    auto first = search.SearchAsync(2);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(search.Candidates(), deck);
    // Each row breaks one rule for a search of two cards: three cards, a card from outside the
    // deck, the same card twice.
    const struct {
        const char* name;
        std::vector<BattleCardPtr> pick;
        const char* why;
    } refused[] = {
        {"too many", {deck[0], deck[1], deck[2]}, "the search takes at most 2 cards"},
        {"not in the deck", {stranger}, "a picked card is not in the deck"},
        {"twice", {deck[1], deck[1]}, "a card is picked twice"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(search.Pick(row.pick, &why));
        EXPECT_EQ(why, row.why);
        // A refused pick keeps none of its cards, not even the legal ones, and does not use up the
        // one pick of the search.
        EXPECT_TRUE(search.PickedCards().empty());
    }
    int asked = 0;
    // This chooser only counts its calls, to show that it is not asked when the view has picked.
    search.SetChooser([&](CardDeckSearchMenuAction&) { ++asked; });
    // The cards are given against deck order, and the result below must keep the order of the
    // pick.
    EXPECT_TRUE(search.Pick({deck[3], deck[0]}));
    EXPECT_FALSE(search.Pick({deck[1]}, &why)) << "one pick a search";
    // The pick does not close the search. It stays open until the view completes its handle.
    handle->DoComplete();
    app.StepFrames(1);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(search.PickedCards(), (std::vector<BattleCardPtr>{deck[3], deck[0]}));
    EXPECT_EQ(asked, 0) << "the view's pick stands";

    search.SetChooser([&](CardDeckSearchMenuAction& open) {
        ++asked;
        // The last candidate is deck[3], which the first search had picked as well: a search only
        // records the pick and does not take the card out of the deck.
        EXPECT_TRUE(open.Pick({open.Candidates().back()}));
    });
    auto second = search.SearchAsync(1);
    // The subscription has replaced the handle with the one of the second search. The view closes
    // it without picking, so the chooser is asked.
    handle->DoComplete();
    app.StepFrames(1);
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(search.PickedCards(), (std::vector<BattleCardPtr>{deck[3]}));
    EXPECT_FALSE(search.IsSearching());
}

// The decisions see the search only while it asks for its pick: each deck card as a one-card pick and
// the empty pick; a pick the search refuses is refused whole, and a player gone leaves it unanswered.
TEST_F(CardMenuTest, TheDecisionsOfferTheDeckSearchOnlyWhileItAsks) {
    RegisterCardActions();
    views.reset();  // the test plays the view
    auto& search = Action<CardDeckSearchMenuAction>();
    const auto deck = Fill(context->Deck(), 3);
    // Held by pointer so that the test can destroy it later and search again without it.
    auto decisions = std::make_unique<BattleDecisions>(*context);
    std::vector<BattleMove> legal;
    std::vector<std::string> refusals;
    int asked = 0;
    // Runs when the view has closed without a pick. It tries two wrong answers before the right
    // one, which shows that a refusal leaves the decision open.
    decisions->SetSearchAnswer([&](BattleDecisions& open) {
        ++asked;
        EXPECT_EQ(open.Pending(), DecisionKind::DeckSearch);
        open.LegalMoves(legal);
        BattleMove wrong;
        wrong.kind = BattleMove::Kind::EndTurn;
        std::string why;
        EXPECT_FALSE(open.Submit(wrong, &why));
        refusals.push_back(why);
        BattleMove tooMany;
        tooMany.kind = BattleMove::Kind::Pick;
        // Two cards for a search of one: the kind of move is right, so it is the search itself
        // that refuses it.
        tooMany.cards = {deck[0], deck[1]};
        EXPECT_FALSE(open.Submit(tooMany, &why));
        refusals.push_back(why);
        // The moves list the three deck cards in order and then the empty pick, so index 2 picks
        // deck[2] and index 3 takes nothing.
        EXPECT_TRUE(open.Submit(legal[2]));
    });
    ITaskHandler* handle = nullptr;
    auto sub = search.OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* h) { handle = h; });
    auto first = search.SearchAsync(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(decisions->Pending(), DecisionKind::None) << "the view has the search while it shows";
    handle->DoComplete();
    app.StepFrames(1);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(legal.size(), 4u);
    for (std::size_t i = 0; i < deck.size(); ++i)
        EXPECT_EQ(legal[i].cards, std::vector<BattleCardPtr>{deck[i]});
    EXPECT_TRUE(legal[3].cards.empty()) << "taking nothing is legal";
    EXPECT_EQ(refusals, (std::vector<std::string>{"the move does not answer the pending deck search",
                                                   "the search takes at most 1 cards"}));
    EXPECT_EQ(search.PickedCards(), std::vector<BattleCardPtr>{deck[2]});
    EXPECT_EQ(decisions->Pending(), DecisionKind::None);

    // Destroying the decisions takes their answer away from the search. The next search still
    // ends, with nothing picked and the old callback not called again.
    decisions.reset();
    auto second = search.SearchAsync(1);
    handle->DoComplete();
    app.StepFrames(1);
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(search.PickedCards().empty());
}

TEST_F(CardMenuTest, AnOpenMenuEndsSilentlyWithTheBattle) {
    RegisterCardActions();
    views.reset();
    ITaskHandler* handle = nullptr;
    auto sub = Action<CardDeckMenuAction>().OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* h) { handle = h; });
    auto task = Action<CardDeckMenuAction>().ShowAsync();
    // Cancels the scene while the list is open and its handle has not been completed.
    scene.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(task.IsDone());
    // The task ends as cancelled, not as failed, so the end of a battle is not reported as an
    // error.
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Canceled);
    // The view closes its list all the same, and the handle goes back.
    ASSERT_NE(handle, nullptr);
    // Cancelling does not give the handle back. Until the view completes it, it counts as busy,
    // and the fixture's final check would fail.
    handle->DoComplete();
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(CardMenuTest, TheSearchKeepsItsCountAndPicksAndTheScrollNamesItsSender) {
    RegisterCardActions();
    auto& search = Action<CardDeckSearchMenuAction>();
    search.SetSearchCount(2);
    EXPECT_EQ(search.SearchCount(), 2);
    // Setting the count opens no search, so there are no picks yet.
    EXPECT_TRUE(search.PickedCards().empty());

    // std::type_index is used because a std::type_info cannot be copied into a container.
    std::vector<std::pair<std::type_index, float>> scrolls;
    auto sub = Action<CardScrollAction>().OnScrollVerticalAsObservable().Subscribe(
        [&](const CardScrollAction::ScrollEvent& e) { scrolls.push_back(e); });
    Action<CardScrollAction>().ScrollVertical(typeid(CardDeckMenuAction), -0.5f);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].first, std::type_index(typeid(CardDeckMenuAction)));
    // -0.5 has an exact binary form, so the values can be compared without a tolerance.
    EXPECT_EQ(scrolls[0].second, -0.5f);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
