/*
 * Checks how a cancellation source, its tokens and the registrations made through them behave
 * together. A token hands callbacks to its source, and Cancel runs them on the caller's stack, so
 * the tests compare a log or counter right after the call, with no waiting. A registration object
 * owns its callback's place: dropping or disposing it before Cancel withdraws the callback, which
 * is why the tests keep registrations in named variables. The later tests cover linked sources,
 * where cancellation passes from parent to child and not back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::Engine::Test {
namespace {

using Calls = std::vector<std::string>;

TEST(CancellationTest, CancelRunsRegistrationsInlineInOrderOnce) {
    CancellationTokenSource source;
    auto token = source.Token();
    Calls calls;
    // Declared ahead of the first callback, which captures both by reference and uses them while
    // Cancel is running.
    CancellationRegistration b, late;
    auto a = token.Register([&] {
        calls.push_back("a");
        b.Dispose();                                              // not reached yet: skipped
        late = token.Register([&] { calls.push_back("late"); });  // already cancelled: at once
    });
    b = token.Register([&] { calls.push_back("b"); });
    auto c = token.Register([&] { calls.push_back("c"); });
    EXPECT_FALSE(token.IsCancellationRequested());

    source.Cancel();
    // "late" lands between "a" and "c" because registering on an already cancelled token runs the
    // callback inside Register, before a's callback returns.
    EXPECT_EQ(calls, (Calls{"a", "late", "c"}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(source.IsCancellationRequested());
    // A repeated Cancel finds nothing left to run, so the log stays at three entries.
    source.Cancel();
    EXPECT_EQ(calls.size(), 3u);
}

TEST(CancellationTest, DisposedRegistrationNeverRuns) {
    CancellationTokenSource source;
    int runs = 0;
    {
        // Leaving the block destroys the registration, which withdraws the callback just as the
        // explicit Dispose below does.
        auto scoped = source.Token().Register([&] { ++runs; });
    }
    auto disposed = source.Token().Register([&] { ++runs; });
    disposed.Dispose();
    // Adds 10 rather than 1 so the total tells which callback ran: 10 means this one alone, while
    // 11 or 12 would mean a withdrawn one ran too.
    auto moved = source.Token().Register([&] { runs += 10; });
    CancellationRegistration target = std::move(moved);
    moved.Dispose();  // moved-from: no effect on target
    source.Cancel();
    EXPECT_EQ(runs, 10);
}

TEST(CancellationTest, ThrowIfCancellationRequestedNamesTheToken) {
    CancellationTokenSource source;
    EXPECT_NO_THROW(source.Token().ThrowIfCancellationRequested());
    source.Cancel();
    try {
        source.Token().ThrowIfCancellationRequested();
        FAIL() << "expected OperationCanceledError";
    } catch (const OperationCanceledError& e) {
        EXPECT_STREQ(e.what(), "The operation was canceled.");
        // The error carries the token that raised it, so a catcher can tell whose cancellation it
        // caught. An error built without a token compares equal to None.
        EXPECT_TRUE(e.Token() == source.Token());
    }
    EXPECT_TRUE(OperationCanceledError().Token() == CancellationToken::None());
}

TEST(CancellationTest, NoneNeverCancelsAndTokensCompareBySource) {
    auto none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    bool ran = false;
    auto registration = none.Register([&] { ran = true; });
    EXPECT_FALSE(ran);
    // The callback is checked even though this token could never run it, so a null one fails here
    // as it would on a live token.
    EXPECT_THROW((void)none.Register(nullptr), ArgumentError);

    CancellationTokenSource a, b;
    EXPECT_TRUE(a.Token().CanBeCanceled());
    EXPECT_TRUE(a.Token() == a.Token());
    EXPECT_FALSE(a.Token() == b.Token());
    EXPECT_TRUE(none == CancellationToken{});
}

// Cancel holds back the first exception, finishes the remaining callbacks and only then rethrows.
// Here "first" reaches the caller, "second" is dropped, and c still runs after both. The source
// counts as cancelled although Cancel threw.
TEST(CancellationTest, AFailingCallbackDoesNotStopTheOthers) {
    CancellationTokenSource source;
    Calls calls;
    auto a = source.Token().Register([&] {
        calls.push_back("a");
        throw std::runtime_error("first");
    });
    auto b = source.Token().Register([&] {
        calls.push_back("b");
        throw std::runtime_error("second");
    });
    auto c = source.Token().Register([&] { calls.push_back("c"); });
    try {
        source.Cancel();
        FAIL() << "expected the first failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(calls, (Calls{"a", "b", "c"}));
    EXPECT_TRUE(source.IsCancellationRequested());
}

// The first callback deletes the source while that source's own Cancel is still on the stack. The
// walk must go on from state that outlives the source object, or b would be lost; the token reads
// that state afterwards too.
TEST(CancellationTest, ACallbackMayDestroyItsSource) {
    auto source = std::make_unique<CancellationTokenSource>();
    auto token = source->Token();
    Calls calls;
    auto a = token.Register([&] {
        calls.push_back("a");
        source.reset();
    });
    auto b = token.Register([&] { calls.push_back("b"); });
    source->Cancel();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST(CancellationTest, DestroyingASourceNeverCancelsItsTokens) {
    CancellationToken token;
    CancellationRegistration registration;
    bool ran = false;
    {
        CancellationTokenSource source;
        token = source.Token();
        registration = token.Register([&] { ran = true; });
    }
    EXPECT_FALSE(token.IsCancellationRequested());
    // The registration outlives its source here, and disposing it must still work and must not run
    // the callback.
    registration.Dispose();
    EXPECT_FALSE(ran);
}

TEST(CancellationTest, LinkedSourceFollowsAnyParentButNotTheOtherWay) {
    CancellationTokenSource first, second;
    // A None token among the parents is accepted and adds nothing to follow. One cancelled parent
    // is enough to cancel the linked source.
    auto linked =
        CancellationTokenSource::CreateLinked({first.Token(), CancellationToken::None(), second.Token()});
    Calls calls;
    auto onLinked = linked.Token().Register([&] { calls.push_back("linked"); });
    auto onFirst = first.Token().Register([&] { calls.push_back("first"); });

    second.Cancel();
    // "first" is missing from the log: cancelling the linked source through one parent does not
    // spread to the other parent.
    EXPECT_EQ(calls, (Calls{"linked"}));
    EXPECT_FALSE(first.IsCancellationRequested());

    auto child = CancellationTokenSource::CreateLinked({first.Token()});
    child.Cancel();
    EXPECT_FALSE(first.IsCancellationRequested());
}

TEST(CancellationTest, LinkingToACancelledTokenCancelsAtOnce) {
    CancellationTokenSource parent;
    parent.Cancel();
    auto linked = CancellationTokenSource::CreateLinked({parent.Token()});
    EXPECT_TRUE(linked.IsCancellationRequested());
}

TEST(CancellationTest, DisposingALinkedSourceDetachesWithoutCancelling) {
    CancellationTokenSource parent;
    auto linked = CancellationTokenSource::CreateLinked({parent.Token()});
    bool ran = false;
    auto registration = linked.Token().Register([&] { ran = true; });
    // Dispose cuts the tie to the parent but keeps the source's own registrations. The parent's
    // Cancel therefore leaves ran false, and the direct Cancel afterwards sets it.
    linked.Dispose();
    EXPECT_FALSE(linked.IsCancellationRequested());
    parent.Cancel();
    EXPECT_FALSE(ran);
    linked.Cancel();  // still its own source
    EXPECT_TRUE(ran);

    // A destroyed linked source leaves its parent untouched.
    CancellationTokenSource other;
    { auto gone = CancellationTokenSource::CreateLinked({other.Token()}); }
    EXPECT_NO_THROW(other.Cancel());
}

}  // namespace
}  // namespace Zelt::Engine::Test
