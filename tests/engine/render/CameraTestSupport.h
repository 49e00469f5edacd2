/*
 * Gives the camera and constraint tests a tolerant vector comparison and short builders for scene
 * nodes. The builders return references to components on nodes made through SceneNode::Create, so
 * a test can go on configuring them but does not delete them itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Math.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine::Test {

// Returns an AssertionResult rather than a bool so that a failed EXPECT_TRUE prints both vectors.
// The tolerance applies to each axis separately, not to the distance, and a difference equal to it
// still passes. A NaN component fails because its comparison is false.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), want (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Where a rotation points its +z.
inline Vector3 ForwardOf(const Quaternion& rotation) { return rotation * Vector3::Forward(); }

inline Transform& MakePoint(const std::string& name, Vector3 position, SceneNode* parent = nullptr) {
    Transform& t = SceneNode::Create(name, parent).GetTransform();
    t.SetPosition(position);
    return t;
}

// A virtual camera that stays where its node is.
inline VirtualCamera& MakeStillCamera(const std::string& name, Vector3 position, int priority) {
    auto& camera = SceneNode::Create(name).AddComponent<VirtualCamera>();
    // No follow target is set, so nothing but this position decides where the camera stands.
    camera.GetTransform().SetPosition(position);
    camera.SetPriority(priority);
    return camera;
}

}  // namespace Zelt::Engine::Test
