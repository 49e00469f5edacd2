/*
 * These tests cover the task type itself: when a body runs, how it may end, and what becomes of
 * its result or failure. A coroutine runs inside the call up to its first real suspension,
 * StepFrame carries it on, and its ending resumes the awaiters inline. Many coroutines here are
 * lambdas called on the spot; they get their data as parameters, because the closure is gone after
 * the statement while the frame may live on. A failure counts as observed once it is awaited or
 * read through Result, and is otherwise expected once in the fixture's log. Inner blocks therefore
 * drop the handles before that log is read.
 */
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>

#include "FrameTestFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Task.h"
#include "engine/task/FramePool.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/WhenAll.h"

namespace Zelt::Engine::Test {
namespace {

using Calls = std::vector<std::string>;

class TaskTest : public FrameTest {};

// There is no wait in this body, so it has ended by the time the call returns and awaiting it does
// not suspend the caller.
Task<int> Immediate(Calls& log) {
    log.push_back("immediate body");
    co_return 7;
}

// Everything awaited before the Yield is already satisfied: an ended task, a delay of 0 frames, a
// condition that is true. The body therefore runs as far as the Yield within the first call, and
// only the last line needs a frame.
Task<> EagerFlow(Calls& log) {
    log.push_back("start");
    const int value = co_await Immediate(log);
    log.push_back("got " + std::to_string(value));
    co_await Task<>::Completed();
    co_await DelayFrame(0);
    co_await WaitUntil([] { return true; });
    log.push_back("satisfied waits continue");
    co_await Yield();
    log.push_back("resumed " + Where());
}

TEST_F(TaskTest, RunsSynchronouslyUntilItsFirstRealSuspension) {
    Calls log;
    log.push_back("call");
    auto task = EagerFlow(log);
    log.push_back("returned");
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    StepFrame();
    EXPECT_EQ(log, (Calls{"call", "start", "immediate body", "got 7", "satisfied waits continue", "returned",
                          "resumed f1 Update"}));
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

// Returning value + 1 makes each link of a chain visible in the result: 5 from the source gives 6
// from a and 7 from c.
Task<int> Awaiter(std::string name, Task<int> task, Calls& log) {
    const int value = co_await task;
    log.push_back(name + " got " + std::to_string(value));
    co_return value + 1;
}

TEST_F(TaskTest, EndingResumesAwaitersInlineInTheOrderTheyBeganToWait) {
    TaskCompletionSource<int> source;
    Calls log;
    auto b = Awaiter("b", source.Task(), log);
    auto a = Awaiter("a", source.Task(), log);
    // c waits on a, which ends while the source's awaiters are resumed.
    auto c = Awaiter("c", a, log);
    // b, a and c all run before this returns. c is not waiting on the source at all, but a ends
    // during the call and resumes it at once.
    EXPECT_TRUE(source.TrySetResult(5));
    log.push_back("set returned");
    EXPECT_EQ(log, (Calls{"b got 5", "a got 5", "c got 6", "set returned"}));
    EXPECT_EQ(c.Result(), 7);
    // Awaiting a finished task continues in the same call.
    auto d = Awaiter("d", source.Task(), log);
    EXPECT_EQ(d.Result(), 6);
}

// The body is kept as a function so that its coroutine starts inside the loop, under the trace
// that names the case.
struct Outcome {
    const char* name;
    std::function<Task<int>()> body;
    TaskStatus status;
};

TEST_F(TaskTest, StatusTellsHowTheBodyEndedAndAwaitingPassesItOn) {
    CancellationTokenSource canceled;
    // Cancelled before any case runs, so the Delay that takes this token fails at its first wait.
    canceled.Cancel();
    // The array keeps the lambdas alive for the whole loop. The last one needs that, since its
    // frame reaches `canceled` through the closure.
    const Outcome outcomes[] = {
        {"returns", []() -> Task<int> { co_return 1; }, TaskStatus::Succeeded},
        {"throws",
         []() -> Task<int> {
             throw std::runtime_error("broken");
             // Never reached, but needed: without a co_ keyword the lambda would be a plain
             // function, and the exception would leave the call instead of being stored in the
             // task.
             co_return 0;
         },
         TaskStatus::Faulted},
        {"throws after a wait",
         []() -> Task<int> {
             co_await Yield();
             throw std::logic_error("late");
         },
         TaskStatus::Faulted},
        {"throws cancellation",
         []() -> Task<int> {
             throw OperationCanceledError();
             co_return 0;
         },
         TaskStatus::Canceled},
        {"waits on a cancelled token",
         [&]() -> Task<int> {
             co_await Delay(1.0f, canceled.Token());
             co_return 0;
         },
         TaskStatus::Canceled},
    };
    for (const auto& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        auto task = outcome.body();
        // The await binds tighter than the product, so an inner result of 1 gives 10. A failure or
        // cancellation skips the product and ends the outer task the same way.
        auto outer = [](Task<int> inner) -> Task<int> { co_return co_await inner * 10; }(task);
        // Only the case that yields needs this step; the others have ended before their call
        // returned.
        StepFrame();
        EXPECT_EQ(task.Status(), outcome.status);
        EXPECT_EQ(outer.Status(), outcome.status);
        switch (outcome.status) {
            case TaskStatus::Succeeded:
                EXPECT_EQ(outer.Result(), 10);
                break;
            case TaskStatus::Canceled:
                EXPECT_THROW(outer.Result(), OperationCanceledError);
                break;
            default:
                // std::exception covers both the runtime_error and the logic_error of the faulted
                // cases.
                EXPECT_THROW(outer.Result(), std::exception);
                break;
        }
    }
    // No failure is left over: the outer frame observed the inner task's, and the Result calls
    // above observed the outer one's.
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(TaskTest, AFailureBeforeTheFirstSuspensionStaysInTheTask) {
    bool returned = false;
    auto task = []() -> Task<> {
        throw std::runtime_error("early");
        co_return;
    }();
    // Reaching this statement is the real check, as an exception that left the call would have
    // skipped it.
    returned = true;
    EXPECT_TRUE(returned);
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    try {
        task.Result();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "early");
    }
}

TEST_F(TaskTest, ResultOfAPendingTaskOrAnEmptyHandleIsAnError) {
    auto pending = []() -> Task<int> {
        co_await Yield();
        co_return 3;
    }();
    EXPECT_FALSE(pending.IsDone());
    // Result does not wait for a pending task. It throws, and the same handle gives its value once
    // the task has ended.
    EXPECT_THROW(pending.Result(), InvalidOperationError);
    StepFrame();
    EXPECT_TRUE(pending.IsDone());
    EXPECT_EQ(pending.Result(), 3);

    Task<int> empty;
    EXPECT_THROW((void)empty.Status(), InvalidOperationError);
    // Awaiting an empty handle fails inside the coroutine, so the call itself returns normally and
    // the error comes out of Result.
    auto awaitsEmpty = [](Task<int> t) -> Task<int> { co_return co_await t; }(empty);
    EXPECT_THROW(awaitsEmpty.Result(), InvalidOperationError);
}

TEST_F(TaskTest, FactoriesGiveEndedTasks) {
    EXPECT_EQ(Task<int>::FromResult(4).Result(), 4);
    EXPECT_EQ(Task<>::Completed().Status(), TaskStatus::Succeeded);
    auto faulted = Task<int>::FromException(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(faulted.Status(), TaskStatus::Faulted);
    EXPECT_THROW(faulted.Result(), std::runtime_error);
    // FromException sorts by the type of the error, so a cancellation gives a Canceled task and
    // not a Faulted one.
    auto canceled = Task<>::FromException(std::make_exception_ptr(OperationCanceledError()));
    EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
    EXPECT_THROW(Task<>::FromException(nullptr), ArgumentError);
}

TEST_F(TaskTest, ToCancellationTokenFiresWhenTheTaskEndsHoweverItEnds) {
    TaskCompletionSource<> ok, failed;
    auto okToken = ok.Task().ToCancellationToken();
    auto failedToken = failed.Task().ToCancellationToken();
    EXPECT_FALSE(okToken.IsCancellationRequested());
    Calls log;
    // The lambda captures nothing because its closure dies with this statement, while the frame
    // goes on waiting for the task.
    auto a = [](Task<> t, Calls& log) -> Task<> {
        co_await t;
        log.push_back("awaiter");
    }(ok.Task(), log);
    // Registered after the awaiter began to wait, yet its line comes first: what counts is when
    // the token was made from the task, not when the callback was added.
    auto registration = okToken.Register([&] { log.push_back("token"); });
    ok.TrySetResult();
    failed.TrySetCanceled();
    EXPECT_EQ(log, (Calls{"token", "awaiter"}));  // it began waiting first
    EXPECT_TRUE(failedToken.IsCancellationRequested());
    EXPECT_TRUE(Task<>::Completed().ToCancellationToken().IsCancellationRequested());
}

TEST_F(TaskTest, AMoveOnlyResultIsMovedToItsAwaiter) {
    TaskCompletionSource<std::unique_ptr<int>> source;
    auto task = [](Task<std::unique_ptr<int>> t) -> Task<int> {
        // A unique_ptr cannot be copied, so the await has to hand the value over by move.
        auto value = co_await t;
        co_return *value;
    }(source.Task());
    source.TrySetResult(std::make_unique<int>(9));
    EXPECT_EQ(task.Result(), 9);
}


// Every ending is turned into a log line and swallowed, so this task itself succeeds even when the
// awaited one fails. For a failure the line is the error's own message.
Task<> AwaitPlain(Task<> task, Calls& log) {
    try {
        co_await task;
        log.push_back("resumed");
    } catch (const OperationCanceledError&) {
        log.push_back("canceled");
    } catch (const std::exception& e) {
        log.push_back(e.what());
    }
}

// The plain handle shares the task's state: it ends with it however it ends, wakes its awaiters then, and
// a failure one of them observes is not logged.
TEST_F(TaskTest, WithoutResultEndsWithItsTaskAndPassesOnItsFailure) {
    struct Case {
        const char* name;
        std::function<void(TaskCompletionSource<int>&)> end;
        TaskStatus status;
        const char* seen;
    };
    const Case cases[] = {
        {"succeeds", [](auto& s) { s.TrySetResult(4); }, TaskStatus::Succeeded, "resumed"},
        {"fails", [](auto& s) { s.TrySetException(std::make_exception_ptr(std::runtime_error("boom"))); },
         TaskStatus::Faulted, "boom"},
        {"is cancelled", [](auto& s) { s.TrySetCanceled(); }, TaskStatus::Canceled, "canceled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        Calls log;
        {
            // Declared in an inner block so that the source and all handles are gone before the
            // logged exceptions are read; a failure nobody observed would show up by then.
            TaskCompletionSource<int> source;
            Task<> plain = source.Task().WithoutResult();
            auto awaiter = AwaitPlain(plain, log);
            EXPECT_EQ(plain.Status(), TaskStatus::Pending);
            c.end(source);
            EXPECT_EQ(plain.Status(), c.status);
            EXPECT_EQ(awaiter.Status(), TaskStatus::Succeeded);
            // Ended already: a later awaiter continues inline.
            auto late = AwaitPlain(plain, log);
            EXPECT_EQ(late.Status(), TaskStatus::Succeeded);
        }
        // One line comes from the awaiter that waited and one from the late awaiter, so the
        // failing case gives \"boom\" twice.
        EXPECT_EQ(log, (Calls{c.seen, c.seen}));
        EXPECT_TRUE(LoggedExceptions().empty());
    }
}

TEST_F(TaskTest, WithoutResultLeavesTheResultToTheTypedHandle) {
    TaskCompletionSource<std::unique_ptr<int>> source;
    auto typed = source.Task();
    Calls log;
    auto awaiter = AwaitPlain(typed.WithoutResult(), log);
    source.TrySetResult(std::make_unique<int>(9));
    EXPECT_EQ(log, (Calls{"resumed"}));
    EXPECT_EQ(*typed.Result(), 9);  // a move-only value awaited through the plain handle is still there

    // Unobserved through either handle, a failure is logged once.
    {
        // Neither handle is awaited or read. Both go at the end of the block, and although they
        // are two handles to one state, the failure may appear only once.
        TaskCompletionSource<int> failing;
        auto plain = failing.Task().WithoutResult();
        failing.TrySetException(std::make_exception_ptr(std::runtime_error("lost")));
    }
    EXPECT_EQ(LoggedExceptions(), Calls{"lost"});
    EXPECT_THROW(Task<int>().WithoutResult().Status(), InvalidOperationError);
}
TEST_F(TaskTest, ADroppedTaskRunsOnToItsEnd) {
    int steps = 0;
    {
        // The counter is passed in and not captured, since the closure is destroyed long before
        // the loop ends. It is declared outside the block because the frame goes on counting after
        // its handle is dropped.
        auto dropped = [](int& steps) -> Task<> {
            for (int i = 0; i < 3; ++i) {
                co_await NextFrame();
                ++steps;
            }
        }(steps);
    }
    // Two steps more than the loop needs, so a body that ran past its end would be noticed.
    StepFrames(5);
    EXPECT_EQ(steps, 3);
}

// Each scenario leaves every task it makes finished and dropped.
struct LoggingCase {
    const char* name;
    std::function<void(TaskCompletionSource<>&)> run;
    // How many times the failure is expected in the log, which is 0 or 1 in the cases below.
    std::size_t logged;
};

// Awaiting counts as observing the failure, and since it is swallowed here, this task succeeds and
// leaves nothing to log.
Task<> AwaitAndSwallow(Task<> task) {
    try {
        co_await task;
    } catch (const std::exception&) {
    }
}

// This frame observes the failure of the source's task and then fails with it itself. That leaves
// one unobserved failure, its own, so the cases expect one line and not two.
Task<> Rethrowing(Task<> task) { co_await task; }

TEST_F(TaskTest, AFailureIsLoggedOnceUnlessObservedAndACancellationNever) {
    const auto fail = [](TaskCompletionSource<>& s) {
        s.TrySetException(std::make_exception_ptr(std::runtime_error("boom")));
    };
    const auto cancel = [](TaskCompletionSource<>& s) { s.TrySetCanceled(); };
    const LoggingCase cases[] = {
        {"forgotten, then fails",
         [&](auto& s) {
             auto t = Rethrowing(s.Task());
             t.Forget();
             fail(s);
         },
         1},
        {"fails, then forgotten",
         [&](auto& s) {
             auto t = Rethrowing(s.Task());
             fail(s);
             t.Forget();
             // A second Forget must not add a second line.
             t.Forget();
         },
         1},
        {"dropped while pending, then fails",
         [&](auto& s) {
             (void)Rethrowing(s.Task());
             fail(s);
         },
         1},
        {"fails, nobody ever looks",
         [&](auto& s) {
             auto t = Rethrowing(s.Task());
             fail(s);
         },
         1},
        {"failure observed by an awaiter",
         [&](auto& s) {
             AwaitAndSwallow(Rethrowing(s.Task())).Forget();
             fail(s);
         },
         0},
        {"failure read through Result",
         [&](auto& s) {
             auto t = Rethrowing(s.Task());
             fail(s);
             // Reading the failure is enough to count as observing it, even though the task is
             // dropped right after.
             EXPECT_THROW(t.Result(), std::runtime_error);
         },
         0},
        {"forgotten, then cancelled",
         [&](auto& s) {
             Rethrowing(s.Task()).Forget();
             cancel(s);
         },
         0},
        {"dropped, then cancelled",
         [&](auto& s) {
             (void)Rethrowing(s.Task());
             cancel(s);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        {
            // The block closes before the log is read, so that the source, too, has let go of its
            // task.
            TaskCompletionSource<> source;
            c.run(source);
        }
        // Builds a list of c.logged copies of \"boom\", which is empty when nothing should have
        // been logged.
        EXPECT_EQ(LoggedExceptions(), Calls(c.logged, "boom"));
    }
}

// Every Task<>::Completed() of a thread shares one state; whatever one caller does with its handle, the
// next caller's task is still a plain completed task.
void ExpectPlainCompletedTask() {
    auto task = Task<>::Completed();
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_NO_THROW(task.Result());
    bool resumed = false;
    auto awaiter = [](Task<> t, bool& flag) -> Task<> {
        co_await t;
        flag = true;
    }(task, resumed);
    EXPECT_TRUE(resumed) << "awaiting a completed task continues inline";
    EXPECT_EQ(awaiter.Status(), TaskStatus::Succeeded);
    auto token = task.ToCancellationToken();
    EXPECT_TRUE(token.IsCancellationRequested());
    // A counter instead of a flag, so that a callback run twice would be seen as well. It has to
    // run within Register, because the token is already cancelled.
    int fired = 0;
    auto registration = token.Register([&] { ++fired; });
    EXPECT_EQ(fired, 1) << "the token is already cancelled";
}

TEST_F(TaskTest, ASharedCompletedTaskStaysCompletedWhateverItsCallersDo) {
    struct Use {
        const char* name;
        // Gets the caller's handle by reference so that a use can change or empty it, as the move
        // case does.
        std::function<void(Task<>&)> run;
    };
    const std::vector<Use> uses = {
        {"forget", [](Task<>& t) { t.Forget(); }},
        {"result", [](Task<>& t) { t.Result(); }},
        {"token", [](Task<>& t) { auto r = t.ToCancellationToken().Register([] {}); }},
        {"await",
         [](Task<>& t) { [](Task<> awaited) -> Task<> { co_await awaited; }(t).Result(); }},
        {"combine", [](Task<>& t) { WhenAll(t, t, Task<>::Completed()).Result(); }},
        {"any", [](Task<>& t) { EXPECT_EQ(WhenAny(t, Task<>::Completed()).Result(), 0u); }},
        {"move", [](Task<>& t) { Task<> moved = std::move(t); }},
        {"owner gone", [](Task<>& t) {
             // An owned frame whose owner has ended still finds the task done first.
             TaskScope owner;
             owner.End();
             [](TaskScope&, Task<> awaited) -> Task<> { co_await awaited; }(owner, t).Result();
         }},
    };
    for (const Use& use : uses) {
        // Each use is repeated because the state is shared: what one caller leaves behind is what
        // the next caller receives.
        for (int caller = 0; caller < 3; ++caller) {
            auto task = Task<>::Completed();
            use.run(task);
        }
        SCOPED_TRACE(use.name);
        ExpectPlainCompletedTask();
    }
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(TaskTest, CompletedTasksTakeNoBlockWhileTheyAreHeld) {
    // Held from before the count, so that a block taken for the thread's own state cannot distort
    // the comparison.
    auto first = Task<>::Completed();
    const auto idle = detail::FramePool::IdleBlocks();
    std::vector<Task<>> held;
    // Handles that took a block each would lower the idle count by up to 64; as they share one
    // state, it does not move.
    for (int i = 0; i < 64; ++i) held.push_back(Task<>::Completed());
    EXPECT_EQ(detail::FramePool::IdleBlocks(), idle);
}

// States are counted without atomics: each thread has its own completed state, and two threads using
// theirs at once never touch each other's counts. A thread's state goes with the thread. (The other
// threads run no coroutine: the ambient owner is the frame loop thread's.)
TEST_F(TaskTest, EachThreadHasItsOwnCompletedTask) {
    // Only the address is kept. The temporary handle is gone after this line, but the thread's
    // state stays, as the comparison near the end confirms.
    const auto* mine = detail::TaskAccess::State(Task<>::Completed()).Get();
    const detail::TaskStateBase* theirs[2] = {};
    bool plain[2] = {};
    // Without this meeting point one thread could finish before the other starts, and its freed
    // address might be reused, making two separate states look like one.
    std::latch bothStarted(2);
    auto churn = [](const detail::TaskStateBase*& seen, bool& stillPlain, std::latch& started) {
        seen = detail::TaskAccess::State(Task<>::Completed()).Get();
        started.arrive_and_wait();  // both states are alive at once
        for (int i = 0; i < 20000; ++i) {
            auto task = Task<>::Completed();
            // Copies and WhenAll raise and lower the state's count many times per round, which
            // would upset it if two threads shared one state.
            std::vector<Task<>> copies(3, task);
            WhenAll(copies).Result();
            task.Forget();
        }
        auto task = Task<>::Completed();
        stillPlain = task.Status() == TaskStatus::Succeeded && task.ToCancellationToken().IsCancellationRequested() &&
                     detail::TaskAccess::State(task).Get() == seen;
    };
    // std::thread copies its arguments, so std::ref is needed for the results to land in this
    // test's arrays.
    std::thread a(churn, std::ref(theirs[0]), std::ref(plain[0]), std::ref(bothStarted));
    std::thread b(churn, std::ref(theirs[1]), std::ref(plain[1]), std::ref(bothStarted));
    // This thread works on its own state while the other two are busy, and here the handle is
    // awaited by a coroutine, which the other threads must not run.
    for (int i = 0; i < 20000; ++i) [](Task<> t) -> Task<> { co_await t; }(Task<>::Completed()).Result();
    // The arrays are plain memory written by the threads, so they may be read only after both
    // joins.
    a.join();
    b.join();
    EXPECT_TRUE(plain[0]);
    EXPECT_TRUE(plain[1]);
    // The states of the ended threads are no longer used; their addresses are compared and never
    // followed.
    EXPECT_NE(theirs[0], mine);
    EXPECT_NE(theirs[1], mine);
    EXPECT_NE(theirs[0], theirs[1]);
    EXPECT_EQ(detail::TaskAccess::State(Task<>::Completed()).Get(), mine);
    ExpectPlainCompletedTask();
}

}  // namespace
}  // namespace Zelt::Engine::Test
