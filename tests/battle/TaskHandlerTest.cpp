/*
 * Follows a TaskHandler through its life: a step rents it from the pool and waits on it in a
 * coroutine, and once it is completed the waiter resumes on the next frame, or at once if
 * completion came first. A handler stays busy until its waiter is done with it, and after that the
 * pool can give it out again. The pool is shared by the whole process, so a test has to complete
 * what it rents and let the waiters run before it ends. The later tests hold TryFinish, which
 * skips the wait, to the same behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <vector>

#include "battle/flow/helper/TaskHandler.h"
#include "engine/task/Task.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::Helper {
namespace {

// The handler and the flag are references and are not copied into the coroutine, so both must
// outlive it. The flag is set only if the wait returns normally; a cancelled wait leaves it false.
Engine::Task<> WaitAndMark(TaskHandler& handler, Engine::CancellationToken ct, bool& resumed) {
    co_await handler.Wait(ct);
    resumed = true;
}

// A step that skips the wait when it would end at once.
Engine::Task<> FinishOrWaitAndMark(TaskHandler& handler, Engine::CancellationToken ct, bool& resumed) {
    // True means this step is finished with the handler, so Wait must not follow.
    if (!handler.TryFinish(ct)) co_await handler.Wait(ct);
    resumed = true;
}

class TaskHandlerTest : public ::testing::Test {
protected:
    TaskHandler& Rent() { return TaskHandlerPool::Rent(); }
    // Leaves nothing busy in the process-wide pool for the next test.
    void Finish(std::initializer_list<TaskHandler*> outstanding) {
        // Completion comes first, then one frame in which the waiters resume and release their
        // handlers; after that the busy count can be 0. An empty list just runs the frame and the
        // check.
        for (auto* handler : outstanding) handler->DoComplete();
        app.StepFrames(1);
        EXPECT_EQ(TaskHandlerPool::Instance().BusyCount(), 0u);
    }

    Engine::Test::TestApp app{{.seed = 7}};
    Engine::CancellationTokenSource scene;
};

TEST_F(TaskHandlerTest, RentedHandlersAreDistinctAndReusedOnlyAfterTheirWaiterResumed) {
    TaskHandler& first = Rent();
    TaskHandler& second = Rent();
    TaskHandler& third = Rent();
    EXPECT_NE(&first, &second);
    EXPECT_NE(&second, &third);
    EXPECT_NE(&first, &third);

    bool resumed[3] = {false, false, false};
    WaitAndMark(first, scene.Token(), resumed[0]).Forget();
    WaitAndMark(second, scene.Token(), resumed[1]).Forget();
    WaitAndMark(third, scene.Token(), resumed[2]).Forget();

    // Just the middle one is completed: IsCompleted is true at once, while its waiter needs the
    // frame and the other two stay suspended.
    second.DoComplete();
    EXPECT_TRUE(second.IsCompleted());
    app.StepFrames(1);
    EXPECT_TRUE(resumed[1]);
    EXPECT_FALSE(resumed[0]);
    EXPECT_FALSE(resumed[2]);

    // first and third are still waited on, so the pool gives back second, with its completed flag
    // cleared.
    TaskHandler& again = Rent();
    EXPECT_EQ(&again, &second);
    EXPECT_FALSE(again.IsCompleted());
    bool againResumed = false;
    WaitAndMark(again, scene.Token(), againResumed).Forget();
    Finish({&first, &third, &again});
    EXPECT_TRUE(resumed[0] && resumed[2] && againResumed);
}

// A view completes a handle, and before the waiter's next poll another step rents: it must get a
// different handler, or the first step never sees its completion.
TEST_F(TaskHandlerTest, ARentBetweenCompletionAndTheWaitersPollDoesNotStealTheHandler) {
    TaskHandler& handler = Rent();
    bool resumed = false;
    WaitAndMark(handler, scene.Token(), resumed).Forget();

    handler.DoComplete();
    // No frame has run, so the waiter has yet to see the completion and the handler still belongs
    // to it.
    TaskHandler& other = Rent();
    EXPECT_NE(&other, &handler);
    EXPECT_FALSE(other.IsCompleted());
    EXPECT_TRUE(handler.IsCompleted());

    app.StepFrames(1);
    EXPECT_TRUE(resumed);
    bool otherResumed = false;
    WaitAndMark(other, scene.Token(), otherResumed).Forget();
    Finish({&other});
}

TEST_F(TaskHandlerTest, AWaitThatFindsTheHandleCompletedContinuesAtOnce) {
    TaskHandler& handler = Rent();
    handler.DoComplete();
    bool resumed = false;
    // The wait does not suspend here: no frame is stepped, yet the flag is set and the handler is
    // free.
    WaitAndMark(handler, scene.Token(), resumed).Forget();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(handler.IsBusy());
}

TEST_F(TaskHandlerTest, AHandlerWhoseWaiterWasCancelledComesBackWhenTheViewCompletesIt) {
    TaskHandler& handler = Rent();
    bool resumed = false;
    Engine::CancellationTokenSource step;
    WaitAndMark(handler, step.Token(), resumed).Forget();
    step.Cancel();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(handler.IsBusy());  // a view may still hold it

    // The waiter is gone, so the completion itself frees the handler, without a frame.
    handler.DoComplete();
    EXPECT_FALSE(handler.IsBusy());
    TaskHandler& again = Rent();
    EXPECT_EQ(&again, &handler);
    again.DoComplete();
    WaitAndMark(again, scene.Token(), resumed).Forget();
    Finish({});
}

TEST_F(TaskHandlerTest, ThePoolKeepsAtMostItsIdleLimitOnceABurstIsOver) {
    const std::size_t before = TaskHandlerPool::Instance().Count();
    const std::size_t burst = TaskHandlerPool::k_maxIdleHandlers * 3;
    std::vector<TaskHandler*> handlers;
    // A deque holds real bool objects that WaitAndMark can take by reference; std::vector<bool>
    // packs bits and cannot give a bool&.
    std::deque<bool> resumed(burst, false);
    // Renting the whole burst before completing any of it rules out reuse, so the pool must grow
    // to at least that size.
    for (std::size_t i = 0; i < burst; ++i) handlers.push_back(&Rent());
    EXPECT_GE(TaskHandlerPool::Instance().Count(), burst);
    for (std::size_t i = 0; i < burst; ++i) {
        WaitAndMark(*handlers[i], scene.Token(), resumed[i]).Forget();
        handlers[i]->DoComplete();
    }
    app.StepFrames(1);
    EXPECT_LE(TaskHandlerPool::Instance().IdleCount(), TaskHandlerPool::k_maxIdleHandlers);
    EXPECT_LE(TaskHandlerPool::Instance().Count(), std::max(before, TaskHandlerPool::k_maxIdleHandlers));
    EXPECT_EQ(TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(TaskHandlerTest, AnOwnHandlerIsResetForItsNextEntry) {
    TaskHandler own;
    own.DoComplete();
    bool resumed = false;
    WaitAndMark(own, scene.Token(), resumed).Forget();
    EXPECT_TRUE(resumed);
    // An own handler does not pass through Rent, so its completed flag has to be cleared by hand.
    own.ResetTaskCondtition();
    EXPECT_FALSE(own.IsCompleted());
}

// Skipping the wait must be invisible: the step ends (or fails) when and how the wait would have, and
// the handler comes back exactly as it would.
TEST_F(TaskHandlerTest, TryFinishEndsAStepExactlyAsTheWaitWould) {
    struct Case {
        const char* name;
        bool completed;
        bool tokenCanceled;
        bool ownerEnded;
    };
    const Case cases[] = {
        {"completed", true, false, false},
        {"pending", false, false, false},
        {"completed, token cancelled", true, true, false},
        {"completed, owner ended", true, false, true},
        {"pending, owner ended", false, false, true},
    };
    struct Outcome {
        bool resumedAtOnce = false;
        Engine::TaskStatus status = Engine::TaskStatus::Pending;
        bool busy = false;
        bool resumedAfterFrame = false;
    };
    // Runs one case with either coroutine; nothing but skipping differs, so a different outcome
    // comes from TryFinish.
    auto run = [&](const Case& c, bool skipping) {
        TaskHandler& handler = Rent();
        if (c.completed) handler.DoComplete();
        Engine::CancellationTokenSource step;
        if (c.tokenCanceled) step.Cancel();
        Engine::TaskScope owner;
        if (c.ownerEnded) owner.End();
        Outcome outcome;
        bool resumed = false;
        Engine::Task<> task;
        {
            // The task is made inside the owner's ambient scope, which ties it to that owner's
            // end.
            Engine::Lifetime::AmbientScope ambient(owner);
            task = skipping ? FinishOrWaitAndMark(handler, step.Token(), resumed)
                            : WaitAndMark(handler, step.Token(), resumed);
        }
        // These three values are taken before a pending case is completed and a frame runs, the
        // last one after.
        outcome.resumedAtOnce = resumed;
        outcome.status = task.Status();
        outcome.busy = handler.IsBusy();
        if (!c.completed) handler.DoComplete();
        app.StepFrames(1);
        outcome.resumedAfterFrame = resumed;
        // A waiter its owner's end cut off is still listening to its token; ending that frees the handler.
        step.Cancel();
        owner.End();
        return outcome;
    };
    for (const Case& c : cases) {
        const Outcome waited = run(c, false);
        const Outcome skipped = run(c, true);
        EXPECT_EQ(skipped.resumedAtOnce, waited.resumedAtOnce) << c.name;
        EXPECT_EQ(skipped.status, waited.status) << c.name;
        EXPECT_EQ(skipped.busy, waited.busy) << c.name;
        EXPECT_EQ(skipped.resumedAfterFrame, waited.resumedAfterFrame) << c.name;
        EXPECT_EQ(TaskHandlerPool::Instance().BusyCount(), 0u) << c.name;
    }
    // The table reaches both ends: a step that goes on at once and one that really waits.
    EXPECT_TRUE(run(cases[0], true).resumedAtOnce);
    EXPECT_FALSE(run(cases[1], true).resumedAtOnce);
}

TEST_F(TaskHandlerTest, TryFinishOnAPendingHandlerLeavesItToTheWait) {
    TaskHandler& handler = Rent();
    EXPECT_FALSE(handler.TryFinish(scene.Token()));
    EXPECT_TRUE(handler.IsBusy());
    bool resumed = false;
    WaitAndMark(handler, scene.Token(), resumed).Forget();
    handler.DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(resumed);
    Finish({});
}

TEST_F(TaskHandlerTest, AnOwnHandlerFinishedAtOnceCanBeResetAndWaitedOnAgain) {
    TaskHandler own;
    own.DoComplete();
    EXPECT_TRUE(own.TryFinish(scene.Token()));
    // The reset makes the handler pending again, as the flag still being false before DoComplete
    // shows.
    own.ResetTaskCondtition();
    bool resumed = false;
    WaitAndMark(own, scene.Token(), resumed).Forget();
    EXPECT_FALSE(resumed);
    own.DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace Zelt::App::Battle::Helper
