/*
 * Checks when components receive Awake, OnEnable, Start, Update, LateUpdate and the disabling
 * calls, and in what order. Awake and OnEnable run straight away once a node is active, unless a
 * LifecycleBatch is open, in which case they wait for the outermost batch to close. Start waits
 * for the next frame's Start step, and updates follow by execution order, then creation order.
 * Recorder logs its calls into m_events; tests usually empty the log with Take after setup, so
 * that only the action under test is compared.
 */
#include <stdexcept>

#include "SceneTestFixture.h"
#include "engine/task/Lifetime.h"

namespace Zelt::Engine::Test {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public SceneTest {};

TEST_F(LifecycleTest, AwakeWaitsForTheFirstActivationAndEnableFollowsEffectiveChanges) {
    SceneNode& parent = SceneNode::Create("parent");
    parent.SetActive(false);
    SceneNode& child = SceneNode::Create("child", &parent);
    Recorder& a = child.AddComponent<Recorder>(m_events, "a");
    Recorder& b = child.AddComponent<Recorder>(m_events, "b");
    // Disabled before it has ever been active, so nothing is logged and its Awake is still to
    // come.
    b.SetEnabled(false);

    struct StepCase {
        const char* what;
        std::function<void()> action;
        Lines expected;
    };
    // The rows share one pair of nodes, and each starts from the state the previous one left.
    // Activating the parent wakes b although it is disabled: Awake depends on the node being
    // active, OnEnable on the component's own flag as well. By the time the parent is reactivated
    // a has been disabled, so only b.OnEnable follows.
    const std::vector<StepCase> steps = {
        {"added under an inactive parent", [] {}, {}},
        {"parent activated", [&] { parent.SetActive(true); }, {"a.Awake", "a.OnEnable", "b.Awake"}},
        {"disabled b enabled", [&] { b.SetEnabled(true); }, {"b.OnEnable"}},
        {"enabling again changes nothing", [&] { b.SetEnabled(true); }, {}},
        {"child deactivated", [&] { child.SetActive(false); }, {"a.OnDisable", "b.OnDisable"}},
        {"disabling under an inactive node is no effective change", [&] { a.SetEnabled(false); }, {}},
        {"parent deactivated as well", [&] { parent.SetActive(false); }, {}},
        {"child reactivated, parent still inactive", [&] { child.SetActive(true); }, {}},
        {"parent reactivated: no second Awake", [&] { parent.SetActive(true); }, {"b.OnEnable"}},
        {"a enabled", [&] { a.SetEnabled(true); }, {"a.OnEnable"}},
    };
    for (const auto& step : steps) {
        step.action();
        EXPECT_EQ(m_events.Take(), step.expected) << step.what;
    }
    EXPECT_TRUE(a.IsActiveAndEnabled());
}

TEST_F(LifecycleTest, StartRunsInTheNextStartStepOnlyForComponentsStillEnabled) {
    SceneNode& node = SceneNode::Create("node");
    Recorder& early = node.AddComponent<Recorder>(m_events, "early");
    Recorder& flicker = node.AddComponent<Recorder>(m_events, "flicker");
    // Its Awake has already run; only Start is still owed, and is held back while it stays
    // disabled.
    flicker.SetEnabled(false);
    // Added during Update of frame 1: starts in frame 2.
    early.onUpdate = [&](Recorder& self) {
        // The frame check keeps this to one addition, as the callback runs again in later frames.
        if (Time::FrameCount() == 1) self.GetNode().AddComponent<Recorder>(m_events, "late");
    };
    m_events.Take();

    Step();
    // The late one gets Awake and OnEnable in the middle of Update, but neither Start nor
    // LateUpdate in this frame, so no component is updated before it has started.
    EXPECT_EQ(m_events.Take(),
              (Lines{"early.Start", "early.Update", "late.Awake", "late.OnEnable", "early.LateUpdate"}));
    // Enabled and disabled again between two Start steps: never eligible, so no Start.
    flicker.SetEnabled(true);
    flicker.SetEnabled(false);
    m_events.Take();
    Step();
    EXPECT_EQ(m_events.Take(),
              (Lines{"late.Start", "early.Update", "late.Update", "early.LateUpdate", "late.LateUpdate"}));
    flicker.SetEnabled(true);
    m_events.Take();
    Step();
    // Flicker starts at last, two frames after its creation, and its updates fall between early
    // and late, where its creation order puts it.
    EXPECT_EQ(m_events.Take(), (Lines{"flicker.Start", "early.Update", "flicker.Update", "late.Update",
                                      "early.LateUpdate", "flicker.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdateRunsByExecutionOrderThenCreationOrderAndSkipsInactive) {
    SceneNode& first = SceneNode::Create("first");
    SceneNode& second = SceneNode::Create("second");
    second.AddComponent<Recorder>(m_events, "s0");
    // The last argument is the execution order; components added without one run as order 0, as s0
    // and f0 show.
    first.AddComponent<Recorder>(m_events, "f10", 10);
    first.AddComponent<Recorder>(m_events, "f-5", -5);
    second.AddComponent<Recorder>(m_events, "s-5", -5);
    first.AddComponent<Recorder>(m_events, "f0");
    SceneNode& off = SceneNode::Create("off");
    // Its order of -100 would put it ahead of the others, so it would be plain to see if an
    // inactive node were updated.
    off.AddComponent<Recorder>(m_events, "off", -100);
    // Uses up the Start calls, so that the compared frame holds updates only.
    Step();
    off.SetActive(false);
    m_events.Take();

    Step();
    // The -5 pair comes first, then the zeros, then 10. Among equals the component created earlier
    // wins, whichever node it is on: s0 precedes f0 although the node "first" is older than
    // "second".
    EXPECT_EQ(m_events.Take(),
              (Lines{"f-5.Update", "s-5.Update", "s0.Update", "f0.Update", "f10.Update", "f-5.LateUpdate",
                     "s-5.LateUpdate", "s0.LateUpdate", "f0.LateUpdate", "f10.LateUpdate"}));
}

// Overrides only one of Update and LateUpdate, or neither.
class Partial : public Component {
public:
    enum class Kind { UpdateOnly, LateOnly, Neither };
    Partial(EventLog& log, std::string name, Kind kind, int order)
        : m_log(&log), m_name(std::move(name)), m_kind(kind), m_order(order) {}
    int ExecutionOrder() const override { return m_order; }

protected:
    // Passing on to the base method makes the object act like one that does not override it, so a
    // single class can stand for the three kinds.
    void Update() override {
        if (m_kind == Kind::UpdateOnly) {
            m_log->Add(m_name + ".Update");
        } else {
            Component::Update();
        }
    }
    void LateUpdate() override {
        if (m_kind == Kind::LateOnly) {
            m_log->Add(m_name + ".LateUpdate");
        } else {
            Component::LateUpdate();
        }
    }

private:
    EventLog* m_log;
    std::string m_name;
    Kind m_kind;
    int m_order;
};

TEST_F(LifecycleTest, OnlyOverriddenUpdatesAreCalledAndTheOrderHoldsAsComponentsComeAndGo) {
    using Kind = Partial::Kind;
    SceneNode& node = SceneNode::Create("node");
    node.AddComponent<Partial>(m_events, "u5", Kind::UpdateOnly, 5);
    Partial& late = node.AddComponent<Partial>(m_events, "l0", Kind::LateOnly, 0);
    node.AddComponent<Partial>(m_events, "n0", Kind::Neither, 0);
    Recorder& r = node.AddComponent<Recorder>(m_events, "r0");
    // Added last but with the lowest order, so it has to be sorted in ahead of those already
    // there.
    Partial& u1 = node.AddComponent<Partial>(m_events, "u-1", Kind::UpdateOnly, -1);
    m_events.Take();

    struct FrameCase {
        const char* what;
        std::function<void()> before;
        Lines expected;
    };
    // Rows build on each other, with "before" run ahead of the frame. Only r0 shows a Start line
    // because Partial does not log one.
    const std::vector<FrameCase> frames = {
        {"first frame",
         [] {},
         {"r0.Start", "u-1.Update", "r0.Update", "u5.Update", "l0.LateUpdate", "r0.LateUpdate"}},
        {"steady", [] {}, {"u-1.Update", "r0.Update", "u5.Update", "l0.LateUpdate", "r0.LateUpdate"}},
        {"disabled ones are skipped",
         [&] {
             late.SetEnabled(false);
             u1.SetEnabled(false);
         },
         {"r0.Update", "u5.Update", "r0.LateUpdate"}},
        {"and come back in their place",
         [&] {
             late.SetEnabled(true);
             u1.SetEnabled(true);
         },
         {"u-1.Update", "r0.Update", "u5.Update", "l0.LateUpdate", "r0.LateUpdate"}},
        {"a destroyed one leaves, a new one joins by its order",
         [&] {
             // Marked before the frame starts, so r0 still has its full Update and LateUpdate and
             // leaves at the end. The reference r is dead from then on, and the last row does not
             // touch it.
             Destroy(r);
             // Shares order 0 with r0 but was created later, so it runs right after it.
             node.AddComponent<Partial>(m_events, "u0", Kind::UpdateOnly, 0);
             node.AddComponent<Partial>(m_events, "u-9", Kind::UpdateOnly, -9);
         },
         {"u-9.Update", "u-1.Update", "r0.Update", "u0.Update", "u5.Update", "l0.LateUpdate", "r0.LateUpdate",
          "r0.OnDisable", "r0.OnDestroy"}},
        {"after it", [] {}, {"u-9.Update", "u-1.Update", "u0.Update", "u5.Update", "l0.LateUpdate"}},
    };
    for (const auto& frame : frames) {
        frame.before();
        Step();
        EXPECT_EQ(m_events.Take(), frame.expected) << frame.what;
    }
}

TEST_F(LifecycleTest, BatchHoldsLifecycleUntilTheSubtreeIsCompleteThenRunsPreOrder) {
    SceneNode& existing = SceneNode::Create("existing");
    int childrenSeenInAwake = -1;
    {
        LifecycleBatch batch;
        SceneNode& root = SceneNode::Create("root");
        Recorder& top = root.AddComponent<Recorder>(m_events, "root");
        // Setting the callback after AddComponent works only because the batch holds Awake back;
        // without it Awake would already have run.
        top.onAwake = [&](Recorder& self) { childrenSeenInAwake = self.GetTransform().ChildCount(); };
        SceneNode& a = SceneNode::Create("a", &root);
        SceneNode& a1 = SceneNode::Create("a1", &a);
        SceneNode& b = SceneNode::Create("b", &root);
        // The recorders on b, a1 and a are added out of tree order on purpose, so that the
        // expected lines can come only from walking the tree.
        b.AddComponent<Recorder>(m_events, "b");
        a1.AddComponent<Recorder>(m_events, "a1");
        a.AddComponent<Recorder>(m_events, "a");
        existing.AddComponent<Recorder>(m_events, "existing");
        {
            // Closing the inner batch must release nothing while the outer one is open. The node
            // is switched off before the outer batch ends, so its recorder never gets Awake.
            LifecycleBatch nested;
            SceneNode::Create("hidden", &root)
                .AddComponent<Recorder>(m_events, "hidden")
                .GetNode()
                .SetActive(false);
        }
        EXPECT_TRUE(m_events.lines.empty()) << "nothing runs while a batch is open";
    }
    // The three children are a, b and hidden; being inactive does not take a node out of the
    // count.
    EXPECT_EQ(childrenSeenInAwake, 3);
    // The new subtree runs parent first, with Awake and OnEnable paired per component, and then
    // the older node, which lies outside it.
    EXPECT_EQ(m_events.Take(),
              (Lines{"root.Awake", "root.OnEnable", "a.Awake", "a.OnEnable", "a1.Awake", "a1.OnEnable",
                     "b.Awake", "b.OnEnable", "existing.Awake", "existing.OnEnable"}));
}

TEST_F(LifecycleTest, LifecycleCallsRunWithTheComponentAsAmbientOwner) {
    SceneNode& node = SceneNode::Create("node");
    Lifetime* inAwake = nullptr;
    Lifetime* inUpdate = nullptr;
    node.AddComponent<Recorder>(m_events, "r");
    Recorder& s = node.AddComponent<Recorder>(m_events, "s");
    // The second component on the node is watched, so an owner left over from the first one's call
    // would be noticed.
    s.onUpdate = [&](Recorder&) { inUpdate = Lifetime::Ambient(); };
    {
        // Holds Awake back until onAwake is set. The reference t ends with this block, which is
        // why the check below goes by name.
        LifecycleBatch batch;
        Recorder& t = SceneNode::Create("other").AddComponent<Recorder>(m_events, "t");
        t.onAwake = [&](Recorder&) { inAwake = Lifetime::Ambient(); };
    }
    Step();
    EXPECT_EQ(inUpdate, &s);
    ASSERT_NE(inAwake, nullptr);
    EXPECT_EQ(static_cast<Recorder*>(inAwake)->Name(), "t");
    // The owner is set only for the length of a call and is gone once the frame is over.
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
}

TEST_F(LifecycleTest, AnExceptionInALifecycleMethodIsLoggedAndTheFrameGoesOn) {
    SceneNode& node = SceneNode::Create("node");
    // Order -1 puts it ahead of the good one, so its exceptions are thrown before the other has
    // had its turn.
    Recorder& bad = node.AddComponent<Recorder>(m_events, "bad", -1);
    bad.onUpdate = [](Recorder&) { throw std::runtime_error("update failed"); };
    bad.onStart = [](Recorder&) { throw std::runtime_error("start failed"); };
    Recorder& good = SceneNode::Create("other").AddComponent<Recorder>(m_events, "good");
    m_events.Take();

    Step();
    // A failed Start does not hold back Update, and a failed Update does not hold back LateUpdate:
    // the faulty component stays in the frame like the healthy one.
    EXPECT_EQ(m_events.Take(), (Lines{"bad.Start", "good.Start", "bad.Update", "good.Update",
                                      "bad.LateUpdate", "good.LateUpdate"}));
    EXPECT_EQ(ExceptionLines(), (Lines{"start failed", "update failed"}));
    EXPECT_TRUE(good.IsActiveAndEnabled());
}

TEST_F(LifecycleTest, ChildrenChangedReachesTheParentsEnabledComponents) {
    SceneNode& parent = SceneNode::Create("parent");
    parent.AddComponent<Recorder>(m_events, "p");
    Recorder& off = parent.AddComponent<Recorder>(m_events, "off");
    off.SetEnabled(false);
    SceneNode& other = SceneNode::Create("other");
    other.AddComponent<Recorder>(m_events, "o");
    m_events.Take();

    SceneNode& child = SceneNode::Create("child", &parent);
    EXPECT_EQ(m_events.Take(), (Lines{"p.OnChildrenChanged"}));
    // A move tells both sides, first the parent that loses the child and then the one that gains
    // it.
    child.GetTransform().SetParent(&other.GetTransform());
    EXPECT_EQ(m_events.Take(), (Lines{"p.OnChildrenChanged", "o.OnChildrenChanged"}));
    // Marking leaves the tree as it is, so no call comes yet. The parent hears of the loss at the
    // end of the next frame, when the child is really removed; p is not told again, as the child
    // had already left it.
    Destroy(child);
    EXPECT_TRUE(m_events.Take().empty());
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"p.Start", "o.Start", "p.Update", "o.Update", "p.LateUpdate",
                                      "o.LateUpdate", "o.OnChildrenChanged"}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
