/*
 * Pins down what a Signal owes its listeners and a Connection its holder. Listeners run in the
 * order they connected, and the tests change the list from inside a running call, by disposing,
 * connecting, calling again or destroying the signal, to fix who still hears that call. A
 * Connection may outlive its signal, be moved or be released. For owner-bound listeners, Connect
 * is expected to open the owner's AmbientScope around the call and to hook the listener's removal
 * into OnEnd, which FakeOwner makes countable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {
namespace {

// A minimal owner with the shape Signal::Connect(fn, owner) expects: OnEnd gives a binding that
// Unbind() takes off again.
struct FakeOwner {
    struct AmbientScope {
        explicit AmbientScope(FakeOwner& o) : owner(o) { ++owner.ambientDepth; }
        ~AmbientScope() { --owner.ambientDepth; }
        FakeOwner& owner;
    };
    // The index stays right because Unbind empties its slot instead of erasing it, so other
    // bindings' slots do not shift. Clearing owner makes a second Unbind do nothing. The owner is
    // a plain pointer and must outlive the binding's use.
    struct Binding {
        FakeOwner* owner;
        std::size_t index;
        void Unbind() {
            if (owner) owner->onEnd[index] = nullptr;
            owner = nullptr;
        }
    };
    Binding OnEnd(std::function<void()> fn) {
        onEnd.push_back(std::move(fn));
        return Binding{this, onEnd.size() - 1};
    }
    void End() {
        // Each slot is emptied before its function runs, and the local run keeps the function
        // alive even if it unbinds itself meanwhile. The vector is cleared only after the loop, so
        // such an Unbind still finds its index. A function must not call OnEnd here, since growing
        // the vector would invalidate the loop.
        for (auto& fn : onEnd) {
            if (auto run = std::exchange(fn, nullptr)) run();
        }
        onEnd.clear();
    }
    std::size_t Bound() const {
        std::size_t count = 0;
        for (const auto& fn : onEnd) count += fn != nullptr;
        return count;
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
    // late joined during the call and has to wait for the next one.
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

// The form without a callable: it disconnects once, from wherever it was moved to, and never once its
// target is gone or it was released.
TEST(SignalTest, ATargetConnectionDisconnectsOnceWhileItsTargetLives) {
    struct Target {
        std::vector<std::uint64_t> disconnected;
    };
    auto target = std::make_shared<Target>();
    const Connection::Disconnect record = [](void* t, std::uint64_t id) {
        static_cast<Target*>(t)->disconnected.push_back(id);
    };
    {
        Connection first(std::weak_ptr<void>(target), record, 1);
        Connection moved = std::move(first);
        EXPECT_FALSE(first.IsConnected());
        EXPECT_TRUE(moved.IsConnected());
        first.Dispose();
        Connection assigned(std::weak_ptr<void>(target), record, 2);
        assigned = std::move(moved);  // disconnects 2, then holds 1
        EXPECT_EQ(target->disconnected, (std::vector<std::uint64_t>{2}));
        Connection released(std::weak_ptr<void>(target), record, 3);
        released.Release();
        EXPECT_FALSE(released.IsConnected());
    }
    // Leaving the block destroyed the Connection that held 1, which disconnected it. 3 was
    // released and is missing.
    EXPECT_EQ(target->disconnected, (std::vector<std::uint64_t>{2, 1}));

    Connection orphan(std::weak_ptr<void>(target), record, 4);
    target.reset();
    orphan.Dispose();  // must not reach the destroyed target
    EXPECT_FALSE(orphan.IsConnected());
}

TEST(SignalTest, OwnerBoundConnectionEndsWithOwnerAndIsAmbientDuringCall) {
    Signal<> signal;
    FakeOwner owner;
    // -1 tells a listener that did not run from one that ran outside the scope, which would give
    // 0.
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

TEST(SignalTest, DisconnectingTakesTheOwnerBindingOffAgain) {
    // Declared outside the block so that it outlives the signal, whose end still reaches into the
    // owner's slots.
    FakeOwner owner;
    {
        Signal<> signal;
        signal.Connect([] {}, owner);
        signal.Connect([] {}, owner);
        EXPECT_EQ(owner.Bound(), 2u);
        signal.DisconnectAll();
        EXPECT_EQ(owner.Bound(), 0u);
        signal.Connect([] {}, owner);
        EXPECT_EQ(owner.Bound(), 1u);
    }  // the signal's end disconnects too
    EXPECT_EQ(owner.Bound(), 0u);
}

TEST(SignalTest, CallbacksMayDisconnectConnectAndReenterDuringACall) {
    Signal<int> signal;
    std::vector<std::string> calls;
    std::vector<Connection> connections;
    connections.push_back(signal.Connect([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // The guard keeps the changes to the outer call: the nested Invoke(2) logs a2 and b2 and
        // goes no deeper, then the outer call moves on to b1.
        if (v == 1) {
            connections[2].Dispose();  // c: skipped now and later
            connections.push_back(signal.Connect([&](int w) { calls.push_back("d" + std::to_string(w)); }));
            signal.Invoke(2);  // nested: b runs, c is gone, d waits for the outer call's end
        }
    }));
    connections.push_back(signal.Connect([&](int v) { calls.push_back("b" + std::to_string(v)); }));
    connections.push_back(signal.Connect([&](int v) { calls.push_back("c" + std::to_string(v)); }));
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
    EXPECT_EQ(signal.ListenerCount(), 3u);
    calls.clear();
    signal.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b3", "d3"}));
}

TEST(SignalTest, ACallbackMayDestroyItsSignal) {
    auto signal = std::make_unique<Signal<>>();
    int later = 0;
    // Destroys the signal while its Invoke is still on the stack: the call has to skip second and
    // touch nothing of the signal afterwards. Both connections then outlive it.
    auto first = signal->Connect([&] { signal.reset(); });
    auto second = signal->Connect([&] { ++later; });
    signal->Invoke();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(later, 0);
    first.Dispose();
    second.Dispose();
}

}  // namespace
}  // namespace Zelt::Engine
