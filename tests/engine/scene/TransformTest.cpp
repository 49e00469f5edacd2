#include "SceneTestFixture.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine::Test {
namespace {

using Lines = std::vector<std::string>;

void ExpectNear(Vector3 expected, Vector3 actual, const char* what = "") {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(expected, actual)), 1.0f, 1e-5f);
}

class TransformTest : public SceneTest {
protected:
    // A parent turned a quarter about y, scaled by 2, at (10, 0, 0).
    Transform& MakeParent() {
        Transform& t = SceneNode::Create("parent").GetTransform();
        t.SetLocalPosition({10, 0, 0});
        t.SetLocalRotation(Quaternion::Euler(0, 90, 0));
        t.SetLocalScale({2, 2, 2});
        return t;
    }
};

TEST_F(TransformTest, WorldValuesComposeTheParentChain) {
    Transform& parent = MakeParent();
    Transform& child = SceneNode::Create("child", &parent.GetNode()).GetTransform();
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalRotation(Quaternion::Euler(30, 0, 0));
    child.SetLocalScale({1, 3, 1});

    ExpectNear({10, 0, -2}, child.Position(), "x turns to -z and doubles");
    ExpectSameRotation(Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0), child.Rotation());
    ExpectNear({2, 6, 2}, child.LossyScale());
    ExpectNear(child.Position(), child.TransformPoint(Vector3::Zero()));
    ExpectNear({0.5f, -1.0f, 4.0f}, child.InverseTransformPoint(child.TransformPoint({0.5f, -1.0f, 4.0f})));
    const Matrix4 round = child.LocalToWorld() * child.WorldToLocal();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(round(i, i), 1.0f, 1e-5f);

    child.SetPosition({12, 0, 0});
    ExpectNear({0, 0, 1}, child.LocalPosition(), "the inverse of the parent's pose");
    child.SetRotation(Quaternion::Identity());
    ExpectSameRotation(Quaternion::Euler(0, -90, 0), child.LocalRotation());
    child.SetLocalEulerAngles({10, 20, 30});
    ExpectNear({10, 20, 30}, child.LocalEulerAngles());
}

TEST_F(TransformTest, SetParentKeepsEitherTheWorldPoseOrTheLocalValues) {
    struct Case {
        bool worldPositionStays;
        Vector3 local, world;
    };
    const std::vector<Case> cases = {
        {true, {0, 0, 0.5f}, {11, 0, 0}},  // world (11, 0, 0) seen from the parent
        {false, {11, 0, 0}, {10, 0, -22}},
    };
    for (const auto& c : cases) {
        Transform& parent = MakeParent();
        Transform& node = SceneNode::Create("node").GetTransform();
        node.SetLocalPosition({11, 0, 0});
        node.SetParent(&parent, c.worldPositionStays);
        EXPECT_EQ(node.Parent(), &parent);
        ExpectNear(c.local, node.LocalPosition(), c.worldPositionStays ? "stays: local" : "moves: local");
        ExpectNear(c.world, node.Position(), c.worldPositionStays ? "stays: world" : "moves: world");
        ExpectNear(c.worldPositionStays ? Vector3{0.5f, 0.5f, 0.5f} : Vector3::One(), node.LocalScale());
    }
    Transform& parent = MakeParent();
    Transform& node = SceneNode::Create("node", &parent.GetNode()).GetTransform();
    node.SetLocalPosition({0, 0, 1});
    node.SetParent(nullptr);
    EXPECT_EQ(node.Parent(), nullptr);
    ExpectNear({12, 0, 0}, node.LocalPosition());
    EXPECT_EQ(node.GetNode().GetScene(), Scenes::Active());
    ASSERT_EQ(Scenes::Active().Roots().back(), &node.GetNode());
}

TEST_F(TransformTest, SetParentRefusesCyclesAndInactiveParentsDeactivate) {
    SceneNode& a = SceneNode::Create("a");
    SceneNode& b = SceneNode::Create("b", &a);
    SceneNode& c = SceneNode::Create("c", &b);
    EXPECT_THROW(a.GetTransform().SetParent(&c.GetTransform()), InvalidOperationError);
    EXPECT_THROW(a.GetTransform().SetParent(&a.GetTransform()), InvalidOperationError);
    EXPECT_EQ(a.Parent(), nullptr);

    SceneNode& off = SceneNode::Create("off");
    off.SetActive(false);
    c.AddComponent<Recorder>(m_events, "c");
    m_events.Take();
    c.GetTransform().SetParent(&off.GetTransform());
    EXPECT_EQ(m_events.Take(), (Lines{"c.OnDisable"}));
    EXPECT_FALSE(c.ActiveInHierarchy());
    EXPECT_TRUE(c.ActiveSelf());
}

TEST_F(TransformTest, SiblingIndexReordersChildrenAndRoots) {
    SceneNode& p = SceneNode::Create("p");
    Transform& a = SceneNode::Create("a", &p).GetTransform();
    Transform& b = SceneNode::Create("b", &p).GetTransform();
    Transform& c = SceneNode::Create("c", &p).GetTransform();
    auto names = [&] {
        std::string out;
        for (Transform* t : p.GetTransform().Children()) out += t->GetNode().Name();
        return out;
    };
    c.SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    a.SetSiblingIndex(10);
    EXPECT_EQ(names(), "cba");
    a.SetSiblingIndex(1);
    EXPECT_EQ(names(), "cab");
    c.SetAsLastSibling();
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    EXPECT_EQ(&p.GetTransform().GetChild(2), &c);
    EXPECT_THROW(p.GetTransform().GetChild(3), ArgumentOutOfRangeError);
    EXPECT_THROW(p.GetTransform().GetChild(-1), ArgumentOutOfRangeError);

    SceneNode& q = SceneNode::Create("q");
    q.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Scenes::Active().Roots().front(), &q);
    EXPECT_EQ(&c.Root(), &p.GetTransform());
    EXPECT_TRUE(c.IsChildOf(p.GetTransform()));
    EXPECT_FALSE(p.GetTransform().IsChildOf(c));
}

TEST_F(TransformTest, RotateAroundTurnsPositionAndRotation) {
    Transform& t = SceneNode::Create("t").GetTransform();
    t.SetPosition({2, 0, 0});
    t.RotateAround({1, 0, 0}, Vector3::Up(), 90);
    ExpectNear({1, 0, -1}, t.Position());
    ExpectSameRotation(Quaternion::Euler(0, 90, 0), t.Rotation());
}

TEST_F(TransformTest, RectTransformLaysOutInItsParentsRect) {
    SceneNode& canvas = SceneNode::CreateUi("canvas");
    RectTransform& root = *canvas.GetRectTransform();
    EXPECT_EQ(root.Rect(), Rect(-50, -50, 100, 100));
    EXPECT_EQ(root.LocalPosition(), Vector3(960, 540, 0)) << "centred in the 1920x1080 screen";
    root.SetAnchorMin({0, 0});
    root.SetAnchorMax({1, 1});
    root.SetSizeDelta({0, 0});
    EXPECT_EQ(root.Rect(), Rect(-960, -540, 1920, 1080));

    RectTransform& panel = *SceneNode::CreateUi("panel", &canvas).GetRectTransform();
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({0.5f, 1});
    panel.SetPivot({0, 1});
    panel.SetSizeDelta({-20, -40});
    panel.SetAnchoredPosition({10, -20});
    EXPECT_EQ(panel.Rect(), Rect(0, -1040, 940, 1040));
    EXPECT_EQ(panel.LocalPosition(), Vector3(-950, 520, 0));
    const auto corners = panel.WorldCorners();
    ExpectNear({10, 20, 0}, corners[0], "bottom-left");
    ExpectNear({10, 1060, 0}, corners[1], "top-left");
    ExpectNear({950, 1060, 0}, corners[2], "top-right");
    ExpectNear({950, 20, 0}, corners[3], "bottom-right");

    // The anchored position stays; the local position follows the parent's rectangle.
    root.SetSizeDelta({-1920, 0});
    EXPECT_EQ(panel.AnchoredPosition(), Vector2(10, -20));
    EXPECT_EQ(panel.LocalPosition(), Vector3(10, 520, 0));
    panel.SetLocalPosition({0, 0, 5});
    EXPECT_EQ(panel.AnchoredPosition(), Vector2(0, -540));
    EXPECT_EQ(panel.LocalPosition().z, 5.0f);

    // Under a plain Transform the screen is the parent rectangle again.
    SceneNode& plain = SceneNode::Create("plain");
    RectTransform& loose = *SceneNode::CreateUi("loose", &plain).GetRectTransform();
    EXPECT_EQ(loose.LocalPosition(), Vector3(960, 540, 0));
    EXPECT_EQ(plain.GetRectTransform(), nullptr);
}

TEST_F(TransformTest, DimensionChangesReachComponentsInTheLayoutStep) {
    SceneNode& canvas = SceneNode::CreateUi("canvas");
    SceneNode& panel = SceneNode::CreateUi("panel", &canvas);
    panel.GetRectTransform()->SetAnchorMax({1, 1});
    panel.GetRectTransform()->SetAnchorMin({0, 0});
    canvas.AddComponent<Recorder>(m_events, "canvas");
    panel.AddComponent<Recorder>(m_events, "panel");
    auto layout = FrameLoop::AddHook(FrameStep::Layout, [this] { m_events.Add("layout hook"); });
    Step();
    m_events.Take();

    canvas.GetRectTransform()->SetSizeDelta({300, 100});
    panel.GetRectTransform()->SetAnchoredPosition({5, 5});
    EXPECT_TRUE(m_events.lines.empty()) << "nothing until the layout step";
    Step();
    EXPECT_EQ(m_events.Take(),
              (Lines{"canvas.Update", "panel.Update", "canvas.LateUpdate", "panel.LateUpdate", "layout hook",
                     "canvas.OnRectTransformDimensionsChange", "panel.OnRectTransformDimensionsChange"}));
    // A change undone within the frame, or a move, is no change of dimensions.
    canvas.GetRectTransform()->SetSizeDelta({10, 10});
    canvas.GetRectTransform()->SetSizeDelta({300, 100});
    panel.GetRectTransform()->SetAnchoredPosition({50, 50});
    Step();
    EXPECT_EQ(m_events.Take(), (Lines{"canvas.Update", "panel.Update", "canvas.LateUpdate",
                                      "panel.LateUpdate", "layout hook"}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
