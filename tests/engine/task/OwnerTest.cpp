/*
 * These tests pin down which lifetime a coroutine frame belongs to and what ending that lifetime
 * does to it. The small coroutines write to a shared log when they resume, catch a cancellation or
 * are unwound, and the tests compare the order of those lines with the order of their own calls.
 * An owner reaches a frame as its first parameter, as the ambient scope at the time of the call,
 * or as the object of a member coroutine. Scopes are ended by End() or by destruction, and
 * StepFrame moves waiting frames on. The logs, locks and sources that the frames hold by reference
 * must outlive them.
 */
#include <memory>
#include <stdexcept>

#include "FrameTestFixture.h"
#include "engine/task/AsyncLock.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine::Test {
namespace {

using Calls = std::vector<std::string>;

class OwnerTest : public FrameTest {};

// The first parameter is a log and not a lifetime, so this frame takes whatever owner is ambient
// when it is called, or none.
Task<> WaitLong(Calls& log, std::string name) {
    try {
        co_await Delay(100.0f);
        log.push_back(name + " resumed");
    } catch (const OperationCanceledError&) {
        log.push_back(name + " canceled");
        throw;
    }
}

// The scope does two jobs: as first parameter it owns the frame, and in the handler its
// DestroyToken tells a cancellation by the owner from any other.
Task<> OwnedWaitLong(TaskScope& scope, Calls& log, std::string name) {
    try {
        co_await Delay(100.0f);
    } catch (const OperationCanceledError& e) {
        log.push_back(name + (e.Token() == scope.DestroyToken() ? " canceled by its owner" : " canceled"));
        throw;
    }
}

TEST_F(OwnerTest, TheFirstParameterOwnsTheFrameElseTheAmbientOwnerElseNobody) {
    Calls log;
    TaskScope first, ambient;
    Task<> byParameter, byAmbient;
    {
        // Both tasks are started under the ambient scope, but only WaitLong takes it as owner;
        // OwnedWaitLong already has one in its first parameter.
        Lifetime::AmbientScope scope(ambient);
        byParameter = OwnedWaitLong(first, log, "by parameter");
        byAmbient = WaitLong(log, "by ambient");
    }
    // The AmbientScope block has closed by now, so this frame has no owner and neither End() below
    // reaches it: it is still Pending after both.
    auto unowned = WaitLong(log, "unowned");

    // The ambient scope ends first on purpose. A single log line afterwards shows that the frame
    // owned through its parameter was left alone.
    ambient.End();
    EXPECT_EQ(log, (Calls{"by ambient canceled"}));
    first.End();
    EXPECT_EQ(log, (Calls{"by ambient canceled", "by parameter canceled by its owner"}));
    EXPECT_EQ(byParameter.Status(), TaskStatus::Canceled);
    EXPECT_EQ(byAmbient.Status(), TaskStatus::Canceled);
    EXPECT_EQ(unowned.Status(), TaskStatus::Pending);
    EXPECT_TRUE(LoggedExceptions().empty());
    // Forgotten by the scheduler: it unwinds now, while the log still exists.
    FrameScheduler::Instance().Reset();
    EXPECT_EQ(log.back(), "unowned canceled");
}

Task<> Forever() {
    co_await WaitUntil([] { return false; });
}

// None of the parameters is a lifetime, so the owner comes from the ambient scope at the call. The
// second reading is taken after a suspension, and setting the signal resumes the listener from
// within this frame's own run.
Task<> ReportAmbient(std::vector<Lifetime*>& seen, Task<>& child, TaskCompletionSource<>& signal) {
    seen.push_back(Lifetime::Ambient());
    co_await Yield();
    seen.push_back(Lifetime::Ambient());
    child = Forever();  // adopts this frame's owner
    signal.TrySetResult();
}

Task<> UnownedListener(Task<> signal, std::vector<Lifetime*>& seen) {
    co_await signal;
    seen.push_back(Lifetime::Ambient());
}

// The yield makes the frame suspend instead of finishing, so that the caller can check that its
// own ambient owner is back while this frame is still pending.
Task<> ParameterOwned(TaskScope&, std::vector<Lifetime*>& seen) {
    seen.push_back(Lifetime::Ambient());
    co_await Yield();
}

TEST_F(OwnerTest, TheOwnerIsAmbientWheneverItsFrameRuns) {
    TaskScope scope, other;
    std::vector<Lifetime*> seen, listener, parameter;
    Task<> child, reporter, parameterOwned;
    TaskCompletionSource<> signal;
    // Started before any AmbientScope exists, which leaves the listener without an owner.
    auto unowned = UnownedListener(signal.Task(), listener);
    {
        Lifetime::AmbientScope ambient(scope);
        reporter = ReportAmbient(seen, child, signal);
        EXPECT_EQ(Lifetime::Ambient(), &scope);
        parameterOwned = ParameterOwned(other, parameter);
        EXPECT_EQ(Lifetime::Ambient(), &scope);  // restored once the frame suspended
    }
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
    // The step is made with nobody ambient, so the second &scope in `seen` can only come from the
    // owner kept with the frame.
    StepFrame();
    EXPECT_EQ(seen, (std::vector<Lifetime*>{&scope, &scope}));
    EXPECT_EQ(parameter, (std::vector<Lifetime*>{&other}));
    // Resumed inline from the owned frame, the unowned listener sees no owner.
    EXPECT_EQ(listener, (std::vector<Lifetime*>{nullptr}));
    EXPECT_EQ(Lifetime::Ambient(), nullptr);

    // The scope was never passed to Forever(). The child ends with it only because it was started
    // while its owner's frame was running.
    scope.End();
    EXPECT_EQ(child.Status(), TaskStatus::Canceled);
}

Task<> OwnedAwaiter(TaskScope&, Task<> inner, std::vector<Lifetime*>& seen) {
    co_await inner;
    seen.push_back(Lifetime::Ambient());
}

// Each task that ends hands on to what awaits it (straight to a lone awaiter, in turn to several); every
// frame runs with its own owner ambient, and the code that set off the chain gets its own back.
TEST_F(OwnerTest, AChainOfEndingTasksResumesEachAwaiterWithItsOwnerAmbient) {
    TaskScope leafOwner, midOwner, topOwner, secondOwner, outer;
    std::vector<Lifetime*> seen;
    TaskCompletionSource<> signal;
    // The waits form a tree: leaf on the signal, mid on leaf, top and then second on mid, afterTop
    // on top. One TrySetResult therefore runs leaf, mid and top, followed by the two frames owned
    // by secondOwner, without a StepFrame.
    auto leaf = OwnedAwaiter(leafOwner, signal.Task(), seen);
    auto mid = OwnedAwaiter(midOwner, leaf, seen);
    auto top = OwnedAwaiter(topOwner, mid, seen);
    auto afterTop = OwnedAwaiter(secondOwner, top, seen);
    auto second = OwnedAwaiter(secondOwner, mid, seen);
    {
        Lifetime::AmbientScope scope(outer);
        signal.TrySetResult();
        EXPECT_EQ(Lifetime::Ambient(), &outer);
    }
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
    EXPECT_EQ(seen, (std::vector<Lifetime*>{&leafOwner, &midOwner, &topOwner, &secondOwner, &secondOwner}));
    for (const auto* task : {&leaf, &mid, &top, &afterTop, &second}) EXPECT_EQ(task->Status(), TaskStatus::Succeeded);
}

class Agent final : public TaskScope {
public:
    explicit Agent(Calls& log) : m_log(log) {}
    // End() has to run here, while m_log and m_steps still exist. Members are destroyed before the
    // base class destructor runs, and the guard in Patrol reads both of them during unwinding.
    ~Agent() override { End(); }

    // For a member coroutine the object counts as the first parameter, so the Agent owns this
    // frame. The loop has no exit, so the guard's line appears only when the frame is unwound.
    Task<> Patrol() {
        Guard guard(
            [this] { m_log.push_back("patrol unwound after " + std::to_string(m_steps) + " steps"); });
        while (true) {
            co_await NextFrame();
            ++m_steps;
        }
    }

private:
    Calls& m_log;
    int m_steps = 0;
};

TEST_F(OwnerTest, AMemberFunctionOfALifetimeIsOwnedByItsObject) {
    Calls log;
    auto agent = std::make_unique<Agent>(log);
    Task<> patrol;
    {
        TaskScope ambient;
        Lifetime::AmbientScope scope(ambient);
        patrol = agent->Patrol();
    }  // ending the ambient scope does not touch the agent's frame
    StepFrames(2);
    EXPECT_TRUE(log.empty());
    agent.reset();  // the guard reads the agent's members: it must still be whole
    EXPECT_EQ(log, (Calls{"patrol unwound after 2 steps"}));
    EXPECT_EQ(patrol.Status(), TaskStatus::Canceled);
    // Two more frames pass after the agent is gone: a patrol frame still waiting in the scheduler
    // would now touch m_steps of a destroyed object.
    StepFrames(2);
}

Task<int> OwnedChild(TaskScope&, Calls& log) {
    Guard guard([&log] { log.push_back("child unwound"); });
    co_await Delay(10.0f);
    co_return 1;
}

// Parent and child share one scope. The parent's frame starts first, yet the child's line is
// expected first in the log.
Task<> OwnedParent(TaskScope& scope, Calls& log) {
    Guard guard([&log] { log.push_back("parent unwound"); });
    co_await OwnedChild(scope, log);
}

Task<> OwnedAwaitsTask(TaskScope&, Task<int> task, Calls& log) {
    Guard guard([&log] { log.push_back("task awaiter unwound"); });
    co_await task;
}

Task<> OwnedLocks(TaskScope&, AsyncLock& lock, Calls& log) {
    Guard guard([&log] { log.push_back("lock waiter unwound"); });
    auto held = co_await lock.LockAsync();
}

// Neither parameter is a lifetime and the test has no ambient scope, so this holder outlives the
// scope's end and keeps the lock taken, which forces OwnedLocks to wait in line.
Task<> Hold(AsyncLock& lock, TaskCompletionSource<>& until) {
    auto held = co_await lock.LockAsync();
    co_await until.Task();
}

TEST_F(OwnerTest, EndingTheOwnerUnwindsEveryOwnedFrameInlineBeforeDisposingBindings) {
    Calls log;
    TaskCompletionSource<int> source;
    TaskCompletionSource<> release;
    AsyncLock lock;
    auto holder = Hold(lock, release);
    // Held by pointer so that the test picks the moment of destruction, while the log, the source
    // and the lock are all still alive.
    auto scope = std::make_unique<TaskScope>();
    // Registered before any frame starts, yet its line must come last: bindings go only after
    // every owned frame has unwound, so a frame's cleanup can still use them.
    scope->OnEnd([&] { log.push_back("bound"); });
    auto parent = OwnedParent(*scope, log);
    auto awaiter = OwnedAwaitsTask(*scope, source.Task(), log);
    auto locker = OwnedLocks(*scope, lock, log);
    StepFrame();
    EXPECT_TRUE(log.empty());

    scope.reset();
    EXPECT_EQ(log, (Calls{"child unwound", "parent unwound", "task awaiter unwound", "lock waiter unwound",
                          "bound"}));
    for (const auto* task : {&parent, &awaiter, &locker}) EXPECT_EQ(task->Status(), TaskStatus::Canceled);

    // What they awaited carries on; the cancelled lock waiter left the line.
    EXPECT_TRUE(source.TrySetResult(3));
    release.TrySetResult();
    EXPECT_EQ(holder.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(LoggedExceptions().empty());
}

// Each handler swallows the cancellation so that the frame can try another wait. Once the owner
// has ended, each of these waits throws, the one on the lock too although nobody holds it; only
// the completed task at the end lets the frame pass.
Task<> Stubborn(TaskScope&, Task<> pending, AsyncLock& lock, Calls& log) {
    try {
        co_await Yield();
    } catch (const OperationCanceledError&) {
        log.push_back("first wait canceled");
    }
    try {
        co_await NextFrame();
    } catch (const OperationCanceledError&) {
        log.push_back("wait throws");
    }
    try {
        co_await pending;
    } catch (const OperationCanceledError&) {
        log.push_back("await throws");
    }
    try {
        auto held = co_await lock.LockAsync();
    } catch (const OperationCanceledError&) {
        log.push_back("lock throws");
    }
    co_await Task<>::Completed();
    log.push_back("finished awaits continue");
}

TEST_F(OwnerTest, AFrameOfAnEndedOwnerCannotSuspendAgain) {
    Calls log;
    TaskCompletionSource<> pending;
    AsyncLock lock;
    TaskScope scope;
    auto task = Stubborn(scope, pending.Task(), lock, log);
    // The whole rest of the body runs inside this call: all five log lines are there without a
    // StepFrame.
    scope.End();
    EXPECT_EQ(log, (Calls{"first wait canceled", "wait throws", "await throws", "lock throws",
                          "finished awaits continue"}));
    // The frame caught every cancellation and reached its end, so its task counts as Succeeded
    // although its owner ended it.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(lock.IsLocked());

    // Started after the end, an owned frame fails at its first wait.
    auto late = OwnedWaitLong(scope, log, "late");
    EXPECT_EQ(late.Status(), TaskStatus::Canceled);
}

Task<int> Inner(Calls& log, bool fail) {
    co_await DelayFrame(2);
    log.push_back("inner ran on");
    if (fail) throw std::runtime_error("inner failed");
    co_return 2;
}

// A free function: a lambda's first parameter is its closure, so a lambda takes the ambient owner.
Task<int> OwnedAwait(TaskScope&, Task<int> task) { co_return co_await task; }

TEST_F(OwnerTest, TheAwaitedTaskRunsOnAfterItsOwnedAwaiterIsCancelled) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "inner fails" : "inner succeeds");
        // The fixture's log would otherwise carry lines from one pass of the loop into the next.
        m_log.Clear();
        Calls log;
        TaskScope scope;
        auto inner = Inner(log, fail);
        auto outer = OwnedAwait(scope, inner);
        scope.End();
        EXPECT_EQ(outer.Status(), TaskStatus::Canceled);
        try {
            outer.Result();
        } catch (const OperationCanceledError& e) {
            EXPECT_TRUE(e.Token() == scope.DestroyToken());
        }
        inner = {};  // nobody holds it any more
        // The inner delay is two frames, so three steps are enough for the body to run to its end.
        StepFrames(3);
        EXPECT_EQ(log, (Calls{"inner ran on"}));
        // Unobserved, the failure reaches the log exactly once.
        EXPECT_EQ(LoggedExceptions(), fail ? Calls{"inner failed"} : Calls{});
    }
}

TEST_F(OwnerTest, TheScopeDestructorEndsItsFlows) {
    Calls log;
    {
        TaskScope scope;
        // The handle is given up at once, so only the scope can stop this flow. The log is
        // declared outside the block because the flow writes to it while the scope is being
        // destroyed.
        OwnedWaitLong(scope, log, "flow").Forget();
        StepFrame();
    }
    EXPECT_EQ(log, (Calls{"flow canceled by its owner"}));
    EXPECT_TRUE(LoggedExceptions().empty());
}

}  // namespace
}  // namespace Zelt::Engine::Test
