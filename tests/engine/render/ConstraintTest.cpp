/*
 * Checks that constraints turn or move their node towards the weighted mean of their source
 * transforms during a frame. A test sets up sources, weights and offsets, steps the app, and then
 * reads the transform. If no usable source is left, or the constraint is inactive, the node must
 * keep what it had. A weight below one mixes the result with a stored rest pose. The last test
 * ties this to the cameras, which must see the constrained position in the same frame.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Constraint.h"
#include "engine/render/LookAtConstraint.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class ConstraintTest : public ::testing::Test {
protected:
    TestApp app;
};

TEST_F(ConstraintTest, LookAtFacesTheWeightedMeanOfItsSourcesThenTurnsByTheOffset) {
    auto& look = SceneNode::Create("Pivot").AddComponent<LookAtConstraint>();
    Transform& east = MakePoint("East", {10, 0, 0});
    Transform& north = MakePoint("North", {0, 0, 10});
    look.AddSource({&east, 3});
    look.AddSource({&north, 1});
    app.StepFrames(1);
    // The mean is (3 × (10,0,0) + 1 × (0,0,10)) / 4 = (7.5, 0, 2.5). The pivot stands at the
    // origin, so that point is also the direction.
    EXPECT_TRUE(Near(ForwardOf(look.GetTransform().Rotation()), Vector3(7.5f, 0, 2.5f).Normalized()));

    look.SetSource(1, {&north, 0});  // a weightless source counts nowhere
    look.SetRotationOffset({0, -90, 0});
    app.StepFrames(1);
    // Facing east, then a quarter turn back: north.
    EXPECT_TRUE(Near(ForwardOf(look.GetTransform().Rotation()), {0, 0, 1}));

    look.SetRotationOffset({4, 0, 0});  // a pitch offset tips the view down
    app.StepFrames(1);
    // East is a yaw of 90, and the new offset replaces the old quarter turn, leaving only the
    // pitch of 4.
    EXPECT_TRUE(Near(look.GetTransform().EulerAngles(), {4, 90, 0}));
}

TEST_F(ConstraintTest, AnInactiveOrSourcelessConstraintLeavesItsNodeAlone) {
    auto& look = SceneNode::Create("Pivot").AddComponent<LookAtConstraint>();
    look.GetTransform().SetEulerAngles({0, 30, 0});
    // Later checks compare with this value exactly, without a tolerance: an idle constraint must
    // not write the rotation at all, not even a recomputed equal one.
    const Quaternion before = look.GetTransform().Rotation();
    Transform& target = MakePoint("Target", {10, 0, 0});
    look.AddSource({&target, 1});
    look.SetConstraintActive(false);
    app.StepFrames(1);
    EXPECT_EQ(look.GetTransform().Rotation(), before);

    look.SetConstraintActive(true);
    // The only source now weighs nothing, so the weights sum to zero and there is no mean to aim
    // at.
    look.SetSource(0, {&target, 0});
    app.StepFrames(1);
    EXPECT_EQ(look.GetTransform().Rotation(), before);

    look.SetSource(0, {&target, 1});
    Destroy(target.GetNode());
    app.StepFrames(1);  // still alive in this frame's LateUpdate, freed at its end
    // The frame before still turned the node towards the dying target. The rotation is put back by
    // hand so that the next frame tests only the freed source.
    look.GetTransform().SetRotation(before);
    app.StepFrames(1);
    EXPECT_EQ(look.GetTransform().Rotation(), before);

    Transform& self = MakePoint("Self", {0, 0, 0});  // on the node itself: no direction
    look.SetSources({{&self, 1}});
    app.StepFrames(1);
    EXPECT_EQ(look.GetTransform().Rotation(), before);
}

TEST_F(ConstraintTest, WeightMixesFromTheRotationAtRest) {
    auto& look = SceneNode::Create("Pivot").AddComponent<LookAtConstraint>();
    Transform& east = MakePoint("East", {10, 0, 0});
    look.AddSource({&east, 1});
    look.SetRotationAtRest({0, 0, 0});
    look.SetWeight(0.5f);
    app.StepFrames(1);
    // Rest is yaw 0 and the source lies at yaw 90, so a weight of 0.5 gives 45.
    EXPECT_TRUE(Near(look.GetTransform().EulerAngles(), {0, 45, 0}));
    look.SetWeight(3.0f);
    // Weights above one are clamped when set, not refused.
    EXPECT_EQ(look.Weight(), 1.0f);
}

TEST_F(ConstraintTest, PositionConstraintStandsAtItsSourcesPlusTheOffset) {
    SceneNode& parent = SceneNode::Create("Parent");
    // The parent is far from the origin, so mixing up local and world coordinates would show as an
    // error of about 100 in x.
    parent.GetTransform().SetPosition({100, 0, 0});
    auto& follow = SceneNode::Create("Model", &parent).AddComponent<PositionConstraint>();
    Transform& a = MakePoint("A", {0, 0, 0});
    Transform& b = MakePoint("B", {4, 4, 0});
    EXPECT_EQ(follow.AddSource({&a, 1}), 0);
    EXPECT_EQ(follow.AddSource({&b, 1}), 1);
    follow.SetTranslationOffset({0, 0, 1});
    app.StepFrames(1);
    // The sources average to (2, 2, 0), and the offset adds 1 in z. The result is a world position
    // that the parent does not shift.
    EXPECT_TRUE(Near(follow.GetTransform().Position(), {2, 2, 1}));

    follow.SetWeight(0.5f);
    follow.SetTranslationAtRest({0, 0, 0});  // local: the parent's origin
    app.StepFrames(1);
    // The rest position is the world point (100, 0, 0). Halfway from there to (2, 2, 1) is (51, 1,
    // 0.5).
    EXPECT_TRUE(Near(follow.GetTransform().Position(), {51, 1, 0.5f}));

    // With two sources, index 2 is just past the end. Bad indexes and negative weights throw
    // rather than being clamped as the overall weight is.
    EXPECT_THROW(follow.SetSource(2, {&a, 1}), ArgumentOutOfRangeError);
    EXPECT_THROW(follow.GetSource(-1), ArgumentOutOfRangeError);
    EXPECT_THROW(follow.AddSource({&a, -1}), ArgumentOutOfRangeError);
    follow.RemoveSource(0);
    EXPECT_EQ(follow.SourceCount(), 1);
    // Removal closes the gap, so b moves from index 1 to 0 and indexes kept from before no longer
    // fit.
    EXPECT_EQ(follow.GetSource(0).sourceTransform.Get(), &b);
}

TEST_F(ConstraintTest, RebindingToOneSourceWhileInactiveTakesEffectOnActivation) {
    // Off, one source of weight 1, on again: the node goes with the source; found as a plain Constraint.
    auto& follow = SceneNode::Create("Effect").AddComponent<PositionConstraint>();
    Transform& tagged = MakePoint("Tagged", {3, 4, 5});
    follow.SetConstraintActive(false);
    follow.SetSources({{&tagged, 1}});
    follow.SetConstraintActive(true);
    app.StepFrames(1);
    EXPECT_EQ(follow.GetTransform().Position(), Vector3(3, 4, 5));
    // The lookup by base type finds the derived component, so callers can switch constraints
    // without knowing their kind.
    Constraint* generic = follow.GetNode().GetComponent<Constraint>();
    EXPECT_EQ(generic, &follow);
}

TEST_F(ConstraintTest, ConstraintsMoveBeforeTheCamerasFrameThem) {
    // The brain is created before the constraint it depends on, so running in creation order would
    // not give the result below.
    auto& brain = SceneNode::Create("Main Camera").AddComponent<CameraBrain>();
    Transform& source = MakePoint("Source", {1, 2, 0});
    auto& follow = SceneNode::Create("Constrained").AddComponent<PositionConstraint>();
    follow.AddSource({&source, 1});
    auto& vcam = SceneNode::Create("Cam").AddComponent<VirtualCamera>();
    vcam.SetFollow(&follow.GetTransform());
    app.StepFrames(1);
    EXPECT_EQ(brain.GetTransform().Position(), Vector3(1, 2, -10));
    source.SetPosition({5, 2, 0});
    app.StepFrames(1);
    // The source moved just before this frame. If the constraint ran after the cameras, the brain
    // would still be at x = 1. The z of -10 is the follow distance of the virtual camera.
    EXPECT_EQ(brain.GetTransform().Position(), Vector3(5, 2, -10));
}

}  // namespace
}  // namespace Zelt::Engine::Test
