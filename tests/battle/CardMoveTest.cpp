/*
 * Moves cards between the six piles of a shared battle context through the card move actions, then
 * checks where each card ended up, which counters and events changed, and whether observers and
 * handles were released. A test first calls RegisterCardActions, then starts an action and drives
 * its task with Finish or by stepping frames. Given a number, as in two of the tests,
 * RegisterCardActions leaves a move still running when the call returns, so its middle state can
 * be seen. The fixture's pile count catches a card in two piles; the last test also uses it to
 * catch a lost one.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CardFlowSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using State = IBattleCardList::ObservationState;
using DiscardType = CardDiscardAction::DiscardType;

class CardMoveTest : public CardFlowTest {
protected:
    // Every card of the six piles, with how many piles hold it.
    std::map<const BattleCardData*, int> PileCounts() {
        // Keyed by the card's address, so two cards with the same ID are counted apart. A card in
        // no pile has no entry at all, and one held twice by a single pile would also count 2.
        std::map<const BattleCardData*, int> counts;
        for (BattleCardList* pile : {&context->Deck(), &context->Hand(), &context->Cemetery(), &context->Exclude(),
                                     &context->Assignment(), &context->UsedAssignment()}) {
            for (const auto& card : *pile) ++counts[card.get()];
        }
        return counts;
    }
    // A lost card passes this check because it has no entry to compare; a test that cares about
    // loss has to compare the size of PileCounts as well.
    void ExpectNoCardInTwoPiles(const std::string& step) {
        for (const auto& [card, count] : PileCounts()) EXPECT_EQ(count, 1) << step;
    }
};

// The discard pile's observers are paused while its view plays the move; a wait that is cancelled
// (the battle ends) must not leave them paused.
TEST_F(CardMoveTest, TheDiscardPileResumesItsObserversAlsoWhenTheMoveIsCancelled) {
    // The 1.0f keeps the move running after ExecuteAsync returns; otherwise the Pause state below
    // could not be seen from here.
    RegisterCardActions(1.0f);
    auto& toCemetery = Action<CardToCemeteryAction>();
    auto card = MakeCard("c0001");

    auto done = toCemetery.ExecuteAsync(card);
    EXPECT_EQ(context->Cemetery().CurrentObservationState(), State::Pause);
    ASSERT_TRUE(Finish(done));
    EXPECT_TRUE(done.Result());
    EXPECT_EQ(context->Cemetery().CurrentObservationState(), State::Update);

    auto other = MakeCard("c0002");
    auto cancelled = toCemetery.ExecuteAsync(other);
    EXPECT_EQ(context->Cemetery().CurrentObservationState(), State::Pause);
    // Three frames leave the move unfinished, so the cancel meets a task that is still waiting;
    // one more frame lets the task notice it and end.
    app.StepFrames(3);
    scene.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(cancelled.IsDone());
    EXPECT_EQ(cancelled.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(context->Cemetery().CurrentObservationState(), State::Update);
    // Cancelling the wait does not take the move back: the card is in the discard pile although
    // its task ended as Canceled.
    EXPECT_TRUE(context->Cemetery().Contains(*other));
    // The view still plays the move out and gives its handle back.
    app.StepFrames(61);
    EXPECT_EQ(views->PendingCount(), 0);
    // The pool is reached through a singleton, so a handle kept busy here would also upset the
    // same check in another test of this process.
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

// A view that shows a move at once ends it on the call. Once the battle is over the move still ends
// cancelled, as its wait would, with the discard pile resumed and the handle back in the pool.
TEST_F(CardMoveTest, AMoveShownAtOnceEndsOnTheCallUnlessTheBattleIsOver) {
    // With no argument the moves end inside the call, which is why IsDone is asserted below
    // without stepping a frame.
    RegisterCardActions();
    auto& toCemetery = Action<CardToCemeteryAction>();
    auto& discard = Action<CardDiscardAction>();

    auto moved = toCemetery.ExecuteAsync(MakeCard("c0001"));
    ASSERT_TRUE(moved.IsDone());
    EXPECT_TRUE(moved.Result());
    EXPECT_EQ(context->Cemetery().CurrentObservationState(), State::Update);
    auto discarded = discard.ExecuteAsync(DiscardType::CardAbility, MakeCard("c0002"));
    ASSERT_TRUE(discarded.IsDone());
    EXPECT_EQ(discarded.Status(), Engine::TaskStatus::Succeeded);
    EXPECT_EQ(discard.TotalCardDiscardCountRP().Value(), 1);

    // The moves started from here on meet a scene that is already cancelled, and they differ in
    // what they leave behind: the move to the discard pile still places its card, the discard is
    // not counted, and the exclusion changes no pile.
    scene.Cancel();
    auto late = MakeCard("c0003");
    auto lateMove = toCemetery.ExecuteAsync(late);
    auto lateDiscard = discard.ExecuteAsync(DiscardType::CardAbility, MakeCard("c0001"));
    auto kept = MakeCard("c0002");
    context->Hand().Add(kept);
    auto lateExclude = Action<CardToExcludeAction>().ExecuteAsync(kept);
    app.StepFrames(1);
    // The move to the discard pile is checked apart from these two because its task carries a bool
    // result and so has another type; the braced list needs one common type.
    for (auto* task : {&lateDiscard, &lateExclude}) {
        ASSERT_TRUE(task->IsDone());
        EXPECT_EQ(task->Status(), Engine::TaskStatus::Canceled);
    }
    ASSERT_TRUE(lateMove.IsDone());
    EXPECT_EQ(lateMove.Status(), Engine::TaskStatus::Canceled);
    EXPECT_TRUE(context->Cemetery().Contains(*late));
    EXPECT_EQ(context->Cemetery().CurrentObservationState(), State::Update);
    // Still the 1 from the discard made before the cancel.
    EXPECT_EQ(discard.TotalCardDiscardCountRP().Value(), 1);
    EXPECT_TRUE(context->Hand().Contains(*kept));
    EXPECT_FALSE(context->Exclude().Contains(*kept));
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(CardMoveTest, TheDiscardCountsOnlyAbilityDiscardsAfterItsSubscribersHaveSeenTheOldCounts) {
    RegisterCardActions();
    auto& discard = Action<CardDiscardAction>();
    std::vector<std::pair<DiscardType, int>> seen;
    // The subscriber reads the total during the notification, so what it stores is the value
    // before the current discard is counted.
    auto sub = discard.OnDiscardAsObservable().Subscribe(
        [&](DiscardType type) { seen.emplace_back(type, discard.TotalCardDiscardCountRP().Value()); });

    auto a = MakeCard("c0001");
    auto b = MakeCard("c0002");
    auto fixed = MakeCard("c0003");
    fixed->IsFixedExclude = true;
    // A card that still lies in the deck is no valid discard: the call finishes but neither
    // notifies nor counts.
    auto inDeck = Fill(context->Deck(), 1)[0];

    for (auto [type, card] : std::vector<std::pair<DiscardType, BattleCardPtr>>{
             {DiscardType::CardAbility, a}, {DiscardType::TurnEnd, b}, {DiscardType::CardAbility, fixed},
             {DiscardType::CardAbility, inDeck}, {DiscardType::CardAbility, a}}) {
        auto task = discard.ExecuteAsync(type, card);
        ASSERT_TRUE(Finish(task));
    }
    // Five calls give two events. The first discard of a sees the total 0 and raises it to 1; b at
    // the turn end sees 1 and leaves it there. The fixed card, the deck card and the second
    // discard of a send nothing.
    EXPECT_EQ(seen, (std::vector<std::pair<DiscardType, int>>{{DiscardType::CardAbility, 0}, {DiscardType::TurnEnd, 1}}));
    EXPECT_EQ(discard.TotalCardDiscardCountRP().Value(), 1);
    EXPECT_EQ(discard.TurnCardDiscardCountRP().Value(), 1);
    // b was discarded after a, yet a stays the latest: a turn-end discard does not replace it,
    // although b does go to the pile.
    EXPECT_EQ(discard.LatestDumpCard(), a);
    EXPECT_EQ(Ids(context->Cemetery()), (std::vector<std::string>{"c0001", "c0002"}));

    context->ResetTurnDataAll();
    EXPECT_EQ(discard.TurnCardDiscardCountRP().Value(), 0);
    EXPECT_EQ(discard.TotalCardDiscardCountRP().Value(), 1);
}

TEST_F(CardMoveTest, AnExcludedCardIsCountedOnceAndNeverReachesTheDiscardPile) {
    RegisterCardActions();
    auto& exclude = Action<CardToExcludeAction>();
    int moves = 0;
    auto sub = exclude.OnCardToExcludeAsObservable().Subscribe([&](const CardHandOffEvent&) { ++moves; });
    // Cards in the deck keep the refill out of this test, since an exclusion with an empty deck
    // would pull the discard pile back in.
    Fill(context->Deck(), 3);
    auto card = Fill(context->Hand(), 1)[0];
    EXPECT_FALSE(exclude.IsExcludeCard());

    // The second pass excludes a card that is already excluded. It must still finish, but adds no
    // event and no count.
    for (int i = 0; i < 2; ++i) {
        auto task = exclude.ExecuteAsync(card);
        ASSERT_TRUE(Finish(task));
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(exclude.ExcludeCountRP().Value(), 1);
    EXPECT_TRUE(exclude.IsExcludeCard());
    EXPECT_EQ(context->Hand().Count(), 0);
    EXPECT_TRUE(context->Exclude().Contains(*card));

    // An ability that discards the card after it excluded itself finds it fixed.
    auto discard = Action<CardDiscardAction>().ExecuteAsync(DiscardType::CardAbility, card);
    ASSERT_TRUE(Finish(discard));
    EXPECT_EQ(context->Cemetery().Count(), 0);
    EXPECT_EQ(Action<CardDiscardAction>().TotalCardDiscardCountRP().Value(), 0);
    ExpectNoCardInTwoPiles("after the discard of an excluded card");
}

TEST_F(CardMoveTest, OnlyAnExclusionOrAnAssignmentRefillsAnEmptyDeck) {
    RegisterCardActions();
    struct Move {
        const char* name;
        bool refills;
    };
    // Each row starts with an empty deck, two cards in the discard pile and one in the hand, so a
    // refill shows as exactly two cards in the deck.
    for (Move move : {Move{"exclude", true}, Move{"assignment", true}, Move{"discard", false}, Move{"deck", false}}) {
        context->Deck().Clear();
        context->Cemetery().Clear();
        context->Hand().Clear();
        Fill(context->Cemetery(), 2);
        auto card = Fill(context->Hand(), 1)[0];
        // A finished task serves as the starting value only so that the branches have something to
        // assign to; each of the four replaces it.
        Engine::Task<> task = Engine::Task<>::Completed();
        const std::string name = move.name;
        if (name == "exclude") {
            task = Action<CardToExcludeAction>().ExecuteAsync(card);
        } else if (name == "assignment") {
            // The exclusion takes the card out of the hand itself. For the other three moves the
            // test does it first, as their callers do, so that the card is not in two piles
            // afterwards.
            context->Hand().Remove(card);
            task = Action<CardToAssignmentAction>().ExecuteAsync(card);
        } else if (name == "discard") {
            context->Hand().Remove(card);
            task = Action<CardDiscardAction>().ExecuteAsync(DiscardType::CardAbility, card);
        } else {
            context->Hand().Remove(card);
            task = Action<CardToDeckAction>().ExecuteAsync(card, CardToDeckAction::CardPosition::Top);
        }
        ASSERT_TRUE(Finish(task)) << name;
        // A refill brings both discarded cards back, giving 2. Without one, the deck holds just
        // the card put there, 1, or nothing after a discard.
        const int expectedDeck = move.refills ? 2 : (name == "deck" ? 1 : 0);
        EXPECT_EQ(context->Deck().Count(), expectedDeck) << name;
        ExpectNoCardInTwoPiles(name);
    }
}

TEST_F(CardMoveTest, ACardPutOnTopOfTheDeckIsDrawnNext) {
    RegisterCardActions();
    Fill(context->Deck(), 4);
    auto card = MakeCard("cost3");
    // The flag is set beforehand to show that the move to the deck clears it.
    card->IsFixedDeckMove = true;
    auto put = Action<CardToDeckAction>().ExecuteAsync(card, CardToDeckAction::CardPosition::Top);
    ASSERT_TRUE(Finish(put));
    EXPECT_FALSE(card->IsFixedDeckMove);
    auto draw = Action<CardDrawAction>().DrawTask(CardDrawAction::DrawType::Ability, scene.Token());
    ASSERT_TRUE(Finish(draw));
    // The hand was empty, so index 0 is the first card drawn; with four others in the deck, a draw
    // from another position would give a different card.
    EXPECT_EQ(context->Hand()[0], card);
}

TEST_F(CardMoveTest, ADestroyedCardLeavesItsPileAndTheCountsArePublished) {
    RegisterCardActions();
    auto& destroy = Action<CardDestroyAction>();
    std::vector<int> deckCounts, discardCounts;
    std::vector<BattleCardPtr> destroyed;
    auto s1 = destroy.OnUpdateDeckCountAsObservable().Subscribe([&](int n) { deckCounts.push_back(n); });
    auto s2 = destroy.OnUpdateCemeteryCountAsObservable().Subscribe([&](int n) { discardCounts.push_back(n); });
    auto s3 = destroy.OnCardDestroyAsObservable().Subscribe([&](const BattleCardPtr& c) { destroyed.push_back(c); });
    auto deck = Fill(context->Deck(), 3);
    auto hand = Fill(context->Hand(), 2);
    auto discard = Fill(context->Cemetery(), 2);
    // The vectors returned by Fill still hold the destroyed cards, so their addresses stay valid
    // as keys for the lookups below.
    destroy.DestroyToDeck(deck[1]);
    destroy.DestroyToHand(hand[0]);
    destroy.DestroyToCementery(discard[0]);
    EXPECT_EQ(deckCounts, std::vector<int>{2});
    EXPECT_EQ(discardCounts, std::vector<int>{1});
    // Only the hand card is announced by this event. Cards destroyed in the deck or the discard
    // pile show up through the new counts instead, 3 - 1 = 2 and 2 - 1 = 1.
    EXPECT_EQ(destroyed, std::vector<BattleCardPtr>{hand[0]});
    EXPECT_EQ(PileCounts().count(deck[1].get()) + PileCounts().count(hand[0].get()) +
                  PileCounts().count(discard[0].get()),
              0u);
}

TEST_F(CardMoveTest, AssignmentCardsMoveToTheUsedPileAtOnce) {
    RegisterCardActions(0.1f);
    auto card = MakeCard("c0001");
    auto task = Action<CardToAssignmentAction>().ExecuteAsync(card);
    EXPECT_EQ(context->Assignment().Count(), 0) << "the card arrives only when its view has played";
    ASSERT_TRUE(Finish(task));
    EXPECT_TRUE(context->Assignment().Contains(*card));
    // This step is a plain call without a task, so both piles can be checked right after it.
    Action<AssignmentToUsedAssignmentAction>().Execute(card);
    EXPECT_EQ(context->Assignment().Count(), 0);
    EXPECT_TRUE(context->UsedAssignment().Contains(*card));
}

// A turn of every kind of move, callers doing their part as the turn end and the abilities do: no card
// ever sits in two piles, and none is lost.
TEST_F(CardMoveTest, ACardIsNeverInTwoPilesThroughATurnOfMoves) {
    RegisterCardActions();
    Fill(context->Deck(), 12);
    const std::size_t total = 12;
    // A failed ASSERT inside the lambda leaves only the lambda, not the test; the step text tells
    // which move went wrong.
    auto run = [&](Engine::Task<> task, const std::string& step) {
        ASSERT_TRUE(Finish(task)) << step;
        ExpectNoCardInTwoPiles(step);
    };
    run(Action<CardDrawMultiAction>().DrawTask(5, 0.1f, CardDrawAction::DrawType::System, scene.Token()), "draw 5");
    run(Action<CardToExcludeAction>().ExecuteAsync(context->Hand()[0]), "exclude");
    {
        auto used = context->Hand()[0];
        context->Hand().Remove(used);
        run(Action<CardToAssignmentAction>().ExecuteAsync(used), "assignment");
        Action<AssignmentToUsedAssignmentAction>().Execute(used);
        ExpectNoCardInTwoPiles("used assignment");
    }
    {
        auto top = context->Hand()[0];
        context->Hand().Remove(top);
        run(Action<CardToDeckAction>().ExecuteAsync(top, CardToDeckAction::CardPosition::Top), "to deck");
    }
    // The turn end: every hand card to the discard pile, then the hand cleared.
    std::vector<BattleCardPtr> hand(context->Hand().begin(), context->Hand().end());
    // The loop walks a copy of the hand, so changes to the pile cannot disturb it. The piles are
    // not checked inside it, because a card may be in both the hand and the discard pile until the
    // hand is cleared.
    for (const auto& card : hand) {
        auto task = Action<CardDiscardAction>().ExecuteAsync(DiscardType::TurnEnd, card);
        ASSERT_TRUE(Finish(task));
    }
    context->Hand().Clear();
    ExpectNoCardInTwoPiles("turn end");
    run(Action<CardDrawMultiAction>().DrawTask(10, 0.1f, CardDrawAction::DrawType::System, scene.Token()),
        "draw through a refill");
    // One of the 12 cards is excluded and one lies in the used assignment pile. The other 10 must
    // be in the deck or the hand, which also means that the refill emptied the discard pile.
    EXPECT_EQ(context->Deck().Count() + context->Hand().Count(), 10);
    EXPECT_EQ(PileCounts().size(), total);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
