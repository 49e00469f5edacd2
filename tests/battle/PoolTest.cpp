/*
 * Checks two helpers of the battle flow: a pool that files returned objects by their own type and
 * hands the oldest out first, and a timer whose waits move on only through its updates. The pool
 * test works on one shared instance, so it expects that instance to hold none of its types at the
 * start. The timer test steps a frame after an update before it asks whether a wait is done.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/flow/helper/Pool.h"

namespace Zelt::App::Battle::Helper {
namespace {

class TimerPool final : public Pool<TimerPool> {};

class MoveTimer : public IPoolable<TimerPool> {
public:
    void BindOwner(TimerPool& owner) override { this->owner = &owner; }
    TimerPool* owner = nullptr;
};
class SlowMoveTimer final : public MoveTimer {};

TEST(Pool, ObjectsComeBackByTheirOwnTypeFirstInFirstOut) {
    TimerPool& pool = TimerPool::Instance();
    EXPECT_EQ(&pool, &TimerPool::Instance());
    std::unique_ptr<MoveTimer> rented;
    EXPECT_FALSE(pool.TryRentInstance(rented));
    EXPECT_EQ(rented, nullptr);

    auto first = std::make_unique<MoveTimer>();
    auto second = std::make_unique<MoveTimer>();
    MoveTimer* firstPtr = first.get();
    MoveTimer* secondPtr = second.get();
    pool.ReturnInstance(std::move(first));
    pool.ReturnInstance(std::move(second));
    // Filed under SlowMoveTimer and not under its base, so the MoveTimer count below stays at 2.
    pool.ReturnInstance(std::make_unique<SlowMoveTimer>());
    EXPECT_EQ(pool.RentCount<MoveTimer>(), 2);
    EXPECT_EQ(pool.RentCount<SlowMoveTimer>(), 1);

    ASSERT_TRUE(pool.TryRentInstance(rented));
    EXPECT_EQ(rented.get(), firstPtr);
    ASSERT_TRUE(pool.TryRentInstance(rented));
    EXPECT_EQ(rented.get(), secondPtr);
    EXPECT_FALSE(pool.TryRentInstance(rented));
    std::unique_ptr<SlowMoveTimer> slow;
    EXPECT_TRUE(pool.TryRentInstance(slow));
    EXPECT_EQ(pool.RentCount<SlowMoveTimer>(), 0);
}

}  // namespace
}  // namespace Zelt::App::Battle::Helper

#include "battle/flow/helper/ActionTimer.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::Helper {
namespace {

TEST(ActionTimer, AWaitNeedsUpdatesAndPausesHoldIt) {
    Engine::Test::TestApp app{{.seed = 7}};
    ActionTimer timer;
    EXPECT_EQ(timer.Rate(), 0.0f);
    Engine::CancellationTokenSource ct;
    auto zero = timer.Wait(ct.Token(), 0.0f);
    app.StepFrames(2);
    EXPECT_FALSE(zero.IsDone());  // not updated yet
    timer.Update(0.0f);
    app.StepFrames(1);
    EXPECT_TRUE(zero.IsDone());
    EXPECT_FALSE(timer.IsWait());

    auto wait = timer.Wait(ct.Token(), 1.0f);
    timer.Update(0.5f);
    EXPECT_EQ(timer.Rate(), 0.5f);
    timer.Pause(true);
    timer.Update(0.75f);
    app.StepFrames(1);
    EXPECT_FALSE(wait.IsDone());
    timer.Pause(false);
    // The 0.75 given during the pause was dropped, so this brings 0.5 to 1.25 of a 1 second wait,
    // and Rate stops at 1.0.
    timer.Update(0.75f);
    EXPECT_EQ(timer.Rate(), 1.0f);
    app.StepFrames(1);
    EXPECT_TRUE(wait.IsDone());
    EXPECT_EQ(timer.ElapsedSec(), 0.0);
}

}  // namespace
}  // namespace Zelt::App::Battle::Helper
