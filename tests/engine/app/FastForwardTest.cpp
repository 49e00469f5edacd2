#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Time.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

// What a run shows: each step with the frame and the clock it happened at.
using Trace = std::vector<std::string>;

// The clocks in hexadecimal, so that traces agree only when the clocks agree to the bit.
std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

void Note(Trace& trace, const std::string& what) {
    trace.push_back(what + "@" + std::to_string(Time::FrameCount()) + "/" + Exact(Time::Time()) + "/" +
                    Exact(Time::UnscaledTime()));
}

Task<> Waiter(Trace& trace, const bool& flag) {
    Note(trace, "start");
    co_await Delay(0.5f);
    Note(trace, "half a second");
    co_await DelayFrame(45);
    Note(trace, "45 frames");
    Time::SetTimeScale(0.5f);
    co_await Delay(1.0f);
    Note(trace, "scaled second");
    co_await Delay(0.25f, TimeKind::Unscaled);
    Note(trace, "unscaled quarter");
    const bool* seen = &flag;
    FrameWait until = WaitUntil([seen] { return *seen; });
    co_await std::move(until);
    Note(trace, "flag");
    co_await NextFrame();
    Note(trace, "next frame");
}

Task<> Setter(Trace& trace, bool& flag) {
    co_await Delay(3.0f, TimeKind::Unscaled, FramePhase::LateUpdate);
    flag = true;  // seen by the other task's predicate in the next frame's update
    Note(trace, "set");
}

struct Outcome {
    Trace trace;
    int framesRun = 0;
    long long skipped = 0;
};

Outcome RunScenario(bool fastForward, int frames) {
    TestApp app;
    app.App().SetFastForward(fastForward);
    Outcome outcome;
    bool flag = false;
    Waiter(outcome.trace, flag).Forget();
    Setter(outcome.trace, flag).Forget();
    app.StepFrames(frames);
    outcome.framesRun = app.App().FramesRun();
    outcome.skipped = app.App().SkippedFrames();
    Time::SetTimeScale(1.0f);
    return outcome;
}

TEST(FastForwardTest, TimedWaitsResumeInTheSameFramesAtTheSameClockButIdleFramesAreNotRun) {
    const Outcome slow = RunScenario(false, 400);
    const Outcome fast = RunScenario(true, 400);
    ASSERT_EQ(slow.trace.size(), 8u);
    EXPECT_EQ(fast.trace, slow.trace);
    EXPECT_EQ(fast.framesRun, 400);
    EXPECT_EQ(slow.skipped, 0);
    // Almost every frame of the 400 waits on the clock.
    EXPECT_GT(fast.skipped, 350);
}

// A world with no scene (a run session's, the simulators') steps waits-only frames; with fast-forward
// the clock takes the frames let pass and the frame that runs in one step. Its waits resume in the
// same frames and at the same clocks, to the bit, as in the full loop's frames one by one.
Outcome RunWaitsOnlyScenario(bool fastForward, int frames) {
    TestApp app;  // for a fresh clock and scheduler; its own loop is never stepped
    HeadlessFrames world(HeadlessFrames::Kind::Waits);
    world.SetFastForward(fastForward);
    Outcome outcome;
    bool flag = false;
    Waiter(outcome.trace, flag).Forget();
    Setter(outcome.trace, flag).Forget();
    world.StepFrames(frames);
    outcome.framesRun = world.FramesRun();
    outcome.skipped = world.SkippedFrames();
    Time::SetTimeScale(1.0f);
    return outcome;
}

TEST(FastForwardTest, WaitsOnlyFramesResumeTimedWaitsAsTheFullLoopDoes) {
    const Outcome full = RunScenario(false, 400);
    ASSERT_EQ(full.trace.size(), 8u);
    for (const bool fastForward : {false, true}) {
        const Outcome waits = RunWaitsOnlyScenario(fastForward, 400);
        EXPECT_EQ(waits.trace, full.trace) << "fast-forward " << fastForward;
        EXPECT_EQ(waits.framesRun, 400);
        if (fastForward) {
            EXPECT_GT(waits.skipped, 350);
        }
    }
}

TEST(FastForwardTest, AHookWithoutAnIdleProbeOrAnUpdatingComponentKeepsEveryFrame) {
    {
        TestApp app;
        app.App().SetFastForward(true);
        int runs = 0;
        auto hook = FrameLoop::AddHook(FrameStep::Update, [&] { ++runs; });
        Trace trace;
        bool flag = false;
        Waiter(trace, flag).Forget();
        app.StepFrames(100);
        EXPECT_EQ(runs, 100);
        EXPECT_EQ(app.App().SkippedFrames(), 0);
        Time::SetTimeScale(1.0f);
    }
    {
        struct Ticker final : Component {
            explicit Ticker(int& count) : ticks(count) {}
            int& ticks;
            void Update() override { ++ticks; }
        };
        TestApp app;
        app.App().SetFastForward(true);
        int ticks = 0;
        SceneNode::Create("ticker").AddComponent<Ticker>(ticks);
        Trace trace;
        bool flag = false;
        Waiter(trace, flag).Forget();
        app.StepFrames(100);
        EXPECT_EQ(ticks, 100);  // it starts and updates in the first frame
        EXPECT_EQ(app.App().SkippedFrames(), 0);
        Time::SetTimeScale(1.0f);
    }
}

TEST(FastForwardTest, ProbedHooksAndScriptedInputBoundTheSkip) {
    TestApp app;
    app.App().SetFastForward(true);
    InputSystem::Install();
    ScriptedInput script;
    InputSystem::AddSource(script);
    std::vector<int> at;
    script.At(120, [&] { at.push_back(Time::FrameCount()); });
    std::vector<int> probed;
    // A hook with work every 50th frame.
    auto hook = FrameLoop::AddHook(
        FrameStep::Update, [&] { if (Time::FrameCount() % 50 == 0) probed.push_back(Time::FrameCount()); },
        [] { return 50 - 1 - Time::FrameCount() % 50; });
    Trace trace;
    bool flag = false;
    Waiter(trace, flag).Forget();
    app.StepFrames(200);
    InputSystem::RemoveSource(script);
    InputSystem::Reset();
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(at, std::vector<int>({120}));
    EXPECT_EQ(probed, std::vector<int>({50, 100, 150, 200}));
    EXPECT_GT(app.App().SkippedFrames(), 100);
    EXPECT_EQ(app.App().FramesRun(), 200);
}

TEST(FastForwardTest, RxFrameSourcesKeepFramesBusyUnlessTheyReactOnlyToChanges) {
    struct Case {
        const char* name;
        bool skips;
    };
    const Case cases[] = {{"EveryFrame", false}, {"EveryFrame with a probe", true}, {"ObserveEveryValueChanged", true}};
    for (const Case& c : cases) {
        TestApp app;
        app.App().SetFastForward(true);
        int value = 0;
        std::vector<int> seen;
        bool pending = false;
        Subscription subscription;
        const std::string name = c.name;
        if (name == "EveryFrame") {
            subscription = Rx::EveryFrame().Subscribe([&](int) { seen.push_back(value); });
        } else if (name == "EveryFrame with a probe") {
            // Work only while something is pending.
            subscription = Rx::EveryFrame(FramePhase::Update, [&] { return pending ? 0 : INT_MAX; }).Subscribe([&](int) {
                if (pending) seen.push_back(value);
                pending = false;
            });
        } else {
            subscription = Rx::ObserveEveryValueChanged([&] { return value; }, CancellationToken::None())
                               .Subscribe([&](int v) { seen.push_back(v); });
        }
        // A task changes the value after a second; the change must still be seen in the next update.
        auto changer = [&]() -> Task<> {
            co_await Delay(1.0f);
            value = 7;
            pending = true;
        };
        changer().Forget();
        app.StepFrames(180);
        EXPECT_EQ(app.App().SkippedFrames() > 100, c.skips) << c.name << ": " << app.App().SkippedFrames();
        EXPECT_EQ(app.App().FramesRun(), 180) << c.name;
        if (name == "EveryFrame") {
            EXPECT_EQ(seen.size(), 180u) << c.name;
        } else {
            EXPECT_EQ(seen.back(), 7) << c.name;
            EXPECT_EQ(seen.size(), name == "EveryFrame with a probe" ? 1u : 2u) << c.name;
        }
        // Once disposed, nothing of the poll keeps frames busy.
        subscription.Dispose();
        const long long before = app.App().SkippedFrames();
        app.StepFrames(100);
        EXPECT_GT(app.App().SkippedFrames() - before, 90) << c.name;
    }
}

TEST(FastForwardTest, StepUntilAndRunStopAtTheirBounds) {
    TestApp app;
    app.App().SetFastForward(true);
    bool done = false;
    auto wait = [](bool& done) -> Task<> {
        co_await Delay(10.0f);
        done = true;
    };
    wait(done).Forget();
    // Ten seconds is 600 frames: a bound of 100 frames is not passed.
    EXPECT_FALSE(app.StepUntil([&] { return done; }, 100));
    EXPECT_EQ(app.App().FramesRun(), 100);
    EXPECT_TRUE(app.StepUntil([&] { return done; }, 1000));
    EXPECT_EQ(Time::FrameCount(), 600);
    EXPECT_EQ(app.App().Run(50), 50);
    EXPECT_EQ(app.App().FramesRun(), 650);
}

}  // namespace
}  // namespace Zelt::Engine::Test
