/*
 * Checks when and in what order scene objects go away after Destroy, a scene unload or a loop
 * reset. Destroy only marks its target; the frame's destruction step then runs OnDisable over the
 * marked subtree, then OnDestroy, and after that handles read as empty. Recorder components write
 * their lifecycle calls into the fixture's m_events, so a test arranges nodes, clears the log with
 * Take, steps a frame and compares the lines. Regrower and Parker cover two harder cases: a scene
 * that refills itself while it is unloaded, and a coroutine that ends together with the component
 * that started it.
 */
#include <memory>
#include <optional>

#include "SceneTestFixture.h"
#include "engine/scene/Find.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::Engine::Test {
namespace {

using Lines = std::vector<std::string>;

class DestroyTest : public SceneTest {};

TEST_F(DestroyTest, HandlesStayValidUntilTheDestructionStepThenGoEmpty) {
    SceneNode& node = SceneNode::Create("Enemy");
    Recorder& recorder = node.AddComponent<Recorder>(m_events, "r");
    Handle<SceneNode> nodeHandle = &node;
    Handle<Recorder> recorderHandle = &recorder;
    Handle<Component> asBase = recorderHandle;
    bool validInLateUpdate = false;
    // The mark is made in Update, so LateUpdate of the same frame falls between the mark and the
    // destruction step.
    recorder.onUpdate = [&](Recorder& self) { Destroy(self.GetNode()); };
    // Samples the handle in LateUpdate, after Destroy was called but before destruction runs; true
    // here shows that a mark alone empties no handle.
    auto watch = FrameLoop::AddHook(FrameStep::LateUpdate, [&] { validInLateUpdate = bool(nodeHandle); });

    EXPECT_TRUE(nodeHandle == &node);
    EXPECT_TRUE(asBase == recorderHandle);
    // Handle equality compares the object pointed at: another live node is unequal although both
    // handles are valid.
    EXPECT_FALSE(nodeHandle == Handle<SceneNode>(&SceneNode::Create("other")));
    Step();
    EXPECT_TRUE(validInLateUpdate) << "marking does not destroy";
    EXPECT_FALSE(nodeHandle);
    EXPECT_TRUE(nodeHandle == nullptr);
    EXPECT_TRUE(recorderHandle == nullptr);
    EXPECT_TRUE(asBase == nullptr);
    EXPECT_EQ(nodeHandle.Get(), nullptr);
    EXPECT_THROW(nodeHandle->Name(), DeadHandleError);
    // The message still carries the node's name after its destruction, so a dead handle can say
    // what it used to refer to.
    try {
        (void)nodeHandle->Name();
    } catch (const DeadHandleError& e) {
        EXPECT_STREQ(e.what(), "'Enemy' has been destroyed but is still being accessed.");
    }
    EXPECT_THROW(*recorderHandle, DeadHandleError);
    // A handle that never pointed at anything throws the same error type as one whose object has
    // died.
    EXPECT_THROW(Handle<SceneNode>()->Name(), DeadHandleError);
}

TEST_F(DestroyTest, DestructionDisablesThenDestroysTheSubtreeInPreOrder) {
    SceneNode& parent = SceneNode::Create("parent");
    parent.AddComponent<Recorder>(m_events, "p");
    SceneNode& child = SceneNode::Create("child", &parent);
    child.AddComponent<Recorder>(m_events, "c");
    Recorder& off = child.AddComponent<Recorder>(m_events, "off");
    // Disabled only after it was added to an active node, so it has had its Awake. That earns it
    // OnDestroy below but no second OnDisable.
    off.SetEnabled(false);
    SceneNode& sleeping = SceneNode::Create("sleeping", &child);
    // Deactivated before the recorder is added, so that recorder never gets Awake and in turn must
    // log neither OnDisable nor OnDestroy when it goes.
    sleeping.SetActive(false);
    sleeping.AddComponent<Recorder>(m_events, "never-awoken");
    Handle<SceneNode> sleepingHandle = &sleeping;
    m_events.Take();

    Destroy(parent);
    Destroy(parent);  // a second mark changes nothing
    Destroy(child);   // already covered by its parent
    Step();
    // The marked subtree still runs a whole frame first. Then OnDisable goes through the entire
    // subtree before the first OnDestroy, both parent first. The repeated marks add no second
    // pass, so each call shows up once.
    EXPECT_EQ(m_events.Take(),
              (Lines{"p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                     "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy", "off.OnDestroy"}));
    EXPECT_FALSE(sleepingHandle);
    EXPECT_TRUE(ExceptionLines().empty());
}

TEST_F(DestroyTest, DestroyingAComponentKeepsItsNode) {
    SceneNode& node = SceneNode::Create("node");
    Recorder& a = node.AddComponent<Recorder>(m_events, "a");
    node.AddComponent<Recorder>(m_events, "b");
    Handle<Recorder> ha = &a;
    Step();
    m_events.Take();

    Destroy(a);
    // A marked component is still found by queries until the step has run.
    EXPECT_EQ(node.GetComponent<Recorder>(), &a);
    Step();
    EXPECT_FALSE(ha);
    ASSERT_NE(node.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(node.GetComponent<Recorder>()->Name(), "b");
    EXPECT_EQ(node.ComponentCount(), 2u);  // the Transform and b
    EXPECT_EQ(m_events.Take(),
              (Lines{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    // A node cannot exist without its Transform, so destroying that alone is refused at the call
    // itself and not later in the step.
    EXPECT_THROW(Destroy(node.GetTransform()), InvalidOperationError);
}

TEST_F(DestroyTest, MarksMadeWhileDestroyingAreTakenInTheSameStep) {
    SceneNode& first = SceneNode::Create("first");
    SceneNode& second = SceneNode::Create("second");
    Handle<SceneNode> secondHandle = &second;
    Recorder& r = first.AddComponent<Recorder>(m_events, "first");
    // Marks the second node from within the destruction step; it has to be gone when this same
    // Step returns.
    r.onDestroy = [&](Recorder&) { Destroy(second); };
    second.AddComponent<Recorder>(m_events, "second");
    Destroy(first);
    m_events.Take();
    Step();
    EXPECT_FALSE(secondHandle);
    const Lines events = m_events.Take();
    // Only the last four lines matter, since the frame's Start and Update lines come before them.
    // The second node's OnDisable follows the first one's OnDestroy, so a late mark is handled as
    // a round of its own and not merged into the running one.
    EXPECT_EQ(Lines(events.end() - 4, events.end()),
              (Lines{"first.OnDisable", "first.OnDestroy", "second.OnDisable", "second.OnDestroy"}));
}

TEST_F(DestroyTest, ANodeBeingDestroyedCannotBeMovedOutOfItsSubtree) {
    SceneNode& parent = SceneNode::Create("parent");
    Recorder& p = parent.AddComponent<Recorder>(m_events, "p");
    SceneNode& child = SceneNode::Create("child", &parent);
    child.AddComponent<Recorder>(m_events, "c");
    SceneNode& outside = SceneNode::Create("outside");
    Handle<SceneNode> childHandle = &child;
    // Runs after the child's OnDisable but before its OnDestroy, the moment when the child is
    // still alive yet already doomed. Both ways out are tried: under another node, and up to the
    // root level.
    p.onDestroy = [&](Recorder&) {
        try {
            child.GetTransform().SetParent(&outside.GetTransform());
        } catch (const InvalidOperationError&) {
            m_events.Add("refused");
        }
        try {
            child.GetTransform().SetParent(nullptr);
        } catch (const InvalidOperationError&) {
            m_events.Add("refused as a root");
        }
    };
    Step();
    m_events.Take();

    Destroy(parent);
    Step();
    const Lines events = m_events.Take();
    EXPECT_EQ(Lines(events.end() - 6, events.end()), (Lines{"p.OnDisable", "c.OnDisable", "p.OnDestroy",
                                                            "refused", "refused as a root", "c.OnDestroy"}));
    EXPECT_FALSE(childHandle) << "the child goes with its parent";
    EXPECT_EQ(outside.GetTransform().ChildCount(), 0);
    // Includes inactive objects, so a recorder that was merely switched off instead of destroyed
    // would show up here.
    EXPECT_TRUE(FindAll<Recorder>(IncludeInactive::Yes).empty());

    // The scenes unload with nothing left behind.
    SceneNode::Create("later").AddComponent<Recorder>(m_events, "later");
    FrameLoop::Reset();
    // No frame ran between creation and reset, hence no Start line; OnDisable and OnDestroy still
    // come because Awake and OnEnable did.
    EXPECT_EQ(m_events.Take(),
              (Lines{"later.Awake", "later.OnEnable", "later.OnDisable", "later.OnDestroy"}));
    EXPECT_TRUE(m_capture.Lines(LogLevel::Error).empty());
}

TEST_F(DestroyTest, AResetFromALifecycleMethodOfAnUnloadIsRefused) {
    Recorder& r = SceneNode::Create("node").AddComponent<Recorder>(m_events, "r");
    SceneNode::Create("next").AddComponent<Recorder>(m_events, "next");
    r.onDestroy = [this](Recorder&) {
        try {
            FrameLoop::Reset();
        } catch (const InvalidOperationError&) {
            m_events.Add("refused");
        }
    };
    m_events.Take();
    FrameLoop::Reset();
    // An unload treats the scene as one unit: the roots are disabled together before the first
    // OnDestroy. The refused inner reset does not stop the outer one, which goes on to the next
    // node.
    EXPECT_EQ(m_events.Take(),
              (Lines{"r.OnDisable", "next.OnDisable", "r.OnDestroy", "refused", "next.OnDestroy"}));
    EXPECT_TRUE(FindAll<Recorder>(IncludeInactive::Yes).empty());
    EXPECT_TRUE(m_capture.Lines(LogLevel::Error).empty());
}

// Makes a new root like itself in the active scene whenever it is destroyed, up to a limit.
class Regrower : public Component {
public:
    // Keeps a pointer to the caller's counter, which therefore has to outlive the component and
    // its successors.
    explicit Regrower(int& left) : m_left(&left) {}

protected:
    void OnDestroy() override {
        if (*m_left == 0) return;
        --*m_left;
        // Passes on the same counter, so the whole chain of regrown nodes draws on one limit.
        SceneNode::Create("regrown").AddComponent<Regrower>(*m_left);
    }

private:
    int* m_left;
};

TEST_F(DestroyTest, AnUnloadThatNeverEmptiesItsSceneEndsTheRestAndLogsAnError) {
    // The limit only keeps a test without the guard from running forever.
    constexpr int kLimit = 100'000;
    // Two ways to unload a scene: replacing it with a single load, and resetting the whole loop.
    // Both must survive a scene that refills itself.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"single load",
         [this] {
             Scenes::Register("Scenes/Next", "Next", [](Scene&) {});
             Task<Scene> load = Scenes::LoadSceneAsync("Scenes/Next");
             Step();
             EXPECT_EQ(load.Status(), TaskStatus::Succeeded);
         }},
        {"reset", [] { FrameLoop::Reset(); }},
    };
    for (const auto& [name, unload] : cases) {
        SCOPED_TRACE(name);
        int left = kLimit;
        SceneNode::Create("seed").AddComponent<Regrower>(left);
        // The capture keeps errors from earlier cases, so the second case has to count from here.
        const std::size_t errorsBefore = m_capture.Lines(LogLevel::Error).size();
        unload();
        // Each regrowth takes one from the counter, so more than 99,000 left means fewer than
        // 1,000 nodes were regrown.
        EXPECT_GT(left, kLimit - 1000) << "the unload gives up long before the limit";
        EXPECT_TRUE(FindAll<Regrower>(IncludeInactive::Yes).empty());
        const Lines errors = m_capture.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        // rfind with position 0 can match only at the start, which makes this a prefix check; the
        // rest of the message may vary.
        EXPECT_EQ(errors.back().rfind("The scene 'Untitled' kept making nodes while it was destroyed", 0), 0u)
            << errors.back();
        // Brings back a fresh 'Untitled' scene after the load case, the name that the next case
        // expects in its message.
        FrameLoop::Reset();
    }
}

// Parks until cancelled; its guard reports when the frame's locals go.
Task<> ParkForever(EventLog* log, std::shared_ptr<bool> componentAlive) {
    // The callback holds its own share of the flag, so it can read it even if the component is
    // already freed; "late" would mean the locals outlived their owner.
    Guard guard(
        [log, componentAlive] { log->Add(*componentAlive ? "locals gone, component alive" : "late"); });
    co_await NextFrame();
    log->Add("resumed once");
    co_await Delay(1000.0f);
    log->Add("never");
}

class Parker : public Component {
public:
    Parker(EventLog& log, std::optional<Task<>>& task) : m_log(&log), m_task(&task) {}
    ~Parker() override {
        *m_alive = false;
        // The destructor body clears the flag before it logs, so a guard running after this point
        // would report "late".
        m_log->Add("memory freed");
    }

protected:
    // The task is stored outside the component, so the test can still read its status once the
    // component is gone.
    void Awake() override { *m_task = ParkForever(m_log, m_alive); }

private:
    EventLog* m_log;
    std::optional<Task<>>* m_task;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

TEST_F(DestroyTest, ACoroutineStartedInAwakeEndsSilentlyWithItsComponent) {
    std::optional<Task<>> task;
    SceneNode& node = SceneNode::Create("node");
    node.AddComponent<Parker>(m_events, task);
    ASSERT_TRUE(task.has_value());
    // The first frame resumes NextFrame; the second leaves the coroutine parked in the long Delay.
    Step(2);
    EXPECT_EQ(m_events.Take(), (Lines{"resumed once"}));
    EXPECT_EQ(task->Status(), TaskStatus::Pending);

    Destroy(node);
    Step();
    // The order is the point: the coroutine's locals are released while the component's memory
    // still exists, so a local may refer to its owner up to the end.
    EXPECT_EQ(m_events.Take(), (Lines{"locals gone, component alive", "memory freed"}));
    EXPECT_EQ(task->Status(), TaskStatus::Canceled);
    EXPECT_TRUE(m_capture.Messages().empty()) << "a cancelled owned flow logs nothing";
}

}  // namespace
}  // namespace Zelt::Engine::Test
