/*
 * Checks how FrameLoop drives a frame: the order of its steps, hooks and posted operations,
 * refusal of nested calls, idle-frame counting and reset. Tests register hooks or posts that write
 * into the fixture's m_events, run Step, and compare the lines in order. Coroutine waits are
 * resumed by whichever FrameScheduler was bound when they parked. The last test uses this to run a
 * second world with its own scheduler and clock beside the game's loop, swapping both in and out
 * around its frames.
 */
#include <stdexcept>

#include "SceneTestFixture.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/task/FrameScheduler.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::Engine::Test {
namespace {

using Lines = std::vector<std::string>;

class FrameLoopTest : public SceneTest {};

// The waits follow the order of the phases in a frame, so the whole chain finishes in one frame; a
// wait for an earlier phase would slip to the next.
Task<> WatchPhases(EventLog* log) {
    co_await Yield(FramePhase::Update);
    log->Add("wait:Update");
    co_await Yield(FramePhase::LateUpdate);
    log->Add("wait:LateUpdate");
    co_await Yield(FramePhase::PostLateUpdate);
    log->Add("wait:PostLateUpdate");
    co_await Yield(FramePhase::EndOfFrame);
    log->Add("wait:EndOfFrame");
}

TEST_F(FrameLoopTest, AFrameRunsItsStepsInOrder) {
    const std::vector<std::pair<FrameStep, const char*>> steps = {
        {FrameStep::Begin, "Begin"},
        {FrameStep::Input, "Input"},
        {FrameStep::UiEvents, "UiEvents"},
        {FrameStep::Operations, "Operations"},
        {FrameStep::Start, "Start"},
        {FrameStep::Update, "Update"},
        {FrameStep::Animation, "Animation"},
        {FrameStep::LateUpdate, "LateUpdate"},
        {FrameStep::PostLateUpdate, "PostLateUpdate"},
        {FrameStep::Layout, "Layout"},
        {FrameStep::Destruction, "Destruction"},
        {FrameStep::Render, "Render"},
        {FrameStep::EndOfFrame, "EndOfFrame"},
    };
    std::vector<Connection> hooks;
    for (const auto& [step, name] : steps) {
        // The name is captured as a std::string because "hook:" + name would not compile with two
        // plain character pointers, and because the hook then owns its text.
        hooks.push_back(
            FrameLoop::AddHook(step, [this, name = std::string(name)] { m_events.Add("hook:" + name); }));
    }
    Scenes::Register("Scenes/One", "One", [this](Scene&) { m_events.Add("scene built"); });
    // Additive keeps the current scene; a single load would unload it, and with it the node made
    // below.
    Scenes::LoadSceneAsync("Scenes/One", SceneMode::Additive).Forget();
    FrameLoop::Post([this] { m_events.Add("posted"); });
    Recorder& r = SceneNode::Create("node").AddComponent<Recorder>(m_events, "c");
    // Destroying itself in Update gives the Destruction step something to log, while LateUpdate
    // still runs before it.
    r.onUpdate = [](Recorder& self) { Destroy(self.GetNode()); };
    WatchPhases(&m_events).Forget();
    int frameInBegin = 0;
    // Reads the frame count from inside the first step, to show that it has already advanced from
    // 0 to 1 by the time Begin hooks run.
    hooks.push_back(FrameLoop::AddHook(FrameStep::Begin, [&] { frameInBegin = Time::FrameCount(); }));
    m_events.Take();

    Step();
    EXPECT_EQ(frameInBegin, 1);
    // Within a step the loop's own work comes before the hooks. In Update, for instance, the waits
    // resume first, then the components run, then hook:Update. Operations likewise builds the
    // loaded scene, runs the posted call and only then its hook.
    EXPECT_EQ(m_events.Take(), (Lines{"hook:Begin",
                                      "hook:Input",
                                      "hook:UiEvents",
                                      "scene built",
                                      "posted",
                                      "hook:Operations",
                                      "c.Start",
                                      "hook:Start",
                                      "wait:Update",
                                      "c.Update",
                                      "hook:Update",
                                      "hook:Animation",
                                      "wait:LateUpdate",
                                      "c.LateUpdate",
                                      "hook:LateUpdate",
                                      "wait:PostLateUpdate",
                                      "hook:PostLateUpdate",
                                      "hook:Layout",
                                      "c.OnDisable",
                                      "c.OnDestroy",
                                      "hook:Destruction",
                                      "hook:Render",
                                      "wait:EndOfFrame",
                                      "hook:EndOfFrame"}));
}

TEST_F(FrameLoopTest, HooksAndPostedOperationsAreLoggedOnFailureAndNeverRunEarly) {
    auto failing = FrameLoop::AddHook(FrameStep::Update, [] { throw std::runtime_error("hook failed"); });
    auto after = FrameLoop::AddHook(FrameStep::Update, [this] { m_events.Add("after"); });
    // The inner post is made before the throw, so the test also shows that a failing operation
    // loses neither what it has posted nor the operations queued behind it.
    FrameLoop::Post([this] {
        m_events.Add("first");
        FrameLoop::Post([this] { m_events.Add("posted while draining"); });
        throw std::runtime_error("operation failed");
    });
    FrameLoop::Post([this] { m_events.Add("second"); });
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"first", "second", "after"}));
    // Operations precedes Update in the frame, so the operation's failure is logged ahead of the
    // hook's.
    EXPECT_EQ(ExceptionLines(), (Lines{"operation failed", "hook failed"}));

    failing.Dispose();
    Step();
    // The operation posted while the queue was draining runs one frame later. Taking it in the
    // same pass would let an operation that reposts itself hold up the frame forever.
    EXPECT_EQ(m_events.Take(), (Lines{"posted while draining", "after"}));
    // Still the two from the first frame: the disposed hook threw nothing more.
    EXPECT_EQ(ExceptionLines().size(), 2u);
}

TEST_F(FrameLoopTest, RunFrameAndResetsInsideAFrameAreRefused) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"RunFrame", [] { FrameLoop::RunFrame(0.1f); }},
        {"FrameLoop::Reset", [] { FrameLoop::Reset(); }},
        {"Scenes::Reset", [] { Scenes::Reset(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        Handle<SceneNode> node = &SceneNode::Create("node");
        bool refused = false;
        // A hook is the simplest way to make a call from inside a running frame; catching the
        // refusal here keeps it out of the loop's own error handling.
        auto nested = FrameLoop::AddHook(FrameStep::Update, [&] {
            try {
                call();
            } catch (const InvalidOperationError&) {
                refused = true;
            }
        });
        Step();
        EXPECT_TRUE(refused);
        EXPECT_TRUE(node) << "nothing was reset";
        // Exactly one frame has been counted, so the refused RunFrame did not advance the clock
        // before it threw.
        EXPECT_EQ(Time::FrameCount(), 1);
        EXPECT_FALSE(FrameLoop::InFrame());
        nested.Dispose();
        // Takes the count back to 0 and removes the node, so that the checks hold afresh for the
        // next call in the table.
        FrameLoop::Reset();
    }
}

TEST_F(FrameLoopTest, AHookRemovedDuringItsStepIsSkippedAndOneAddedWaitsForTheNextFrame) {
    // Both connections are declared ahead of the first hook because its lambda captures them by
    // reference and assigns or disposes them when it runs.
    Connection second;
    Connection added;
    Connection first = FrameLoop::AddHook(FrameStep::Update, [&] {
        m_events.Add("first");
        first.Dispose();  // removes itself while it runs
        second.Dispose();
        added = FrameLoop::AddHook(FrameStep::Update, [this] { m_events.Add("added"); });
    });
    second = FrameLoop::AddHook(FrameStep::Update, [this] { m_events.Add("second"); });
    auto third = FrameLoop::AddHook(FrameStep::Update, [this] { m_events.Add("third"); });
    Step();
    // The first hook finishes although it has removed itself, "second" is gone before its turn,
    // and "added" waits for the next frame.
    EXPECT_EQ(m_events.Take(), (Lines{"first", "third"}));
    Step();
    // The new hook runs behind the third, in the order of registration, and does not take over the
    // freed place of the first.
    EXPECT_EQ(m_events.Take(), (Lines{"third", "added"}));
}

// A hook without a probe keeps every frame busy; once the last one has gone, however it went (disposed,
// disposed from inside its own run, dropped by a reset), frames are idle again, and a connection left
// over from before a reset takes nothing away from the hooks added since.
TEST_F(FrameLoopTest, FramesAreIdleAgainOnceTheLastHookWithoutAProbeGoes) {
    // Asks how many of the next 100 frames could pass without running; 100 means that nothing
    // needs a frame.
    const auto idle = [] { return FrameLoop::IdleFrames(100, Time::kHeadlessFrameSeconds); };
    ASSERT_EQ(idle(), 100);
    Connection plain = FrameLoop::AddHook(FrameStep::Update, [] {});
    // The third argument is the probe: it answers how many frames the hook can do without, so this
    // one holds the result to 40.
    Connection probed = FrameLoop::AddHook(FrameStep::Update, [] {}, [] { return 40; });
    EXPECT_EQ(idle(), 0);
    plain.Dispose();
    // A second Dispose must be harmless. Were it counted as another removal, the bookkeeping would
    // be wrong for hooks still present.
    plain.Dispose();
    EXPECT_EQ(idle(), 40);
    probed.Dispose();
    EXPECT_EQ(idle(), 100);

    Connection self;
    Connection added;
    // Swaps itself for a new hook in the middle of its step, which tests that the removal and the
    // addition are both counted while the list is being walked.
    self = FrameLoop::AddHook(FrameStep::Render, [&] {
        self.Dispose();
        added = FrameLoop::AddHook(FrameStep::Render, [this] { m_events.Add("added"); });
    });
    Step();
    EXPECT_EQ(idle(), 0) << "the hook added while its step ran";
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"added"}));
    added.Dispose();
    EXPECT_EQ(idle(), 100);

    Connection stale = FrameLoop::AddHook(FrameStep::Input, [] {});
    FrameLoop::Reset();
    EXPECT_EQ(idle(), 100);
    Connection fresh = FrameLoop::AddHook(FrameStep::Input, [this] { m_events.Add("fresh"); });
    // The stale connection dates from before the reset. Disposing it must neither remove the fresh
    // hook on the same step nor make the frames look idle, which the next checks confirm.
    stale.Dispose();
    EXPECT_EQ(idle(), 0);
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"fresh"}));
    fresh.Dispose();
    EXPECT_EQ(idle(), 100);
}

TEST_F(FrameLoopTest, ResetDestroysEveryNodeIncludingPersistentOnes) {
    SceneNode& keeper = SceneNode::Create("keeper");
    keeper.AddComponent<Recorder>(m_events, "keeper");
    Scenes::MakePersistent(keeper);
    Handle<SceneNode> handle = &keeper;
    // Moves the frame count away from 0, so that the 0 checked after the reset means something.
    Step(3);
    m_events.Take();

    FrameLoop::Reset();
    EXPECT_EQ(m_events.Take(), (Lines{"keeper.OnDisable", "keeper.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Scenes::Persistent().RootCount(), 0u);
    EXPECT_EQ(Scenes::Active().Name(), "Untitled");
}

// Takes the line by value: the coroutine outlives the call, and a reference to a temporary string
// would dangle after the first suspension. The frame count is read on resuming, so it comes from
// the clock bound at that time.
Task<> LogAfterFrames(EventLog* log, std::string line, int frames) {
    co_await DelayFrame(frames);
    log->Add(std::move(line) + " at frame " + std::to_string(Time::FrameCount()));
}

// A world of its own (a run session's): its scheduler and clocks bound, its waits-only frames run its
// waits on its clock, and nothing of the game's loop (hooks, posted operations, the game's waits); the
// game's frames in turn never resume the world's waits, and each clock counts only its own frames.
TEST_F(FrameLoopTest, AWorldsWaitsOnlyFramesRunItsWaitsAlone) {
    auto hook = FrameLoop::AddHook(FrameStep::Update, [this] { m_events.Add("game hook"); });
    FrameLoop::Post([this] { m_events.Add("game posted"); });
    // Parks with the game's scheduler, since the world's is not bound yet.
    Task<> game = LogAfterFrames(&m_events, "game wait", 1);

    FrameScheduler scheduler;
    Time::detail::TimeState clock{};
    HeadlessFrames frames(HeadlessFrames::Kind::Waits);
    frames.SetFastForward(true);
    // Time::Exchange trades the current time state with the one in clock, so the game's time rests
    // in clock while the world is bound. The same call in unbind trades them back; the two must
    // therefore strictly alternate.
    auto bind = [&] {
        FrameScheduler* previous = FrameScheduler::Bind(&scheduler);
        Time::Exchange(clock);
        return previous;
    };
    auto unbind = [&](FrameScheduler* previous) {
        Time::Exchange(clock);
        FrameScheduler::Bind(previous);
    };
    FrameScheduler* previous = bind();
    Task<> world = LogAfterFrames(&m_events, "world wait", 300);
    // The wait is due at frame 300, so 299 frames are skipped and only the last is run. The limit
    // of 1000 ends the loop if the wait never finishes.
    frames.StepUntil([&] { return world.IsDone(); }, 1000);
    EXPECT_EQ(m_events.Take(), (Lines{"world wait at frame 300"}));
    EXPECT_EQ(frames.SkippedFrames(), 299) << "the idle frames between passed unrun";
    unbind(previous);

    // The game's clock has not moved during the world's 300 frames.
    EXPECT_EQ(Time::FrameCount(), 0);
    // The coroutine starts and parks inside the lambda, while the world is bound, so its wait
    // belongs to the world although the game is bound again when the task is returned.
    Task<> worldAgain = [&] {
        FrameScheduler* before = bind();
        Task<> task = LogAfterFrames(&m_events, "world again", 1);
        unbind(before);
        return task;
    }();
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"game posted", "game wait at frame 1", "game hook"}));
    EXPECT_FALSE(worldAgain.IsDone()) << "the game's frame resumed a wait of the world";
    previous = bind();
    frames.StepFrame();
    // The world's clock goes on from 300, untouched by the game frame in between.
    EXPECT_EQ(m_events.Take(), (Lines{"world again at frame 301"}));
    unbind(previous);
    // Nothing is left parked when the local scheduler goes out of scope.
    EXPECT_EQ(scheduler.ParkedCount(), 0u);
}

}  // namespace
}  // namespace Zelt::Engine::Test
