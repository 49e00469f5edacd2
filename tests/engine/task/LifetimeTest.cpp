/*
 * Checks what happens to callbacks, disposables and signal connections tied to a lifetime when
 * that lifetime ends. TaskScope is the concrete lifetime used: things are bound to it, End cancels
 * its token and then runs the bindings in order, and the call log shows that order. A binding can
 * also be taken back early through the handle that binding returns. Two tests add their own log
 * sink, because failures met while a scope is being destroyed are reported there instead of
 * thrown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Signal.h"
#include "engine/task/Lifetime.h"

namespace Zelt::Engine::Test {
namespace {

using Calls = std::vector<std::string>;

// Logs its name when disposed, so a bound object shows its place in the ending order. It keeps a
// reference to the list, which must therefore outlive the scope; the tests declare the list first.
struct Recorder final : IDisposable {
    Recorder(Calls& calls, std::string name) : calls(calls), name(std::move(name)) {}
    void Dispose() override { calls.push_back(name); }
    Calls& calls;
    std::string name;
};

TEST(LifetimeTest, EndCancelsTheTokenFirstThenDisposesInBindingOrder) {
    Calls calls;
    TaskScope scope;
    // The registration is kept in a variable because dropping it would withdraw the callback. The
    // text shows that the scope already reports itself as ended when the token is cancelled.
    auto onToken =
        scope.DestroyToken().Register([&] { calls.push_back(scope.IsAlive() ? "token (alive)" : "token"); });
    scope.Bind(std::make_shared<Recorder>(calls, "first"));
    scope.OnEnd([&] { calls.push_back("second"); });
    scope.Bind(std::make_shared<Recorder>(calls, "third"));
    EXPECT_TRUE(scope.IsAlive());

    scope.End();
    EXPECT_EQ(calls, (Calls{"token", "first", "second", "third"}));
    EXPECT_FALSE(scope.IsAlive());
    EXPECT_TRUE(scope.DestroyToken().IsCancellationRequested());
    // Ending twice is allowed, and the second call runs nothing again.
    scope.End();
    EXPECT_EQ(calls.size(), 4u);
}

TEST(LifetimeTest, BindingToAnEndedLifetimeRunsAtOnce) {
    Calls calls;
    TaskScope scope;
    scope.OnEnd([&] {
        // Bound while ending: nothing waits for a later pass.
        scope.OnEnd([&] { calls.push_back("during"); });
        calls.push_back("end");
    });
    scope.End();
    EXPECT_EQ(calls, (Calls{"during", "end"}));
    scope.Bind(std::make_shared<Recorder>(calls, "after"));
    EXPECT_EQ(calls, (Calls{"during", "end", "after"}));
}

// An empty binding is refused when it is made, where the caller can be found, not when the scope
// ends.
TEST(LifetimeTest, RejectsEmptyBindings) {
    TaskScope scope;
    EXPECT_THROW(scope.Bind(nullptr), ArgumentError);
    EXPECT_THROW(scope.OnEnd(nullptr), ArgumentError);
}

TEST(LifetimeTest, AFailingDisposalIsLoggedAndTheRestStillRun) {
    CaptureSink sink;
    Log::AddSink(&sink);
    Calls calls;
    {
        TaskScope scope;
        scope.OnEnd([] { throw std::runtime_error("disposal failed"); });
        scope.OnEnd([&] { calls.push_back("next"); });
    }  // the destructor ends it and must not throw
    Log::RemoveSink(&sink);
    EXPECT_EQ(calls, (Calls{"next"}));
    // The failure is logged as an exception and the next callback still runs. Only exception lines
    // are compared, as a scope destroyed without End also logs an error line.
    EXPECT_EQ(sink.Lines(LogLevel::Exception), (Calls{"disposal failed"}));
}

TEST(LifetimeTest, AmbientScopesNest) {
    TaskScope outer, inner;
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
    {
        Lifetime::AmbientScope a(outer);
        EXPECT_EQ(Lifetime::Ambient(), &outer);
        {
            Lifetime::AmbientScope b(inner);
            EXPECT_EQ(Lifetime::Ambient(), &inner);
        }
        // Leaving the inner block brings back the outer scope, not null, so each AmbientScope has
        // to restore what it found.
        EXPECT_EQ(Lifetime::Ambient(), &outer);
    }
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
}

TEST(LifetimeTest, SignalsConnectedWithAnOwnerSeeItAmbientAndStopWhenItEnds) {
    Signal<int> signal;
    std::vector<Lifetime*> ambients;
    TaskScope scope;
    signal.Connect([&](int) { ambients.push_back(Lifetime::Ambient()); }, scope);
    signal.Invoke(1);
    scope.End();
    signal.Invoke(2);
    // Only the first Invoke is recorded, with the owner as the ambient lifetime during the
    // listener's call. Ending the owner removed the connection, so the second Invoke reaches
    // nobody.
    EXPECT_EQ(ambients, (std::vector<Lifetime*>{&scope}));
    EXPECT_EQ(signal.ListenerCount(), 0u);
}


TEST(LifetimeTest, BindingsThatEndFirstLeaveALiveOwner) {
    TaskScope owner;
    Signal<int> signal;
    int calls = 0;
    // Each round makes three bindings that end before their owner: by DisconnectAll, by the
    // signal's destruction and by Unbind. If they left entries behind, a long-lived owner would
    // hold 30,000 by the end; the count must be 0.
    for (int i = 0; i < 10'000; ++i) {
        signal.Connect([&](int) { ++calls; }, owner);
        signal.DisconnectAll();
        {
            Signal<> shortLived;
            shortLived.Connect([] {}, owner);
        }
        auto binding = owner.OnEnd([] {});
        binding.Unbind();
        binding.Unbind();  // twice: nothing more
    }
    signal.Invoke(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(owner.BoundCount(), 0u);

    signal.Connect([&](int) { ++calls; }, owner);
    EXPECT_EQ(owner.BoundCount(), 1u);
    owner.End();
    signal.Invoke(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(owner.BoundCount(), 0u);
}

// A freed slot may be reused, but the ending order follows the time of binding, not the position
// of the slot.
TEST(LifetimeTest, UnbindingKeepsTheOrderOfTheRestAndReusedSlotsEndLast) {
    Calls calls;
    TaskScope scope;
    scope.Bind(std::make_shared<Recorder>(calls, "a"));
    auto b = scope.OnEnd([&] { calls.push_back("b"); });
    auto c = scope.Bind(std::make_shared<Recorder>(calls, "c"));
    auto d = scope.OnEnd([&] { calls.push_back("d"); });
    b.Unbind();
    scope.OnEnd([&] { calls.push_back("e"); });  // takes b's slot, still ends after d
    scope.OnEnd([&] {
        calls.push_back("f");
        d.Unbind();  // already ran: nothing happens
    });
    c.Unbind();
    EXPECT_FALSE(c.IsBound());
    EXPECT_TRUE(d.IsBound());
    // Six bindings were made and b and c taken back, which leaves a, d, e and f.
    EXPECT_EQ(scope.BoundCount(), 4u);
    scope.End();
    EXPECT_EQ(calls, (Calls{"a", "d", "e", "f"}));
    EXPECT_FALSE(d.IsBound());
    // On an ended scope the callback runs at once, so there is nothing to take back. The handle
    // comes back unbound, and Unbind on it does nothing.
    Lifetime::Binding empty = scope.OnEnd([&] { calls.push_back("after"); });
    EXPECT_FALSE(empty.IsBound());
    empty.Unbind();
}

TEST(LifetimeTest, AnEntryDisposingALaterOneSkipsIt) {
    Calls calls;
    TaskScope scope;
    // Declared before the first callback, which captures it by reference and needs the handle that
    // is filled in only afterwards.
    Lifetime::Binding later;
    scope.OnEnd([&] {
        calls.push_back("first");
        later.Unbind();
    });
    later = scope.OnEnd([&] { calls.push_back("later"); });
    scope.End();
    EXPECT_EQ(calls, (Calls{"first"}));
}

// Asking for the token only after the end gives one that is already cancelled, so late users stop
// at once. Before the end, repeated calls give equal tokens, and End cancels the one handed out
// earlier.
TEST(LifetimeTest, TheDestroyTokenIsMadeOnDemandAndBornCancelledAfterTheEnd) {
    TaskScope late;
    late.End();
    EXPECT_TRUE(late.DestroyToken().IsCancellationRequested());
    TaskScope early;
    auto token = early.DestroyToken();
    EXPECT_EQ(token, early.DestroyToken());
    early.End();
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST(LifetimeTest, ATaskScopeDestroyedWithoutEndLogsAnErrorAndEndsItself) {
    CaptureSink sink;
    Log::AddSink(&sink);
    Calls calls;
    { TaskScope unused; }
    {
        TaskScope ended;
        ended.OnEnd([&] { calls.push_back("ended"); });
        ended.End();
    }
    // Neither an unused scope nor one ended properly is reported; only a scope destroyed with work
    // still tied to it is.
    EXPECT_TRUE(sink.Lines(LogLevel::Error).empty());
    CancellationRegistration registration;
    {
        TaskScope forgotten;
        registration = forgotten.DestroyToken().Register([&] { calls.push_back("token"); });
        forgotten.OnEnd([&] { calls.push_back("bound"); });
    }
    Log::RemoveSink(&sink);
    // The destructor ends the forgotten scope in the same order as End: token first, then the
    // bindings.
    EXPECT_EQ(calls, (Calls{"ended", "token", "bound"}));
    EXPECT_EQ(sink.Lines(LogLevel::Error),
              (Calls{"TaskScope destroyed without End(): its flows and bindings are ended now."}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
