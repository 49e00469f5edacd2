/*
 * Checks where a virtual camera puts itself and which way it looks, with and without targets.
 * Tests either call UpdateState for an immediate result or step the app so that the camera's own
 * frame update does it, then read State. Other tests cover refused settings, the order of enabled
 * cameras and what a cloned camera follows.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class VirtualCameraTest : public ::testing::Test {
protected:
    // The app member is already built when this body runs; the reset keeps screen settings from
    // one test out of the next.
    VirtualCameraTest() { Screen::Reset(); }

    TestApp app;
};

TEST_F(VirtualCameraTest, ThirdPersonFollowStandsBehindTheTargetInItsAxes) {
    Transform& target = MakePoint("Target", {1, 2, 3});
    target.SetEulerAngles({0, 90, 0});  // forward is +x, right is -z
    auto& camera = SceneNode::Create("Cam").AddComponent<VirtualCamera>();
    auto& body = camera.GetNode().AddComponent<ThirdPersonFollow>();
    body.SetCameraDistance(4);
    body.SetShoulderOffset({1, 0, 0});
    camera.SetFollow(&target);

    // Computes the pose at once, without a frame, so the expectations below depend on this call
    // alone.
    camera.UpdateState();
    // Four back along -x, one to the target's right (-z).
    EXPECT_TRUE(Near(camera.State().position, {-3, 2, 2}));
    EXPECT_TRUE(Near(ForwardOf(camera.State().rotation), {1, 0, 0}));
    EXPECT_TRUE(Near(camera.GetTransform().Position(), {-3, 2, 2}));  // the node carries the pose

    target.SetEulerAngles({0, 0, 0});
    app.StepFrames(1);  // its own LateUpdate follows the turn
    // With no turn, forward is +z and right is +x: x is 1 + 1 = 2, and z is 3 - 4 = -1.
    EXPECT_TRUE(Near(camera.State().position, {2, 2, -1}));
}

TEST_F(VirtualCameraTest, LooksAtTheTargetPlusTheComposersOffset) {
    Transform& follow = MakePoint("Follow", {0, 0, 0});
    Transform& lookAt = MakePoint("LookAt", {0, 0, 0});
    lookAt.SetEulerAngles({0, 90, 0});
    auto& camera = SceneNode::Create("Cam").AddComponent<VirtualCamera>();
    camera.SetFollow(&follow);
    camera.SetLookAt(&lookAt);
    camera.SetFollowOffset({0, 0, -10});
    // A quarter turn about y takes the offset (0, 0, 10) to (10, 0, 0), the point the camera must
    // aim at.
    camera.GetNode().AddComponent<Composer>().SetTrackedObjectOffset({0, 0, 10});  // in the target's axes: +x

    camera.UpdateState();
    EXPECT_TRUE(Near(camera.State().position, {0, 0, -10}));
    // From (0, 0, -10) to (10, 0, 0) is (10, 0, 10), which normalises to about (0.707, 0, 0.707).
    // Ignoring the target's rotation would give (0, 0, 1) instead.
    const Vector3 expected = (Vector3(10, 0, 0) - Vector3(0, 0, -10)).Normalized();
    EXPECT_TRUE(Near(ForwardOf(camera.State().rotation), expected));
}

TEST_F(VirtualCameraTest, WithoutTargetsTheCameraIsWhereItsNodeIs) {
    auto& camera = SceneNode::Create("Cam").AddComponent<VirtualCamera>();
    camera.SetLens({3.0f, 40.0f});
    camera.GetTransform().SetPosition({5, 6, -10});
    camera.GetTransform().SetEulerAngles({10, 0, 0});
    app.StepFrames(1);
    // Compared exactly, not with Near: without targets the state must equal the node's own pose,
    // with no rounding from a computed one.
    EXPECT_EQ(camera.State().position, Vector3(5, 6, -10));
    EXPECT_EQ(camera.State().rotation, camera.GetTransform().Rotation());
    EXPECT_EQ(camera.State().lens, (LensSettings{3.0f, 40.0f}));

    // A shake moves the node while nothing is followed, and the camera goes with it.
    camera.GetTransform().SetPosition({5.5f, 6, -10});
    app.StepFrames(1);
    EXPECT_EQ(camera.State().position, Vector3(5.5f, 6, -10));
}

TEST_F(VirtualCameraTest, RefusesBadLensAndFraming) {
    auto& camera = SceneNode::Create("Cam").AddComponent<VirtualCamera>();
    EXPECT_THROW(camera.SetLens({0.0f, 60.0f}), ArgumentOutOfRangeError);
    EXPECT_THROW(camera.SetGroupFramingSize(0.0f), ArgumentOutOfRangeError);
    EXPECT_THROW(camera.SetGroupFramingSize(1.5f), ArgumentOutOfRangeError);
    // A refused value must leave the old one in place, so both getters still give their defaults
    // after the throws.
    EXPECT_EQ(camera.Lens(), LensSettings{});
    EXPECT_EQ(camera.GroupFramingSize(), 0.8f);
}

TEST_F(VirtualCameraTest, ActivationSequenceRisesWithEachEnable) {
    auto& a = SceneNode::Create("A").AddComponent<VirtualCamera>();
    auto& b = SceneNode::Create("B").AddComponent<VirtualCamera>();
    EXPECT_LT(a.ActivationSequence(), b.ActivationSequence());
    a.GetNode().SetActive(false);
    EXPECT_EQ(VirtualCamera::AllEnabled(), (std::vector<VirtualCamera*>{&b}));
    a.GetNode().SetActive(true);
    // Enabling again hands out a new number rather than restoring the old one, so a overtakes b
    // and moves behind it in AllEnabled.
    EXPECT_GT(a.ActivationSequence(), b.ActivationSequence());
    EXPECT_EQ(VirtualCamera::AllEnabled(), (std::vector<VirtualCamera*>{&b, &a}));
}

TEST_F(VirtualCameraTest, CloneFollowsTheClonedTarget) {
    SceneNode& rig = SceneNode::Create("Rig");
    // The pivot sits inside the rig, so cloning copies it too, and the copied camera must point at
    // that copy rather than at the original pivot.
    Transform& pivot = MakePoint("Pivot", {1, 0, 0}, &rig);
    auto& camera = SceneNode::Create("Cam", &rig).AddComponent<VirtualCamera>();
    camera.SetFollow(&pivot);
    SceneNode& copy = rig.Clone(nullptr, true);
    auto* copied = copy.GetComponentInChildren<VirtualCamera>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Follow(), copy.GetTransform().Find("Pivot"));
}

}  // namespace
}  // namespace Zelt::Engine::Test
