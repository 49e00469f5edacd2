/*
 * Exercises the bridges between streams and tasks: a stream's first value as a task, an async
 * handler that takes values one at a time, and a pool whose objects are created asynchronously.
 * Frames pass when a test calls Frame or Frames, so a task awaiting NextFrame stays pending until
 * then, and the expected logs show how far the work has got. Cancellation comes from a token or an
 * owner's end, and several tests check that the source is left without observers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/runtime/Log.h"
#include "engine/rx/AsyncObjectPool.h"
#include "engine/rx/Subject.h"
#include "engine/task/Lifetime.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::Engine::Test {
namespace {

using Lines = std::vector<std::string>;

class AsyncTest : public FrameTest {};

TEST_F(AsyncTest, FirstAsyncEndsWithTheFirstValueAndLetsGoOfTheSource) {
    Subject<int> subject;
    auto task = subject.AsObservable().FirstAsync();
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    subject.OnNext(4);
    subject.OnNext(5);
    EXPECT_EQ(task.Result(), 4);
    EXPECT_FALSE(subject.HasObservers());

    // A BehaviorSubject sends its current value while FirstAsync is still subscribing, so the task
    // is done at once and must still leave no observer behind.
    BehaviorSubject<int> current(9);
    EXPECT_EQ(current.AsObservable().FirstAsync().Result(), 9);
    EXPECT_FALSE(current.HasObservers());
}

TEST_F(AsyncTest, FirstAsyncOfAStreamThatEndsEmptyFails) {
    Subject<int> subject;
    auto task = subject.AsObservable().FirstAsync();
    subject.OnCompleted();
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), InvalidOperationError);
}

TEST_F(AsyncTest, FirstAsyncIsCancelledByItsToken) {
    Subject<int> subject;
    CancellationTokenSource source;
    auto task = subject.AsObservable().FirstAsync(source.Token());
    source.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(subject.HasObservers());

    auto late = subject.AsObservable().FirstAsync(source.Token());
    EXPECT_EQ(late.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(subject.HasObservers());
}

// source is taken by value so that it lives in the coroutine's frame across the wait; log is a
// reference and must outlive the task. The body runs up to its first wait when called, so it is
// subscribed before the caller sends a value.
Task<> AwaitFirst(Observable<int> source, Lines& log) {
    log.push_back("waiting");
    const int value = co_await source.FirstAsync();
    log.push_back("got " + std::to_string(value));
}

TEST_F(AsyncTest, AnAwaitedFirstAsyncResumesInlineWhenTheValueComes) {
    Subject<int> subject;
    Lines log;
    auto task = AwaitFirst(subject, log);
    subject.OnNext(3);
    log.push_back("after OnNext");
    EXPECT_EQ(log, (Lines{"waiting", "got 3", "after OnNext"}));
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

// A handler that takes one frame per value and logs its start and end.
std::function<Task<>(const int&)> SlowHandler(Lines& log) {
    return [&log](const int& value) -> Task<> {
        // The value and the log are parameters, not captures: a coroutine keeps its parameters in
        // its own frame, while captures stay in the closure object. The int is copied because the
        // reference may dangle once the handler waits.
        return [](int v, Lines& out) -> Task<> {
            out.push_back("start " + std::to_string(v));
            try {
                co_await NextFrame();
            } catch (const OperationCanceledError&) {
                out.push_back("canceled " + std::to_string(v));
                // Rethrown so that the cancellation reaches whoever runs the task instead of
                // looking like a normal end.
                throw;
            }
            out.push_back("end " + std::to_string(v));
        }(value, log);
    };
}

TEST_F(AsyncTest, SubscribeSequentialQueuesValuesWhileAHandlerRuns) {
    Subject<int> subject;
    Lines log;
    auto subscription = subject.AsObservable().SubscribeSequential(SlowHandler(log));
    subject.OnNext(1);
    subject.OnNext(2);
    subject.OnNext(3);
    EXPECT_EQ(log, (Lines{"start 1"}));
    // One frame ends handler 1 and starts handler 2, which then waits for the following frame, so
    // three values take three frames.
    Frame();
    EXPECT_EQ(log, (Lines{"start 1", "end 1", "start 2"}));
    Frames(2);
    EXPECT_EQ(log, (Lines{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));

    subject.OnNext(4);
    EXPECT_EQ(log.back(), "start 4");
    Frame();
    EXPECT_EQ(log.back(), "end 4");
}

TEST_F(AsyncTest, SubscribeSequentialDropsTheQueueOnDisposalButDrainsItAtTheEnd) {
    Subject<int> disposed;
    Lines dropped;
    auto subscription = disposed.AsObservable().SubscribeSequential(SlowHandler(dropped));
    disposed.OnNext(1);
    disposed.OnNext(2);
    subscription.Dispose();
    Frames(2);
    EXPECT_EQ(dropped, (Lines{"start 1", "end 1"}));  // the running handler runs to its end

    Subject<int> completed;
    Lines drained;
    auto drains = completed.AsObservable().SubscribeSequential(SlowHandler(drained));
    completed.OnNext(1);
    completed.OnNext(2);
    // Completion only ends the supply: 2 is already queued and still runs, unlike after Dispose.
    completed.OnCompleted();
    Frames(2);
    EXPECT_EQ(drained, (Lines{"start 1", "end 1", "start 2", "end 2"}));
}

TEST_F(AsyncTest, SubscribeSequentialLogsAFailingHandlerAndGoesOn) {
    CaptureSink sink;
    Log::AddSink(&sink);
    Subject<int> subject;
    Lines handled;
    auto subscription = subject.AsObservable().SubscribeSequential([&](const int& v) -> Task<> {
        if (v == 1)
            return Task<>::FromException(std::make_exception_ptr(std::runtime_error("handler failed")));
        handled.push_back(std::to_string(v));
        return Task<>::Completed();
    });
    subject.OnNext(1);
    subject.OnNext(2);
    // Taken off before the ASSERT below, which could leave the test while the sink on the stack is
    // still registered.
    Log::RemoveSink(&sink);

    EXPECT_EQ(handled, (Lines{"2"}));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].level, LogLevel::Exception);
    EXPECT_TRUE(sink.Contains("handler failed"));
}

// Bound to an owner, the handlers run as the owner's flows: its end cancels them and the queue.
TEST_F(AsyncTest, SubscribeSequentialBoundToAnOwnerEndsWithIt) {
    CaptureSink sink;
    Log::AddSink(&sink);
    Subject<int> subject;
    Lines log;
    TaskScope owner;
    subject.AsObservable().SubscribeSequential(SlowHandler(log)).AddTo(owner);
    subject.OnNext(1);
    subject.OnNext(2);
    // Cancels handler 1 in its wait and drops 2. The two frames would let a surviving queue show
    // itself, and the empty sink shows that this cancellation is not logged as a failure.
    owner.End();
    Frames(2);
    Log::RemoveSink(&sink);

    EXPECT_EQ(log, (Lines{"start 1", "canceled 1"}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_TRUE(sink.Messages().empty());
}

struct Effect {
    int id;
};

class PoolTest : public FrameTest {
protected:
    // Creates effects with rising ids; each creation takes one frame.
    AsyncObjectPool<Effect> MakePool(Lines* released = nullptr) {
        return AsyncObjectPool<Effect>(
            [this](CancellationToken ct) -> Task<std::shared_ptr<Effect>> {
                // The id is taken when the creation is asked for, before its frame passes, so ids
                // follow the order of requests and a creation cancelled in its wait has used one
                // up.
                return [](int id, CancellationToken token) -> Task<std::shared_ptr<Effect>> {
                    co_await NextFrame(token);
                    co_return std::make_shared<Effect>(Effect{id});
                }(++m_created, ct);
            },
            [released](const std::shared_ptr<Effect>& e) {
                if (released) released->push_back("release " + std::to_string(e->id));
            });
    }
    int m_created = 0;
};

TEST_F(PoolTest, RentGivesTheLastReturnedInstanceElseANewOne) {
    auto pool = MakePool();
    auto first = pool.RentAsync();
    EXPECT_EQ(first.Status(), TaskStatus::Pending);
    Frame();
    auto a = first.Result();
    auto second = pool.RentAsync();
    Frame();
    auto b = second.Result();
    EXPECT_EQ(m_created, 2);

    pool.Return(a);
    pool.Return(b);
    EXPECT_EQ(pool.Count(), 2);
    // b went in last and comes out first, without a frame passing, and a follows.
    auto again = pool.RentAsync();
    ASSERT_TRUE(again.IsDone());
    EXPECT_EQ(again.Result(), b);
    EXPECT_EQ(pool.RentAsync().Result(), a);
    EXPECT_EQ(m_created, 2);
}

TEST_F(PoolTest, ClearReleasesEachPooledInstanceAndBadReturnsAreRefused) {
    Lines released;
    auto pool = MakePool(&released);
    auto a = std::make_shared<Effect>(Effect{7});
    auto b = std::make_shared<Effect>(Effect{8});
    pool.Return(a);
    pool.Return(b);
    // Accepting a twice would let two renters hold the same object.
    EXPECT_THROW(pool.Return(a), InvalidOperationError);
    EXPECT_THROW(pool.Return(nullptr), ArgumentError);
    pool.Clear();
    EXPECT_EQ(released, (Lines{"release 7", "release 8"}));
    EXPECT_EQ(pool.Count(), 0);

    auto rent = pool.RentAsync();
    EXPECT_EQ(rent.Status(), TaskStatus::Pending);
    Frame();
    EXPECT_EQ(rent.Result()->id, 1);
}

TEST_F(PoolTest, RentWithACancelledTokenIsCancelled) {
    auto pool = MakePool();
    pool.Return(std::make_shared<Effect>(Effect{1}));
    CancellationTokenSource source;
    source.Cancel();
    EXPECT_EQ(pool.RentAsync(source.Token()).Status(), TaskStatus::Canceled);
    // The cancelled rent must not take the pooled instance with it.
    EXPECT_EQ(pool.Count(), 1);

    CancellationTokenSource later;
    // Emptied so that the next rent has to create, and the cancellation strikes during its wait
    // for a frame.
    pool.Clear();
    auto pending = pool.RentAsync(later.Token());
    later.Cancel();
    EXPECT_EQ(pending.Status(), TaskStatus::Canceled);
}

}  // namespace
}  // namespace Zelt::Engine::Test
