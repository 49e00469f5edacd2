/*
 * Drives the card-drawing actions frame by frame and checks the piles, the published events and
 * the timing. Starting a task runs it up to its first wait, so the first card of a draw is in the
 * hand before a frame has passed; stepping the app then carries the task on. Cards are put into
 * the piles first, and subscriptions are made before the task starts so that no event is missed.
 * The last test leaves the tasks aside and pins the order that a seeded shuffle produces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CardFlowSupport.h"
#include "battle/flow/BattleStreams.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectClasses.h"

namespace Zelt::App::Battle::Testing {
namespace {

using DrawType = CardDrawAction::DrawType;

// Adds to the card-flow fixture a frame counter and the multi-draw with the player turn's own
// delay and draw type.
class CardDrawTest : public CardFlowTest {
protected:
    // Frames until the task ends, stepping one at a time; -1 when it runs past maxFrames.
    template <class TTask>
    int FramesUntilDone(TTask& task, int maxFrames = 600) {
        // The task is tested before the step, so one that is already finished returns 0 and no
        // frame passes.
        for (int frames = 0; frames <= maxFrames; ++frames) {
            if (task.IsDone()) return frames;
            app.StepFrames(1);
        }
        return -1;
    }
    Engine::Task<> DrawMany(int count) {
        // The draw hangs on the scene's token, so scene.Cancel() ends it.
        return Action<CardDrawMultiAction>().DrawTask(count, BattleParameter::k_playerTurnDrawDelay, DrawType::System,
                                                      scene.Token());
    }
};

// One row: the draws asked for, then the hand size and the number of hand-full notices expected.
struct FirstHandCase {
    int draws;
    int handAfter;
    int notices;
};

class FirstHandDrawTest : public CardDrawTest, public ::testing::WithParamInterface<FirstHandCase> {};

// The turn's draws into an empty hand: one card per draw up to the limit of ten, a hand-full notice
// for each draw past it, and every draw followed by its pause.
TEST_P(FirstHandDrawTest, DrawsUpToTheHandLimitWithAPauseAfterEveryDraw) {
    const FirstHandCase c = GetParam();
    RegisterCardActions();
    auto deck = Fill(context->Deck(), 15);
    std::vector<std::pair<std::string, DrawType>> published;
    // The event fires while the draw is running, so the subscription has to exist before DrawMany
    // is called.
    auto sub = Action<CardDrawAction>().OnCardDrawAsObservable().Subscribe([&](const CardDrawAction::DrawEvent& e) {
        published.emplace_back(std::get<0>(e)->CardData()->CardID(), std::get<2>(e));
    });

    auto task = DrawMany(c.draws);
    const int frames = FramesUntilDone(task);
    // A negative count means the task did not end within the frame limit; the bounds below would
    // be meaningless then.
    ASSERT_GE(frames, 0);
    // 0.1 s at 60 frames a second: six frames, seven when the sum of frame times falls just short.
    EXPECT_GE(frames, c.draws * 6);
    // Seven frames a pause and one to spare: 12 draws must take between 72 and 85 frames. Refused
    // draws pause too, so the bounds use the draws asked for and not the cards gained.
    EXPECT_LE(frames, c.draws * 7 + 1);

    EXPECT_EQ(context->Hand().Count(), c.handAfter);
    // A refused draw leaves its card in the deck: 12 draws from 15 cards put 10 in the hand and
    // leave 5, with 2 notices.
    EXPECT_EQ(context->Deck().Count(), 15 - c.handAfter);
    EXPECT_EQ(HandMaxNotices(), c.notices);
    // Drawn from the top down, each published with its type as it enters the hand.
    ASSERT_EQ(published.size(), static_cast<std::size_t>(c.handAfter));
    for (int i = 0; i < c.handAfter; ++i) {
        // The deck is drawn from its end, so the first card in the hand is deck[14], the next
        // deck[13], and so on.
        EXPECT_EQ(context->Hand()[i], deck[static_cast<std::size_t>(14 - i)]);
        EXPECT_EQ(published[static_cast<std::size_t>(i)].second, DrawType::System);
    }
    // Nothing may be left over once the task is done: no view still waiting and no pooled task
    // handler still held.
    EXPECT_EQ(views->PendingCount(), 0);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Counts, FirstHandDrawTest,
                         ::testing::Values(FirstHandCase{0, 0, 0}, FirstHandCase{3, 3, 0}, FirstHandCase{7, 7, 0},
                                           FirstHandCase{12, 10, 2}));

TEST_F(CardDrawTest, ANineCardHandTakesOneOfThreeDrawsAndShowsTwoNoticesAfterAllThreePauses) {
    RegisterCardActions();
    Fill(context->Hand(), 9);
    Fill(context->Deck(), 5);
    auto task = DrawMany(3);
    const int frames = FramesUntilDone(task);
    // The first draw fills the tenth place and the other two are refused, yet all three pause: 3 x
    // 6 = 18 frames at least.
    EXPECT_GE(frames, 18);
    EXPECT_EQ(context->Hand().Count(), 10);
    EXPECT_EQ(context->Deck().Count(), 4);
    EXPECT_EQ(HandMaxNotices(), 2);
}

// The starting piles and the lock, followed by the state expected after a single draw.
struct RefillCase {
    const char* name;
    int discard;
    int hand;
    bool locked;
    int deckAfter;
    int handAfter;
    int discardAfter;
    int moved;  // cards on the move stream
    int notices;
};

class CardRefillTest : public CardDrawTest, public ::testing::WithParamInterface<RefillCase> {};

// One draw from an empty deck: the discard pile comes back shuffled unless the piles are empty or the
// draw is locked; the hand limit is tested only after the refill.
TEST_P(CardRefillTest, OneDrawFromAnEmptyDeck) {
    const RefillCase c = GetParam();
    RegisterCardActions();
    auto discarded = Fill(context->Cemetery(), c.discard);
    Fill(context->Hand(), c.hand, 11);
    // The lock is set before the draw, which then neither refills the deck nor gives a notice.
    Action<CardDrawAction>().IsLock = c.locked;
    std::vector<std::string> order;
    std::vector<BattleCardPtr> moved;
    auto shuffles = context->Deck().OnShuffleAsObservable().Subscribe([&](BattleCardList::ShuffleTiming timing) {
        EXPECT_EQ(timing, BattleCardList::ShuffleTiming::CardReplenish);
        order.push_back("shuffle");
    });
    auto moves = Action<CardReplenishAction>().OnMoveAsObservable().Subscribe(
        [&](const CardReplenishAction::MoveEvent& e) {
            order.push_back("move");
            moved = std::get<0>(e);
        });

    auto task = Action<CardDrawAction>().DrawTask(DrawType::Ability, scene.Token());
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(context->Deck().Count(), c.deckAfter);
    EXPECT_EQ(context->Hand().Count(), c.handAfter);
    EXPECT_EQ(context->Cemetery().Count(), c.discardAfter);
    EXPECT_EQ(HandMaxNotices(), c.notices);
    EXPECT_EQ(static_cast<int>(moved.size()), c.moved);
    if (c.moved > 0) {
        // The event lists the cards as they lay in the discard pile, although the deck has been
        // shuffled by then.
        EXPECT_EQ(moved, discarded);  // in the discard pile's order
        // The shuffle is signalled before the move, so a listener to the move finds the deck
        // already in its new order.
        EXPECT_EQ(order, (std::vector<std::string>{"shuffle", "move"}));
    } else {
        EXPECT_TRUE(order.empty());
    }
}

// With four discarded, all four return and one is drawn, which leaves three. A full hand gets its
// notice only if there is a card to draw: with both piles empty there is none, while with two
// discarded the refill happens first and both cards stay in the deck.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardRefillTest,
    ::testing::Values(RefillCase{"FourDiscarded", 4, 0, false, 3, 1, 0, 4, 0},
                      RefillCase{"BothEmptyAndHandFull", 0, 10, false, 0, 10, 0, 0, 0},
                      RefillCase{"TwoDiscardedAndHandFull", 2, 10, false, 2, 10, 0, 2, 1},
                      RefillCase{"Locked", 3, 0, true, 0, 0, 3, 0, 0}),
    [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

TEST_F(CardDrawTest, TheDrawTakesTheLastCardAndRemembersItForItsCallerThisTurn) {
    RegisterCardActions();
    auto a = MakeCard("c0001");  // Attack
    auto b = MakeCard("c0002");  // Spell
    context->Deck().Add(a);
    // Added last, so drawn first: the Spell comes before the Attack card.
    context->Deck().Add(b);
    auto& draw = Action<CardDrawAction>();
    auto first = draw.DrawTask("caller", DrawType::Ability, scene.Token());
    ASSERT_TRUE(Finish(first));
    EXPECT_EQ(context->Hand()[0], b);
    // The memory is kept per caller key, so "other" finds nothing although a Spell was just drawn.
    EXPECT_TRUE(draw.MatchDrawCardCategory("caller", Mst::Class::Card::CardCategory::Spell));
    EXPECT_FALSE(draw.MatchDrawCardCategory("caller", Mst::Class::Card::CardCategory::Attack));
    EXPECT_FALSE(draw.MatchDrawCardCategory("other", Mst::Class::Card::CardCategory::Spell));

    auto second = draw.DrawTask("caller", DrawType::Ability, scene.Token());
    ASSERT_TRUE(Finish(second));
    EXPECT_TRUE(draw.MatchDrawCardCategory("caller", Mst::Class::Card::CardCategory::Attack));
    // The memory lasts for the turn; resetting the turn data clears it.
    context->ResetTurnDataAll();
    EXPECT_FALSE(draw.MatchDrawCardCategory("caller", Mst::Class::Card::CardCategory::Attack));
}

TEST_F(CardDrawTest, ADrawIsRememberedOnlyOnceItsViewHasPlayed) {
    RegisterCardActions(0.2f);
    Fill(context->Deck(), 2);
    auto& draw = Action<CardDrawAction>();
    auto task = draw.DrawTask("caller", DrawType::Ability, scene.Token());
    // The card enters the hand as soon as the task starts, but the category is stored after the
    // view. Code that asks about the drawn card must therefore await the task first.
    EXPECT_EQ(context->Hand().Count(), 1);
    EXPECT_FALSE(draw.MatchDrawCardCategory("caller", Mst::Class::Card::CardCategory::Spell));
    ASSERT_TRUE(Finish(task));
    EXPECT_TRUE(draw.MatchDrawCardCategory("caller", Mst::Class::Card::CardCategory::Spell));
}

TEST_F(CardDrawTest, UnderConfusionADrawnCardCostsZeroToThreeUntilTheConfusionGoes) {
    RegisterCardActions();
    Mst::Class::Buff::Fields f{};
    f.ID = "confusion";
    f.Type = Mst::Class::Buff::BuffType::Confusion;
    f.EffectValue = "1";
    f.Option = Mst::Class::Buff::BuffDebuffOption::InValid;
    // The confusion goes on the partner before the draws, since the cost shift is applied as a
    // card is drawn.
    auto add = context->Partner()->AddStatusAffectTask(std::make_shared<const Mst::Class::Buff>(std::move(f)),
                                                       &TokenOperator::EmptyToken::Instance(), nullptr,
                                                       StatusAffectedOption::None);
    ASSERT_TRUE(Finish(add));
    ASSERT_TRUE(context->Partner()->StatusAffect().HasAffect(StatusAffects::BuffType::Confusion));

    for (int i = 0; i < 6; ++i) context->Deck().Add(MakeCard("cost3"));
    auto task = DrawMany(6);
    ASSERT_TRUE(Finish(task));
    // A shifted cost may happen to be 3 again, so the test asks for at least one changed card
    // among the six and not for all of them.
    bool anyShifted = false;
    for (const auto& card : context->Hand()) {
        EXPECT_GE(card->Cost(), 0);
        EXPECT_LE(card->Cost(), 3);
        anyShifted = anyShifted || card->Cost() != 3;
    }
    EXPECT_TRUE(anyShifted) << "six draws from the seeded generator";
    // A change made meanwhile stays when the shift is taken back.
    context->Hand()[0]->ChangeCost(1);
    context->Partner()->Container()->Remove(StatusAffects::BuffType::Confusion);
    // The shift is undone as a difference and not by restoring the old cost. A card drawn at 1 was
    // shifted by -2; the change made meanwhile takes it to 2, and giving back the 2 leaves 4,
    // which is the printed 3 plus that change.
    EXPECT_EQ(context->Hand()[0]->Cost(), 4);
    for (int i = 1; i < context->Hand().Count(); ++i) EXPECT_EQ(context->Hand()[i]->Cost(), 3);
}

TEST_F(CardDrawTest, ACancelledMultiDrawStopsBeforeItsNextDraw) {
    RegisterCardActions();
    Fill(context->Deck(), 8);
    auto task = DrawMany(5);
    // The first draw happens inside the call, before a frame has passed.
    EXPECT_EQ(context->Hand().Count(), 1);
    // Eight frames are past the first pause of six or seven and short of the second, so exactly
    // one more card arrives.
    app.StepFrames(8);
    EXPECT_EQ(context->Hand().Count(), 2);
    scene.Cancel();
    // Long enough for the three remaining draws, had the task gone on.
    app.StepFrames(30);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(context->Hand().Count(), 2);
}

TEST_F(CardDrawTest, ASearchMovesItsCardAfterTheViewAndIgnoresTheHandLimit) {
    RegisterCardActions(0.1f);
    Fill(context->Hand(), 10);
    auto deck = Fill(context->Deck(), 3);
    auto task = Action<DeckToHandAction>().ExecuteAsync(deck[0]);
    // Unlike a draw, the search leaves the card in the deck until its view has played, so neither
    // pile has changed yet.
    EXPECT_TRUE(context->Deck().Contains(*deck[0]));
    EXPECT_EQ(context->Hand().Count(), 10);
    ASSERT_TRUE(Finish(task));
    EXPECT_FALSE(context->Deck().Contains(*deck[0]));
    // The eleventh card goes in with no notice, because the limit of ten is not applied on this
    // path.
    EXPECT_EQ(context->Hand().Count(), 11);
    EXPECT_EQ(context->Hand()[10], deck[0]);
    EXPECT_EQ(HandMaxNotices(), 0);
}

// An alias fixture, so that the stream test is reported under a suite name of its own.
class BattleStreamsTest : public CardFlowTest {};

// A seeded battle deals in one pinned order: a change to the shuffle or to the streams' seeding shows
// here first. The discards' stream is the purpose's own: drawing from it leaves the deal unchanged.
TEST_F(BattleStreamsTest, ASeededShuffleDealsInItsPinnedOrderWhateverTheOtherPurposesDraw) {
    RegisterCardActions();
    const struct {
        int seed;
        std::vector<std::string> order;
    } rows[] = {
        {11, {"c0005", "c0004", "c0003", "c0001", "c0002", "c0007", "c0006", "c0008"}},
        {12, {"c0004", "c0008", "c0001", "c0006", "c0002", "c0005", "c0007", "c0003"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("seed " + std::to_string(row.seed));
        // Each seed is dealt twice, without and with draws from the other streams; both deals must
        // match the same row.
        for (bool drawOthers : {false, true}) {
            // The streams are built anew for each deal, otherwise the second would carry on from
            // the state the first left behind.
            BattleStreams streams(row.seed);
            if (drawOthers) {
                for (auto stream : {BattleStream::Discards, BattleStream::MadeCards, BattleStream::EnemyAi})
                    (void)streams[stream].Range(0, 100);
            }
            // A shuffle's result depends on the order it starts from, so the deck is emptied and
            // filled the same way each time.
            context->Deck().Clear();
            Fill(context->Deck(), 8);
            context->Deck().Shuffle(BattleCardList::ShuffleTiming::CardReplenish, streams[BattleStream::Shuffles]);
            EXPECT_EQ(Ids(context->Deck()), row.order);
        }
    }
    // Two sets from one seed are compared on their first value. The range is wide, so equal values
    // would point to a shared state and not to chance.
    EXPECT_NE(BattleStreams(11)[BattleStream::Shuffles].Range(0, 1 << 30),
              BattleStreams(11)[BattleStream::Discards].Range(0, 1 << 30))
        << "each purpose starts from a state of its own";
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
