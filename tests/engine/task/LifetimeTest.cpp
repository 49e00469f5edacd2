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

struct Recorder final : IDisposable {
    Recorder(Calls& calls, std::string name) : calls(calls), name(std::move(name)) {}
    void Dispose() override { calls.push_back(name); }
    Calls& calls;
    std::string name;
};

TEST(LifetimeTest, EndCancelsTheTokenFirstThenDisposesInBindingOrder) {
    Calls calls;
    TaskScope scope;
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
    EXPECT_EQ(ambients, (std::vector<Lifetime*>{&scope}));
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

}  // namespace
}  // namespace Zelt::Engine::Test
