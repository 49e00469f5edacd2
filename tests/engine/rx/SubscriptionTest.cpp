/*
 * Checks what ends a subscription and what is released with it. Subscribe returns a handle that
 * unsubscribes when destroyed, so a test either keeps it in a local or passes it on with AddTo in
 * the same statement, to a task scope, a cancellation token or a group. Most tests emit on a
 * Subject before and after the ending step and compare a local log, while HasObservers tells
 * whether anything is still attached. The owner tests run on the frame fixture because the
 * scheduler, the clock and the broker are shared by the whole process. The last tests cover the
 * group, the single slot and the plain disposable on their own.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subject.h"
#include "engine/task/FramePool.h"
#include "engine/task/Lifetime.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::Engine::Test {
namespace {

// Value 1 reaches the first handle, which its block then destroys; 2 reaches only the second and
// is stored as 20; 3 comes after Dispose and is lost. The repeated Dispose must do nothing.
TEST(SubscriptionTest, DestroyingOrDisposingTheHandleUnsubscribes) {
    Subject<int> subject;
    std::vector<int> seen;
    {
        auto subscription = subject.Subscribe([&](int v) { seen.push_back(v); });
        subject.OnNext(1);
    }
    auto subscription = subject.Subscribe([&](int v) { seen.push_back(v * 10); });
    subject.OnNext(2);
    subscription.Dispose();
    subscription.Dispose();
    subject.OnNext(3);

    EXPECT_EQ(seen, (std::vector<int>{1, 20}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_TRUE(subscription.IsDisposed());
}

TEST(SubscriptionTest, MovingTransfersAndAssigningDisposesTheOldOne) {
    Subject<int> subject;
    std::vector<std::string> seen;
    auto first = subject.Subscribe([&](int) { seen.push_back("first"); });
    // The move passes on the live subscription without ending it, and the handle moved from reads
    // as disposed.
    Subscription moved = std::move(first);
    EXPECT_TRUE(first.IsDisposed());
    // The right side subscribes before the assignment disposes the old subscription, so both are
    // attached for a moment. Nothing is emitted in between, so "first" never shows up in the log.
    moved = subject.Subscribe([&](int) { seen.push_back("second"); });
    subject.OnNext(1);

    EXPECT_EQ(seen, (std::vector<std::string>{"second"}));
}

TEST(SubscriptionTest, AnEndedStreamLeavesTheHandleDisposed) {
    Subject<int> subject;
    auto subscription = subject.Subscribe([](int) {});
    EXPECT_FALSE(subscription.IsDisposed());
    // The subject ends the subscription from its side; the handle has to report that although
    // nobody called Dispose on it.
    subject.OnCompleted();
    EXPECT_TRUE(subscription.IsDisposed());
}

// A callback that disposes its own subscription keeps running on intact captures.
TEST(SubscriptionTest, ACallbackMayDisposeItsOwnSubscription) {
    Subject<int> subject;
    // Declared ahead of the Subscribe call so that the callback can capture the handle it is going
    // to dispose.
    Subscription subscription;
    std::string copied;
    // The lambda owns the 64 characters, more than common strings store inline. Were the callback
    // destroyed inside Dispose, the copy on the line after it would read freed memory.
    subscription = subject.Subscribe([&, text = std::string(64, 'x')](int) {
        subscription.Dispose();
        copied = text;
    });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(copied, std::string(64, 'x'));
    EXPECT_FALSE(subject.HasObservers());
}

// Gives the owner tests a suite name of their own; the resets before and after each test come from
// FrameTest.
class OwnerBindingTest : public FrameTest {};

TEST_F(OwnerBindingTest, AddToOwnerDisposesWhenTheOwnerEnds) {
    Subject<int> subject;
    std::vector<int> seen;
    TaskScope owner;
    // The handle is a temporary that would unsubscribe at the end of this statement; AddTo leaves
    // the subscription to the owner instead.
    subject.Subscribe([&](int v) { seen.push_back(v); }).AddTo(owner);
    subject.OnNext(1);
    owner.End();
    subject.OnNext(2);

    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_FALSE(subject.HasObservers());
}

// A battle subscribes and disposes thousands of times: once the pool is warm, every block of a
// bound subscription goes back to it, and a subject nobody watches takes none.
TEST_F(OwnerBindingTest, BoundSubscriptionsReuseThePoolAndAnUnwatchedSubjectTakesNothing) {
    int seen = 0;
    auto cycle = [&seen] {
        Subject<int> subject;
        TaskScope owner;
        auto factor = std::make_shared<int>(3);
        subject.Subscribe([&seen, factor](int v) { seen += v * *factor; }).AddTo(owner);
        subject.OnNext(1);
        owner.End();
        // Sent after the owner ended, so it must add nothing: one value let through here would add
        // 300 to the sum.
        subject.OnNext(100);
    };
    // The first cycle may have to allocate blocks that then stay idle in the pool, so the baseline
    // is read only after it.
    cycle();
    const std::size_t idle = detail::FramePool::IdleBlocks();
    for (int i = 0; i < 100; ++i) cycle();
    // Each cycle adds 1 * 3, and the warm-up plus the 100 in the loop make 101 cycles, hence 303.
    EXPECT_EQ(seen, 303);
    EXPECT_EQ(detail::FramePool::IdleBlocks(), idle);

    Subject<int> unwatched;
    unwatched.OnNext(1);
    EXPECT_FALSE(unwatched.HasObservers());
    EXPECT_EQ(detail::FramePool::IdleBlocks(), idle);
    {
        auto subscription = unwatched.Subscribe([](int) {});
        // A first observer does take from the pool. Without this check, the equal counts above
        // could also mean that subscriptions never use it.
        EXPECT_LT(detail::FramePool::IdleBlocks(), idle);
    }
}

// Each way a bound subscription can end before its owner; the owner must not keep it.
TEST_F(OwnerBindingTest, ASubscriptionThatEndsFirstLeavesItsLiveOwner) {
    struct Case {
        const char* name;
        std::function<void(TaskScope&, int&)> cycle;
    };
    // Each cycle raises seen exactly once and lets its subject go on return, while the owner lives
    // on through all cycles of its case.
    const Case cases[] = {
        {"completed by Take",
         [](TaskScope& owner, int& seen) {
             Subject<int> subject;
             subject.AsObservable().Take(1).Subscribe([&](int) { ++seen; }).AddTo(owner);
             subject.OnNext(1);
         }},
        {"completed by its subject",
         [](TaskScope& owner, int& seen) {
             Subject<int> subject;
             subject.Subscribe([](int) {}, {}, [&] { ++seen; }).AddTo(owner);
             subject.OnCompleted();
         }},
        {"failed",
         [](TaskScope& owner, int& seen) {
             Subject<int> subject;
             subject.Subscribe([](int) {}, [&](std::exception_ptr) { ++seen; }).AddTo(owner);
             subject.OnError(std::make_exception_ptr(std::runtime_error("end")));
         }},
        {"its source gone",
         [](TaskScope& owner, int& seen) {
             Subject<int> subject;
             subject.Subscribe([&](int) { ++seen; }).AddTo(owner);
             // The subscription is still live after this value; it ends when the subject is
             // destroyed as the lambda returns.
             subject.OnNext(1);
         }},
        {"disposed by a token",
         [](TaskScope& owner, int& seen) {
             Subject<int> subject;
             CancellationTokenSource cts;
             subject.AsObservable().TakeUntil(cts.Token()).Subscribe([&](int) { ++seen; }).AddTo(owner);
             subject.OnNext(1);
             cts.Cancel();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskScope owner;
        int seen = 0;
        for (int i = 0; i < 1000; ++i) c.cycle(owner, seen);
        EXPECT_EQ(seen, 1000);
        // Must be read before End, which would empty the scope anyway. A binding left behind by
        // each cycle would show here as 1000.
        EXPECT_EQ(owner.BoundCount(), 0u);
        owner.End();
    }
}

TEST_F(OwnerBindingTest, AddToAnEndedOwnerDisposesAtOnce) {
    Subject<int> subject;
    TaskScope owner;
    owner.End();
    // The subscription is attached for a moment before AddTo sees the ended owner and disposes it,
    // so the value sent below finds nobody.
    subject.Subscribe([](int) { ADD_FAILURE() << "no value after the owner ended"; }).AddTo(owner);
    EXPECT_FALSE(subject.HasObservers());
    subject.OnNext(1);
}

TEST_F(OwnerBindingTest, CallbacksRunWithTheOwnerAmbient) {
    Subject<int> subject;
    TaskScope owner;
    std::vector<Lifetime*> ambient;
    subject
        .Subscribe([&](int) { ambient.push_back(Lifetime::Ambient()); }, {},
                   [&] { ambient.push_back(Lifetime::Ambient()); })
        .AddTo(owner);
    subject.OnNext(1);
    subject.OnCompleted();

    EXPECT_EQ(ambient, (std::vector<Lifetime*>{&owner, &owner}));
    // The owner is ambient only while a callback runs; once the emission is over, the former
    // state, none, is back.
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
}

// Cancellation arrives as an exception out of the co_await, so each run logs one of the two words.
// The log is held by reference and must outlive the coroutine.
Task<> WaitAFrame(std::vector<std::string>& log) {
    try {
        co_await NextFrame();
        log.push_back("resumed");
    } catch (const OperationCanceledError&) {
        log.push_back("canceled");
    }
}

TEST_F(OwnerBindingTest, ACoroutineStartedFromABoundCallbackBelongsToTheOwner) {
    Subject<int> subject;
    std::vector<std::string> log;
    auto owner = std::make_unique<TaskScope>();
    subject.Subscribe([&](int) { WaitAFrame(log).Forget(); }).AddTo(*owner);
    // Started in the same emission, right after the bound callback. If the owner stayed ambient
    // past that callback, this coroutine would be canceled along with the other.
    auto unbound = subject.Subscribe([&](int) { WaitAFrame(log).Forget(); });
    subject.OnNext(1);
    // Ending the owner resumes its waiting coroutine with the cancellation right away, so
    // "canceled" is logged before any frame has run.
    owner->End();
    EXPECT_EQ(log, (std::vector<std::string>{"canceled"}));
    owner.reset();
    // The remaining coroutine belongs to no owner: it outlives the scope destroyed above and
    // resumes in this frame.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"canceled", "resumed"}));
}

TEST(SubscriptionTest, AddToTokenDisposesOnCancellation) {
    Subject<int> subject;
    std::vector<int> seen;
    CancellationTokenSource source;
    subject.Subscribe([&](int v) { seen.push_back(v); }).AddTo(source.Token());
    subject.OnNext(1);
    source.Cancel();
    subject.OnNext(2);

    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_FALSE(subject.HasObservers());
}

TEST(SubscriptionTest, AddToACancelledTokenDisposesAtOnce) {
    Subject<int> subject;
    CancellationTokenSource source;
    source.Cancel();
    subject.Subscribe([](int) {}).AddTo(source.Token());
    EXPECT_FALSE(subject.HasObservers());
}

// Bound to a token, a subscription is one of the token's registrations: the cancel reaches it in
// registration order among the plain callbacks, and it may be what the source alone still holds.
TEST(SubscriptionTest, ATokenEndsItsSubscriptionsInRegistrationOrder) {
    Subject<int> subject;
    CancellationTokenSource source;
    std::vector<std::string> log;
    auto before = source.Token().Register([&] {
        log.push_back("before");
        subject.OnNext(1);
    });
    subject.Subscribe([&](int v) { log.push_back("bound " + std::to_string(v)); }).AddTo(source.Token());
    auto after = source.Token().Register([&] {
        log.push_back("after");
        subject.OnNext(2);
        // Bound during the cancel: the token has fired, so it ends at once.
        subject.Subscribe([&](int v) { log.push_back("late " + std::to_string(v)); }).AddTo(source.Token());
        subject.OnNext(3);
    });
    // "before" runs while the subscription is still attached, so 1 gets through. The subscription
    // ends next, so 2 finds no observer, and neither does 3, as the late one ended on binding.
    source.Cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "bound 1", "after"}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_FALSE(source.HasRegistrations());
}

// The cancel may come from inside a bound callback: the running callback keeps its captures to its
// end, later ones bound to the token are skipped, and the sinks are freed once nothing runs.
TEST(SubscriptionTest, ACancelDuringAnEmissionEndsTheBoundSubscriptionsSafely) {
    Subject<int> subject;
    CancellationTokenSource source;
    std::vector<std::string> log;
    auto alive = std::make_shared<int>(0);
    subject.Subscribe([&, keep = alive, text = std::string(64, 'x')](int) {
        source.Cancel();
        // The count is 3 before the cancel: the local and two captures. The second sink releases
        // its capture, the running one cannot yet, so 2 is logged, and "xx" shows that the text is
        // still readable.
        log.push_back(text.substr(0, 2) + std::to_string(alive.use_count()));
    }).AddTo(source.Token());
    subject.Subscribe([&, keep = alive](int) { log.push_back("skipped"); }).AddTo(source.Token());
    auto unbound = subject.Subscribe([&](int) { log.push_back("unbound"); });
    subject.OnNext(1);
    subject.OnNext(2);
    // The running callback still held both captures (the second sink's were released by then).
    EXPECT_EQ(log, (std::vector<std::string>{"xx2", "unbound", "unbound"}));
    EXPECT_EQ(alive.use_count(), 1);
}

// Through an operator the stage holds the sink, and disposing the stage may drop the last reference
// to the sink while the sink is disposing itself.
TEST(SubscriptionTest, ABoundSubscriptionBehindAnOperatorEndsOnCancel) {
    Subject<int> subject;
    CancellationTokenSource source;
    std::vector<int> seen;
    auto alive = std::make_shared<int>(0);
    // The subject sees only the operator's stage, so the cancel has to detach that as well. Value
    // 1 arrives as 10, 2 is dropped, and a count of 1 at the end shows that the callback itself
    // was destroyed.
    subject.AsObservable()
        .Select([](const int& v) { return v * 10; })
        .Subscribe([&, keep = alive](const int& v) { seen.push_back(v); })
        .AddTo(source.Token());
    subject.OnNext(1);
    source.Cancel();
    subject.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{10}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_FALSE(source.HasRegistrations());
}

// A token-bound sink that its source let go first leaves the token: a later cancel must not reach it.
TEST(SubscriptionTest, ABoundSubscriptionWhoseSourceIsGoneLeavesTheToken) {
    CancellationTokenSource source;
    std::vector<std::string> log;
    auto subject = std::make_unique<Subject<int>>();
    auto first = source.Token().Register([&] {
        log.push_back("first");
        subject.reset();  // frees the sink bound after this registration
    });
    subject->Subscribe([&](int) { log.push_back("bound"); }).AddTo(source.Token());
    subject->OnNext(1);
    // The cancel runs "first", which destroys the subject and with it the sink whose registration
    // is next in line. That registration must be gone by the time the cancel moves on.
    source.Cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"bound", "first"}));

    CancellationTokenSource other;
    {
        Subject<int> gone;
        gone.Subscribe([](int) {}).AddTo(other.Token());
        EXPECT_TRUE(other.HasRegistrations());
    }
    EXPECT_FALSE(other.HasRegistrations());
    other.Cancel();
}

// With a token that never cancels, the subscription lives exactly as long as its source.
TEST(SubscriptionTest, AddToNoneLivesAsLongAsTheSource) {
    std::vector<int> seen;
    {
        Subject<int> subject;
        // The temporary handle is gone after this statement, yet the observer stays attached, now
        // held by the subject alone.
        subject.Subscribe([&](int v) { seen.push_back(v); }).AddTo(CancellationToken::None());
        subject.OnNext(1);
        EXPECT_TRUE(subject.HasObservers());
    }
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(CompositeDisposableTest, DisposesInAdditionOrderAndLateAdditionsAtOnce) {
    std::vector<int> order;
    Subject<int> subject;
    {
        CompositeDisposable group;
        group.Add(Disposable::Create([&] { order.push_back(1); }));
        subject.Subscribe([](int) {}).AddTo(group);
        group.Add(Disposable::Create([&] { order.push_back(2); }));
        EXPECT_TRUE(subject.HasObservers());

        group.Dispose();
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        EXPECT_FALSE(subject.HasObservers());

        // A disposed group keeps nothing: 3 is disposed inside Add, and neither the second Dispose
        // nor the destructor runs an action again.
        group.Add(Disposable::Create([&] { order.push_back(3); }));
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
        group.Dispose();
        EXPECT_TRUE(group.IsDisposed());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // A null entry is refused when added, not later when the group is disposed.
    EXPECT_THROW(CompositeDisposable().Add(DisposablePtr()), ArgumentError);
}

TEST(CompositeDisposableTest, DestroyingTheGroupDisposesIt) {
    Subject<int> subject;
    {
        CompositeDisposable group;
        subject.Subscribe([](int) {}).AddTo(group);
    }
    EXPECT_FALSE(subject.HasObservers());
}

TEST(SerialDisposableTest, SettingDisposesThePreviousAndAfterDisposalAtOnce) {
    std::vector<std::string> order;
    Subject<int> subject;
    SerialDisposable slot;
    slot.Set(Disposable::Create([&] { order.push_back("a"); }));
    // Replacing the entry disposes "a" at once, while the new subscription stays attached until
    // the next Set.
    slot.Set(subject.Subscribe([](int) {}));
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(subject.HasObservers());

    slot.Set(Disposable::Create([&] { order.push_back("b"); }));
    EXPECT_FALSE(subject.HasObservers());
    slot.Dispose();
    // The slot is already disposed, so "c" runs inside Set and is not stored; "b" ran in the
    // Dispose before it.
    slot.Set(Disposable::Create([&] { order.push_back("c"); }));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(DisposableTest, CreateRunsItsActionOnce) {
    int runs = 0;
    auto disposable = Disposable::Create([&] { ++runs; });
    disposable->Dispose();
    disposable->Dispose();
    EXPECT_EQ(runs, 1);
    // A missing action is refused on creation, so Dispose never meets an empty one.
    EXPECT_THROW(Disposable::Create(nullptr), ArgumentError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
