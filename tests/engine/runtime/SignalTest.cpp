#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {
namespace {

// A minimal owner with the shape Signal::Connect(fn, owner) expects.
struct FakeOwner {
    struct AmbientScope {
        explicit AmbientScope(FakeOwner& o) : owner(o) { ++owner.ambientDepth; }
        ~AmbientScope() { --owner.ambientDepth; }
        FakeOwner& owner;
    };
    void OnEnd(std::function<void()> fn) { onEnd.push_back(std::move(fn)); }
    void End() {
        for (auto& fn : onEnd) fn();
        onEnd.clear();
    }
    int ambientDepth = 0;
    std::vector<std::function<void()>> onEnd;
};

TEST(SignalTest, InvokesInConnectionOrderOverASnapshot) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Connection second;
    Connection late;
    auto first = signal.Connect([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Dispose();  // not yet reached: skipped
        late = signal.Connect([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = signal.Connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    late.Dispose();
    first.Dispose();
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST(SignalTest, DisposalRemovesExactlyThatCallback) {
    Signal<> signal;
    int a = 0, b = 0;
    auto ca = signal.Connect([&] { ++a; });
    auto cb = signal.Connect([&] { ++b; });
    ca.Dispose();
    signal.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(signal.ListenerCount(), 1u);
}

TEST(SignalTest, ConnectionOutlivingSignalIsHarmless) {
    Connection c;
    {
        Signal<> signal;
        c = signal.Connect([] {});
    }
    c.Dispose();
    SUCCEED();
}

TEST(SignalTest, OwnerBoundConnectionEndsWithOwnerAndIsAmbientDuringCall) {
    Signal<> signal;
    FakeOwner owner;
    int depthSeen = -1;
    int calls = 0;
    signal.Connect([&] { ++calls; depthSeen = owner.ambientDepth; }, owner);
    signal.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(depthSeen, 1);
    owner.End();
    signal.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

}  // namespace
}  // namespace Zelt::Engine
