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
    b.SetEnabled(false);

    struct StepCase {
        const char* what;
        std::function<void()> action;
        Lines expected;
    };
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
    flicker.SetEnabled(false);
    // Added during Update of frame 1: starts in frame 2.
    early.onUpdate = [&](Recorder& self) {
        if (Time::FrameCount() == 1) self.GetNode().AddComponent<Recorder>(m_events, "late");
    };
    m_events.Take();

    Step();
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
    EXPECT_EQ(m_events.Take(), (Lines{"flicker.Start", "early.Update", "flicker.Update", "late.Update",
                                      "early.LateUpdate", "flicker.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdateRunsByExecutionOrderThenCreationOrderAndSkipsInactive) {
    SceneNode& first = SceneNode::Create("first");
    SceneNode& second = SceneNode::Create("second");
    second.AddComponent<Recorder>(m_events, "s0");
    first.AddComponent<Recorder>(m_events, "f10", 10);
    first.AddComponent<Recorder>(m_events, "f-5", -5);
    second.AddComponent<Recorder>(m_events, "s-5", -5);
    first.AddComponent<Recorder>(m_events, "f0");
    SceneNode& off = SceneNode::Create("off");
    off.AddComponent<Recorder>(m_events, "off", -100);
    Step();
    off.SetActive(false);
    m_events.Take();

    Step();
    EXPECT_EQ(m_events.Take(),
              (Lines{"f-5.Update", "s-5.Update", "s0.Update", "f0.Update", "f10.Update", "f-5.LateUpdate",
                     "s-5.LateUpdate", "s0.LateUpdate", "f0.LateUpdate", "f10.LateUpdate"}));
}

TEST_F(LifecycleTest, BatchHoldsLifecycleUntilTheSubtreeIsCompleteThenRunsPreOrder) {
    SceneNode& existing = SceneNode::Create("existing");
    int childrenSeenInAwake = -1;
    {
        LifecycleBatch batch;
        SceneNode& root = SceneNode::Create("root");
        Recorder& top = root.AddComponent<Recorder>(m_events, "root");
        top.onAwake = [&](Recorder& self) { childrenSeenInAwake = self.GetTransform().ChildCount(); };
        SceneNode& a = SceneNode::Create("a", &root);
        SceneNode& a1 = SceneNode::Create("a1", &a);
        SceneNode& b = SceneNode::Create("b", &root);
        b.AddComponent<Recorder>(m_events, "b");
        a1.AddComponent<Recorder>(m_events, "a1");
        a.AddComponent<Recorder>(m_events, "a");
        existing.AddComponent<Recorder>(m_events, "existing");
        {
            LifecycleBatch nested;
            SceneNode::Create("hidden", &root)
                .AddComponent<Recorder>(m_events, "hidden")
                .GetNode()
                .SetActive(false);
        }
        EXPECT_TRUE(m_events.lines.empty()) << "nothing runs while a batch is open";
    }
    EXPECT_EQ(childrenSeenInAwake, 3);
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
    s.onUpdate = [&](Recorder&) { inUpdate = Lifetime::Ambient(); };
    {
        LifecycleBatch batch;
        Recorder& t = SceneNode::Create("other").AddComponent<Recorder>(m_events, "t");
        t.onAwake = [&](Recorder&) { inAwake = Lifetime::Ambient(); };
    }
    Step();
    EXPECT_EQ(inUpdate, &s);
    ASSERT_NE(inAwake, nullptr);
    EXPECT_EQ(static_cast<Recorder*>(inAwake)->Name(), "t");
    EXPECT_EQ(Lifetime::Ambient(), nullptr);
}

TEST_F(LifecycleTest, AnExceptionInALifecycleMethodIsLoggedAndTheFrameGoesOn) {
    SceneNode& node = SceneNode::Create("node");
    Recorder& bad = node.AddComponent<Recorder>(m_events, "bad", -1);
    bad.onUpdate = [](Recorder&) { throw std::runtime_error("update failed"); };
    bad.onStart = [](Recorder&) { throw std::runtime_error("start failed"); };
    Recorder& good = SceneNode::Create("other").AddComponent<Recorder>(m_events, "good");
    m_events.Take();

    Step();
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
    child.GetTransform().SetParent(&other.GetTransform());
    EXPECT_EQ(m_events.Take(), (Lines{"p.OnChildrenChanged", "o.OnChildrenChanged"}));
    Destroy(child);
    EXPECT_TRUE(m_events.Take().empty());
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"p.Start", "o.Start", "p.Update", "o.Update", "p.LateUpdate",
                                      "o.LateUpdate", "o.OnChildrenChanged"}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
