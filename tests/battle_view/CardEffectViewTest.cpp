/*
 * Checks the timing and clean-up of cards made during a battle. A made card waits on a move timer,
 * leaves with the move sound, and is carried by a pooled trail to the deck or cemetery, after
 * which its handler completes; a card made into the hand skips the flight. The fixture's sound
 * subscription fills `leaves` with the departure times, which the tests compare with `madeAt`.
 * Idle counts of faces, trails and timers are compared before and after, so an object that is not
 * returned shows up as a difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CardEffectTestSupport.h"
#include "engine/scene/Lifecycle.h"

namespace Zelt::App::Battle::View {
namespace {

using Testing::CountNodes;
using MoveTimerPool = CardMakeActionView::MoveTimerPool;
using CardEffectViewTest = Testing::CardEffectViewFixture;

// Times are read between frames, so the checks below allow an error of two or three of these.
constexpr double k_frame = 1.0 / 60.0;

TEST_F(CardEffectViewTest, OneMadeCardWaitsHalfASecondThenFliesToItsPileWithTheMoveSound) {
    ASSERT_TRUE(loaded);
    const std::size_t idle = spawner->IdleCount();
    Made made = MakeCard(ToMovePointType::Deck);
    EXPECT_EQ(spawner->IdleCount() + 1, idle) << "the face is rented at once";
    ASSERT_EQ(views->Make()->MoveTimers().size(), 1u);
    ASSERT_TRUE(app.StepUntil([&] { return !leaves.empty(); }, 120));
    EXPECT_NEAR(leaves[0] - made.madeAt, 0.5, 2 * k_frame);
    EXPECT_FALSE(made.handler->IsCompleted()) << "the step waits for the flight";
    ASSERT_TRUE(app.StepUntil([&] { return made.handler->IsCompleted(); }, 120));
    // The hand-over to the effect, then the trail's half-second flight.
    EXPECT_NEAR(Engine::Time::Time() - leaves[0], CardView::k_toEffectSeconds + 0.5, 3 * k_frame);
    EXPECT_EQ(spawner->IdleCount(), idle) << "the face went back to the pool";
    EXPECT_TRUE(views->Make()->MoveTimers().empty());
    Release(made.handler);
}

// The cards arrive at about 0, 0.1 and 0.2 s, and each arrival restarts the wait of the whole
// burst. The departures are therefore expected near 0.2 + 0.5 = 0.7 s, then 0.85 s and 1.0 s,
// counted from the first arrival.
TEST_F(CardEffectViewTest, ABurstOfMadeCardsLeavesHalfASecondAfterTheLastArrivalOneAfterAnother) {
    ASSERT_TRUE(loaded);
    std::vector<Made> made;
    made.push_back(MakeCard(ToMovePointType::Cemetery));
    app.StepFrames(6);  // 0.1 s
    made.push_back(MakeCard(ToMovePointType::Cemetery));
    app.StepFrames(6);
    made.push_back(MakeCard(ToMovePointType::Deck));
    const double lastArrival = made.back().madeAt;
    // Each later card waits 0.15 s longer than the one before.
    EXPECT_FLOAT_EQ(views->Make()->MoveTimers()[2]->MoveStartTime(), 0.8f);
    ASSERT_TRUE(app.StepUntil([&] { return leaves.size() == 3; }, 200));
    EXPECT_NEAR(leaves[0] - lastArrival, 0.5, 2 * k_frame) << "the last arrival held the first one back";
    EXPECT_NEAR(leaves[1] - lastArrival, 0.65, 2 * k_frame);
    EXPECT_NEAR(leaves[2] - lastArrival, 0.8, 2 * k_frame);
    // The third card leaves last, so once it has landed the other two must have completed as well.
    ASSERT_TRUE(app.StepUntil([&] { return made[2].handler->IsCompleted(); }, 120));
    for (auto& m : made) {
        EXPECT_TRUE(m.handler->IsCompleted());
        Release(m.handler);
    }
}

TEST_F(CardEffectViewTest, ACardMadeIntoTheHandJoinsTheFanWithoutAFlightOrSound) {
    ASSERT_TRUE(loaded);
    Made made = MakeCard(ToMovePointType::Hand);
    ASSERT_TRUE(app.StepUntil([&] { return made.handler->IsCompleted(); }, 120));
    // The half-second wait is the whole delay here: the step ends with it, where a pile would add
    // the hand-over and the trail's flight.
    EXPECT_NEAR(Engine::Time::Time() - made.madeAt, 0.5, 2 * k_frame);
    EXPECT_TRUE(leaves.empty());
    EXPECT_EQ(hand->CardCount(), 1);
    EXPECT_EQ(views->Effect()->PendingTrailReturns(), 0);
    Release(made.handler);
}

TEST_F(CardEffectViewTest, ALandedTrailGoesBackToItsPoolTwoSecondsAfterLanding) {
    ASSERT_TRUE(loaded);
    auto* trails = views->Effect()->TrailSpawner();
    const std::size_t pooled = trails->PooledCount();
    EXPECT_EQ(pooled, 10u) << "the pool is filled when the view starts";
    Made made = MakeCard(ToMovePointType::Deck);
    ASSERT_TRUE(app.StepUntil([&] { return made.handler->IsCompleted(); }, 200));
    const double landed = Engine::Time::Time();
    EXPECT_EQ(views->Effect()->PendingTrailReturns(), 1);
    EXPECT_EQ(trails->PooledCount() + 1, pooled) << "the trail stays for its arrival";
    // The count reaches its old value only when the landed trail is back, so the frame that ends
    // this loop dates the return.
    ASSERT_TRUE(app.StepUntil([&] { return trails->PooledCount() == pooled; }, 200));
    EXPECT_NEAR(Engine::Time::Time() - landed, CardEffectView::k_trailReturnDelaySec, 2 * k_frame);
    EXPECT_EQ(views->Effect()->PendingTrailReturns(), 0);
    Release(made.handler);
}

TEST_F(CardEffectViewTest, AFailedCardLeavesNoTimerBehindToHoldBackTheNextOne) {
    ASSERT_TRUE(loaded);
    const std::size_t idle = spawner->IdleCount();
    Made failed = MakeCard(static_cast<ToMovePointType>(7));
    // Waits on the task, not the handler, so that the view's own clean-up after the failure has
    // run before the lists and pools are read.
    ASSERT_TRUE(app.StepUntil([&] { return failed.task.IsDone(); }, 120));
    EXPECT_TRUE(failed.handler->IsCompleted()) << "the model is not left waiting";
    EXPECT_TRUE(views->Make()->MoveTimers().empty()) << "the failed card's timer left the waiting list";
    EXPECT_EQ(spawner->IdleCount(), idle) << "the failed card's face went back to the pool";
    Release(failed.handler);

    Made next = MakeCard(ToMovePointType::Cemetery);
    // A timer left over from the failed card would make this one the second in line, with 0.5 +
    // 0.15 = 0.65 s instead of 0.5 s.
    EXPECT_FLOAT_EQ(views->Make()->MoveTimers().back()->MoveStartTime(), 0.5f);
    ASSERT_TRUE(app.StepUntil([&] { return !leaves.empty(); }, 120));
    EXPECT_NEAR(leaves[0] - next.madeAt, 0.5, 2 * k_frame);
    ASSERT_TRUE(app.StepUntil([&] { return next.handler->IsCompleted(); }, 120));
    Release(next.handler);
}

TEST_F(CardEffectViewTest, AViewDestroyedWhileCardsWaitEndsTheirWaitsAndShowsNothingMore) {
    ASSERT_TRUE(loaded);
    const int idleTimers = MoveTimerPool::IdleCount();
    Made made = MakeCard(ToMovePointType::Hand);
    // Six frames are 0.1 s, well inside the half-second wait, so the view is destroyed while the
    // card's timer is still running.
    app.StepFrames(6);
    ASSERT_FALSE(made.handler->IsCompleted());
    Engine::Destroy(*views->Make());
    app.StepFrames(1);
    EXPECT_TRUE(made.task.IsDone());
    EXPECT_TRUE(made.handler->IsCompleted()) << "the model is not left waiting";
    EXPECT_EQ(hand->CardCount(), 0) << "the card does not join the hand after its view went";
    // The timer pool is static and may hold timers from earlier tests. If it had some, one was
    // borrowed and returned, leaving the count as it was; if it was empty, the new timer ends up
    // in it, giving 1.
    EXPECT_EQ(MoveTimerPool::IdleCount(), std::max(idleTimers, 1));
    Release(made.handler);
}

TEST_F(CardEffectViewTest, TheViewsLeaveNoNodeOrPooledObjectBehind) {
    ASSERT_TRUE(loaded);
    const std::size_t cardsIdle = spawner->IdleCount();
    const std::size_t trailsIdle = views->Effect()->TrailSpawner()->PooledCount();
    std::vector<Made> made;
    // Two real piles and two values without a flight run together, so the normal and the failing
    // path are both held to the same clean-up.
    for (auto to : {ToMovePointType::Deck, ToMovePointType::Cemetery, ToMovePointType::Invalid,
                    static_cast<ToMovePointType>(9)})
        made.push_back(MakeCard(to));
    ASSERT_TRUE(app.StepUntil(
        [&] {
            for (auto& m : made)
                if (!m.task.IsDone()) return false;
            return true;
        },
        300));
    app.StepFrames(150);  // the trails' returns
    for (auto& m : made) Release(m.handler);
    EXPECT_EQ(spawner->IdleCount(), cardsIdle);
    EXPECT_EQ(views->Effect()->TrailSpawner()->PooledCount(), trailsIdle);
    EXPECT_TRUE(views->Make()->MoveTimers().empty());
    // Four cards waited at once, so at least four timers existed together; earlier tests may have
    // left more in the shared pool, hence no exact count.
    EXPECT_GE(MoveTimerPool::IdleCount(), 4) << "every timer went back to its pool";

    // Gone with their root, the views take every node they made.
    const int withViews = CountNodes(*canvas);
    // Makes sure the views did add nodes; without this the last comparison could pass with nothing
    // to remove.
    EXPECT_GT(withViews, nodesWithoutViews);
    Engine::Destroy(*views->Root());
    app.StepFrames(1);
    EXPECT_EQ(CountNodes(*canvas), nodesWithoutViews);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
