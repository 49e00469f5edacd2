/*
 * Checks how a target group places itself and how a camera frames it. Members are points with a
 * weight and a radius; the group's node moves to their weighted centre when the app steps a frame,
 * while the sphere and box can be asked for at once. In the last test a virtual camera follows the
 * group and the brain passes the result on to the real camera, so a step is needed after each
 * change before checking.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Screen.h"
#include "engine/render/TargetGroup.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class TargetGroupTest : public ::testing::Test {
protected:
    // The screen's shape matters to the zoom test, which counts on a 16:9 view.
    TargetGroupTest() { Screen::Reset(); }  // 1920 x 1080

    TestApp app;
    // Declared after the app, so the app exists before the node is created.
    TargetGroup& group = SceneNode::Create("Group").AddComponent<TargetGroup>();
};

TEST_F(TargetGroupTest, NodeFollowsTheWeightedCentreOfLivingWeightedMembers) {
    Transform& a = MakePoint("A", {0, 0, 0});
    Transform& b = MakePoint("B", {4, 0, 0});
    Transform& ghost = MakePoint("Ghost", {100, 100, 0});
    Transform& doomed = MakePoint("Doomed", {-50, 0, 0});
    group.AddMember(a, 1, 0);
    group.AddMember(b, 3, 0);
    group.AddMember(ghost, 0, 5);  // weight 0 counts nowhere
    group.AddMember(doomed, 2, 0);
    group.AddMember(a, 9, 9);  // already a member: unchanged
    EXPECT_EQ(group.Members().size(), 4u);
    EXPECT_EQ(group.Members()[0].weight, 1.0f);

    Destroy(doomed.GetNode());
    app.StepFrames(1);  // destroyed at the end of this frame
    app.StepFrames(1);
    // Only A and B count: (1 × 0 + 3 × 4) / 4 = 3. The destroyed member no longer pulls the
    // centre, though it stays listed.
    EXPECT_TRUE(Near(group.GetTransform().Position(), {3, 0, 0}));
    EXPECT_EQ(group.Members().size(), 4u);  // listed until removed

    b.SetPosition({8, 0, 0});
    app.StepFrames(1);
    // (1 × 0 + 3 × 8) / 4 = 6.
    EXPECT_TRUE(Near(group.GetTransform().Position(), {6, 0, 0}));

    EXPECT_EQ(group.FindMember(b), 1);
    EXPECT_TRUE(group.RemoveMember(b));
    EXPECT_FALSE(group.RemoveMember(b));
    EXPECT_EQ(group.FindMember(b), -1);
    // Removing B closes the gap, so indexes found earlier are stale: this member moves from 2 to
    // 1.
    EXPECT_EQ(group.FindMember(ghost), 1);
    EXPECT_FALSE(group.IsEmpty());
    group.RemoveMember(a);
    EXPECT_TRUE(group.IsEmpty());  // only the weightless and the destroyed are left
    app.StepFrames(1);
    EXPECT_TRUE(Near(group.GetTransform().Position(), {6, 0, 0}));  // an empty group stays put
}

TEST_F(TargetGroupTest, BoundsReachEveryMembersSphere) {
    group.GetTransform().SetPosition({1, 1, 1});
    // Without members both shapes shrink to a point at the node's own position.
    EXPECT_EQ(group.Sphere(), (BoundingSphere{{1, 1, 1}, 0.0f}));
    EXPECT_EQ(group.BoundingBox(), Bounds({1, 1, 1}, Vector3::Zero()));

    Transform& a = MakePoint("A", {-2, 0, 0});
    Transform& b = MakePoint("B", {2, 0, 0});
    group.AddMember(a, 1, 1);
    group.AddMember(b, 1, 3);
    EXPECT_TRUE(Near(group.Sphere().position, {0, 0, 0}));
    // From the centre A reaches 2 + 1 = 3 and B reaches 2 + 3 = 5; the farther one sets the
    // radius. In the box, A sets the left side at -3 and B the others.
    EXPECT_FLOAT_EQ(group.Sphere().radius, 5.0f);
    const Bounds box = group.BoundingBox();
    EXPECT_TRUE(Near(box.Min(), {-3, -3, -3}));
    EXPECT_TRUE(Near(box.Max(), {5, 3, 3}));
}

TEST_F(TargetGroupTest, RefusesNegativeWeightsAndRadii) {
    Transform& a = MakePoint("A", {});
    EXPECT_THROW(group.AddMember(a, -1, 0), ArgumentOutOfRangeError);
    EXPECT_THROW(group.AddMember(a, 1, -1), ArgumentOutOfRangeError);
    // A refused call leaves no member behind.
    EXPECT_TRUE(group.Members().empty());
}

TEST_F(TargetGroupTest, AFollowingCameraPansToTheCentreAndZoomsToFit) {
    auto& node = SceneNode::Create("Main Camera");
    auto& camera = node.AddComponent<Camera>();
    node.AddComponent<CameraBrain>();
    auto& vcam = SceneNode::Create("Group Cam").AddComponent<VirtualCamera>();
    vcam.SetFollow(&group.GetTransform());
    vcam.SetGroupFramingSize(0.5f);

    Transform& left = MakePoint("Left", {-8, 0, 0});
    Transform& right = MakePoint("Right", {8, 2, 0});
    group.AddMember(left, 1, 1);
    group.AddMember(right, 1, 1);
    app.StepFrames(1);
    // The y is the mean of 0 and 2; z stays at -10, so following does not move the camera into the
    // group's plane.
    EXPECT_TRUE(Near(node.GetTransform().Position(), {0, 1, -10}));
    // Width rules: (8 + 1) across a 16:9 view is a half height of 5.0625, over the framing share.
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 5.0625f / 0.5f);

    Transform& top = MakePoint("Top", {0, 31, 0});
    group.AddMember(top, 1, 2);
    app.StepFrames(1);
    // Centre (0, 11); the top member reaches 20 + 2 above it.
    EXPECT_TRUE(Near(node.GetTransform().Position(), {0, 11, -10}));
    // The centre's y is (0 + 2 + 31) / 3 = 11. Now 22 exceeds the 5.0625 that the width needs, so
    // the height decides and the size is 44.
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 22.0f / 0.5f);

    group.RemoveMember(left);
    group.RemoveMember(right);
    group.RemoveMember(top);
    app.StepFrames(1);
    EXPECT_EQ(camera.OrthographicSize(), vcam.Lens().orthographicSize);  // nothing to frame: the lens
}

}  // namespace
}  // namespace Zelt::Engine::Test
