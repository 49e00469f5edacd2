/*
 * Exercises the pieces that join or gate tasks: WhenAll, WhenAny, completion sources and
 * AsyncLock. Most tests end tasks by hand through a TaskCompletionSource, which resumes waiting
 * coroutines inline, so the log or status can be checked on the very next line; only the time-out
 * test steps frames. Coroutines write to a shared call log, and its order is what proves who ran
 * when. Warnings and exceptions logged on the way are read from the fixture's sink.
 */
#include <stdexcept>
#include <tuple>

#include "FrameTestFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/WhenAll.h"

namespace Zelt::Engine::Test {
namespace {

using Calls = std::vector<std::string>;

class CombinatorTest : public FrameTest {};

std::exception_ptr Failure(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

// Result() rethrows the task's stored failure, and its text is returned for comparison. A task
// that succeeded gives "no failure", so a missing failure shows up as a readable mismatch.
std::string FailureText(const auto& task) {
    try {
        task.Result();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST_F(CombinatorTest, WhenAllGivesResultsInArgumentOrderOnceAllSucceed) {
    TaskCompletionSource<int> a;
    TaskCompletionSource<std::string> b;
    auto all = WhenAll(a.Task(), b.Task());
    // Ending the second argument first shows that the tuple follows argument order, not completion
    // order.
    b.TrySetResult("second");
    EXPECT_EQ(all.Status(), TaskStatus::Pending);
    a.TrySetResult(1);
    EXPECT_EQ(all.Result(), std::make_tuple(1, std::string("second")));

    std::vector<TaskCompletionSource<int>> sources(3);
    std::vector<Task<int>> tasks;
    for (auto& s : sources) tasks.push_back(s.Task());
    auto vector = WhenAll(tasks);
    // The tasks end in the order 2, 0, 1 with the values 20, 0, 10, yet the vector comes out as 0,
    // 10, 20.
    for (int i : {2, 0, 1}) sources[i].TrySetResult(i * 10);
    EXPECT_EQ(vector.Result(), (std::vector<int>{0, 10, 20}));

    TaskCompletionSource<> x, y;
    // A task that is already complete counts at once, so only x and y hold this one back.
    auto voids = WhenAll(x.Task(), y.Task(), Task<>::Completed());
    x.TrySetResult();
    EXPECT_FALSE(voids.IsDone());
    y.TrySetResult();
    EXPECT_EQ(voids.Status(), TaskStatus::Succeeded);

    // With no tasks to wait for, WhenAll is complete on return instead of staying pending for
    // good.
    EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).Result().empty());
    EXPECT_EQ(WhenAll(std::vector<Task<>>{}).Status(), TaskStatus::Succeeded);
}

TEST_F(CombinatorTest, WhenAllEndsWithTheFirstFailureOrCancellationAndCancelsNothing) {
    struct Case {
        const char* name;
        std::function<void(TaskCompletionSource<int>&)> end;
        TaskStatus status;
    };
    const Case cases[] = {
        {"fault", [](auto& s) { s.TrySetException(Failure("second failed")); }, TaskStatus::Faulted},
        {"cancellation", [](auto& s) { s.TrySetCanceled(); }, TaskStatus::Canceled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<int> first, second, third;
        auto firstToken = first.Task().ToCancellationToken();
        auto all = WhenAll(std::vector<Task<int>>{first.Task(), second.Task(), third.Task()});
        // Only the middle task ends. That alone settles the combined task while the first and
        // third are still pending.
        c.end(second);
        EXPECT_EQ(all.Status(), c.status);
        if (c.status == TaskStatus::Faulted) {
            EXPECT_EQ(FailureText(all), "second failed");
        }
        // The others run on, and their later ends change nothing.
        EXPECT_FALSE(firstToken.IsCancellationRequested());
        // TrySetResult returns true only for a task not yet ended, so this also proves that
        // WhenAll left the first task open.
        EXPECT_TRUE(first.TrySetResult(1));
        EXPECT_TRUE(third.TrySetCanceled());
        EXPECT_EQ(all.Status(), c.status);
    }

    // Both arguments had ended before the call. The failure is still found behind a success, and
    // since it reaches the combined task it is not logged as unobserved.
    auto alreadyFailed = WhenAll(Task<int>::FromResult(1), Task<int>::FromException(Failure("done badly")));
    EXPECT_EQ(FailureText(alreadyFailed), "done badly");
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(CombinatorTest, WhenAnyGivesTheIndexOfTheFirstToEnd) {
    TaskCompletionSource<int> a;
    TaskCompletionSource<> b;
    auto any = WhenAny(a.Task(), b.Task());
    EXPECT_FALSE(any.IsDone());
    b.TrySetResult();
    // The result is an index, not a value, so tasks of different result types can be mixed. Here b
    // is argument 1.
    EXPECT_EQ(any.Result(), 1);
    EXPECT_TRUE(a.TrySetResult(1));  // still running, never cancelled
    EXPECT_EQ(any.Result(), 1);

    auto finished = WhenAny(std::vector<Task<int>>{a.Task(), Task<int>::FromResult(2)});
    EXPECT_EQ(finished.Result(), 0);  // both had ended: argument order decides
    // An empty list has no index to give, so it is refused with an error rather than left pending.
    EXPECT_THROW((void)WhenAny(std::vector<Task<int>>{}), ArgumentError);
}

// When the first task to end failed or was cancelled, there is no index: the combined task ends
// the same way. The slow task serves both rounds and can still be set at the end, so neither round
// touched it.
TEST_F(CombinatorTest, WhenAnyPassesOnTheFailureOfTheFirstToEnd) {
    TaskCompletionSource<int> slow, failing, canceling;
    auto faulted = WhenAny(slow.Task(), failing.Task());
    failing.TrySetException(Failure("lost"));
    EXPECT_EQ(FailureText(faulted), "lost");

    auto canceled = WhenAny(slow.Task(), canceling.Task());
    canceling.TrySetCanceled();
    EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
    EXPECT_TRUE(slow.TrySetResult(0));
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(CombinatorTest, CombinatorsComposeWithFrameWaits) {
    // A time-out: WhenAny with a Delay.
    TaskCompletionSource<int> never;
    // The task and the seconds are passed as parameters, not captured. Parameters are moved into
    // the coroutine frame, while the lambda object is a temporary that is gone before the frame
    // resumes.
    auto timeout = [](Task<int> work) -> Task<bool> {
        auto delay = [](float s) -> Task<> { co_await Delay(s); }(2.0f / 60.0f);
        // Index 0 means the work won, index 1 the delay. The delay of 2/60 s is still pending
        // after one step and over after the second, so the comparison gives false.
        co_return co_await WhenAny(std::move(work), delay) == 0;
    }(never.Task());
    StepFrame();
    EXPECT_FALSE(timeout.IsDone());
    StepFrame();
    EXPECT_FALSE(timeout.Result());
}

TEST_F(CombinatorTest, ACompletionSourceEndsOnceWithTheFirstOutcome) {
    TaskCompletionSource<int> source;
    auto copy = source;  // copies share the task
    EXPECT_TRUE(copy.TrySetResult(3));
    EXPECT_FALSE(source.TrySetResult(4));
    EXPECT_FALSE(source.TrySetException(Failure("late")));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_EQ(source.Task().Result(), 3);
    // The null check comes before the check for an ended task: this source is already set, yet the
    // call throws instead of returning false.
    EXPECT_THROW(source.TrySetException(nullptr), ArgumentError);

    CancellationTokenSource cts;
    TaskCompletionSource<> canceled;
    // The token given here travels in the error that Result() throws, so the awaiter learns which
    // source was behind the cancellation.
    canceled.TrySetCanceled(cts.Token());
    EXPECT_EQ(canceled.Task().Status(), TaskStatus::Canceled);
    try {
        canceled.Task().Result();
        FAIL();
    } catch (const OperationCanceledError& e) {
        EXPECT_TRUE(e.Token() == cts.Token());
    }

    TaskCompletionSource<> viaException;
    // A cancellation error handed in as an exception ends the task as Canceled, not Faulted, so
    // both routes look alike to awaiters.
    viaException.TrySetException(std::make_exception_ptr(OperationCanceledError()));
    EXPECT_EQ(viaException.Task().Status(), TaskStatus::Canceled);
}

// Tells the abandoned error apart from any other failure, which a check of the Canceled status
// alone could not do.
std::string AbandonedReason(const Task<>& task) {
    try {
        task.Result();
    } catch (const TaskAbandonedError& e) {
        return e.what();
    } catch (...) {
        return "another failure";
    }
    return "no failure";
}

// Dropping the last copy of an unset source ends its task with an error, so waiting frames unwind
// normally instead of being left suspended. The error is also an OperationCanceledError, so
// ordinary cancellation handlers catch it.
TEST_F(CombinatorTest, DroppingAnUnsetSourceResumesItsAwaitersWithTheAbandonedError) {
    Calls log;
    Task<> awaiter, second;
    Task<> all;
    {
        TaskCompletionSource<> source;
        awaiter = [](Task<> t, Calls& log) -> Task<> {
            // Declared outside the try block, so it goes only after the handler has run. That
            // gives "handler ran" before "locals destroyed" in the log.
            Guard guard([&log] { log.push_back("locals destroyed"); });
            try {
                co_await t;
                log.push_back("resumed");
            } catch (const OperationCanceledError&) {
                log.push_back("handler ran");
                // Rethrowing keeps the abandoned type, so the awaiter ends as Canceled and the
                // outer coroutine can catch the same error. The outer one swallows it and
                // therefore succeeds.
                throw;
            }
        }(source.Task(), log);
        // An awaiter of the awaiter learns the same, and a combinator over it ends.
        second = [](Task<> t, Calls& log) -> Task<> {
            try {
                co_await t;
            } catch (const TaskAbandonedError&) {
                log.push_back("outer handler ran");
            }
        }(awaiter, log);
        all = WhenAll(awaiter, source.Task());
    }
    EXPECT_EQ(log, (Calls{"handler ran", "locals destroyed", "outer handler ran"}));
    EXPECT_EQ(awaiter.Status(), TaskStatus::Canceled);
    EXPECT_EQ(AbandonedReason(awaiter), "A TaskCompletionSource was dropped before its task was set.");
    EXPECT_EQ(second.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(all.Status(), TaskStatus::Canceled);
    // Logged once, as a warning; a cancellation is never logged as a failure.
    EXPECT_EQ(m_log.Lines(LogLevel::Warning),
              (Calls{"A TaskCompletionSource was dropped before its task was set."}));
    EXPECT_TRUE(LoggedExceptions().empty());

    // A source that was set, or whose copy lives on, abandons nothing.
    Task<int> kept;
    {
        TaskCompletionSource<int> set, copied;
        set.TrySetResult(1);
        auto copy = copied;
        { TaskCompletionSource<int> dropped = copied; }
        // Dropping one copy changed nothing, because two others still share the task. The value 2
        // set through the remaining copy is what the handle sees after the block.
        kept = copied.Task();
        EXPECT_EQ(kept.Status(), TaskStatus::Pending);
        copy.TrySetResult(2);
    }
    EXPECT_EQ(kept.Result(), 2);
    // Dropped with nobody waiting: the handle sees the end, nothing is logged.
    Task<int> unwatched;
    { unwatched = TaskCompletionSource<int>().Task(); }
    EXPECT_EQ(unwatched.Status(), TaskStatus::Canceled);
    // Still the single warning from the first part, so neither the set, the copied nor the
    // unwatched source added one.
    EXPECT_EQ(m_log.Lines(LogLevel::Warning).size(), 1u);
}

// Takes the lock, logs entry, waits for done, logs exit. The hold is a local of the try block, so
// the lock is released only after "out" is logged, and the next "in" follows it. The name is
// copied into the frame, but the lock, log and done source are references and must outlive it.
Task<> Critical(AsyncLock& lock, std::string name, Calls& log, TaskCompletionSource<>& done,
                CancellationToken ct = {}) {
    try {
        auto held = co_await lock.LockAsync(ct);
        log.push_back(name + " in");
        co_await done.Task();
        log.push_back(name + " out");
    } catch (const OperationCanceledError&) {
        log.push_back(name + " gave up");
    }
}

TEST_F(CombinatorTest, AsyncLockAdmitsOneAtATimeInArrivalOrder) {
    AsyncLock lock;
    Calls log;
    TaskCompletionSource<> a, b, c, d;
    CancellationTokenSource cts;
    auto ta = Critical(lock, "a", log, a);
    auto tb = Critical(lock, "b", log, b);
    auto tc = Critical(lock, "c", log, c, cts.Token());
    auto td = Critical(lock, "d", log, d);
    EXPECT_TRUE(lock.IsLocked());
    cts.Cancel();      // c leaves the line
    d.TrySetResult();  // d is not in yet: it only finishes its body once in
    // Ending a releases the lock and admits b inside this call. Ending b then admits d, skipping
    // c, and d runs straight through because its source was set earlier.
    a.TrySetResult();
    b.TrySetResult();
    EXPECT_EQ(log, (Calls{"a in", "c gave up", "a out", "b in", "b out", "d in", "d out"}));
    EXPECT_FALSE(lock.IsLocked());

    CancellationTokenSource canceled;
    canceled.Cancel();
    // The lock is free here, yet an already cancelled token is refused, and the refusal must not
    // leave the lock taken.
    auto refused = Critical(lock, "e", log, a, canceled.Token());
    EXPECT_EQ(log.back(), "e gave up");
    EXPECT_FALSE(lock.IsLocked());
}

TEST_F(CombinatorTest, AReleaserReleasesOnceAndMovesItsHold) {
    AsyncLock lock;
    Calls log;
    TaskCompletionSource<> later;
    AsyncLock::Releaser kept;
    auto holder = [](AsyncLock& lock, AsyncLock::Releaser& out) -> Task<> {
        // Moves the hold out of the coroutine into the caller's variable, so the lock stays taken
        // after this frame ends.
        out = co_await lock.LockAsync();
    }(lock, kept);
    EXPECT_TRUE(kept.OwnsLock());
    auto waiter = Critical(lock, "w", log, later);
    AsyncLock::Releaser moved = std::move(kept);
    EXPECT_FALSE(kept.OwnsLock());
    kept.Release();  // nothing held: no effect
    EXPECT_TRUE(log.empty());
    // The first call admits the waiter at once. The second must do nothing: the waiter now holds
    // the lock, and a repeated release would take it away from under it.
    moved.Release();
    moved.Release();
    EXPECT_EQ(log, (Calls{"w in"}));
    later.TrySetResult();
    EXPECT_FALSE(lock.IsLocked());
}

TEST_F(CombinatorTest, DestroyingALockResumesItsWaitingFramesWithTheAbandonedError) {
    Calls log;
    Task<> waiting, next;
    // Declared outside the block so that the hold outlives the lock and can be released after the
    // lock is gone.
    AsyncLock::Releaser held;
    {
        AsyncLock lock;
        auto holder = [](AsyncLock& lock, AsyncLock::Releaser& out) -> Task<> {
            out = co_await lock.LockAsync();
        }(lock, held);
        auto waiter = [](AsyncLock& lock, Calls& log, std::string name) -> Task<> {
            Guard guard([&log, name] { log.push_back(name + " freed"); });
            try {
                auto h = co_await lock.LockAsync();
                log.push_back(name + " in");
            } catch (const TaskAbandonedError& e) {
                log.push_back(name + ": " + e.what());
                throw;
            }
        };
        waiting = waiter(lock, log, "first");
        next = waiter(lock, log, "second");
    }
    // The waiters are ended in arrival order, and the first unwinds fully, locals included, before
    // the second resumes.
    EXPECT_EQ(log, (Calls{"first: The AsyncLock was destroyed while the frame waited.", "first freed",
                          "second: The AsyncLock was destroyed while the frame waited.", "second freed"}));
    held.Release();  // outlived its lock: harmless
    EXPECT_EQ(waiting.Status(), TaskStatus::Canceled);
    EXPECT_EQ(next.Status(), TaskStatus::Canceled);
    // One warning covers the whole lock and gives the number of waiting frames. The holder is not
    // counted.
    EXPECT_EQ(m_log.Lines(LogLevel::Warning), (Calls{"An AsyncLock was destroyed with 2 waiting frames."}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
