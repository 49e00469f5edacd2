/*
 * Checks the lookup that turns a layer number into a camera by testing one bit of the culling
 * mask. Each test runs in the fixture's own engine app, creates its cameras through MakeCamera and
 * compares the returned pointer with the address of the expected camera. Creation order matters
 * here, because a tie goes to the earlier camera.
 */
#include <gtest/gtest.h>

#include "core/util/CameraExtensions.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace ZeltKit {
namespace {

using Zelt::Engine::Camera;
using Zelt::Engine::SceneNode;

class CameraExtensionsTest : public ::testing::Test {
protected:
    static Camera& MakeCamera(const char* name, int mask) {
        Camera& camera = SceneNode::Create(name).AddComponent<Camera>();
        camera.SetCullingMask(mask);
        return camera;
    }

    Zelt::Engine::Test::TestApp m_app{{.seed = 3}};
};

TEST_F(CameraExtensionsTest, NoCameraGivesNone) {
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(0), nullptr);
    MakeCamera("ui", 1 << 5);
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(4), nullptr);
}

TEST_F(CameraExtensionsTest, FirstCameraInEngineOrderWhoseMaskHasTheBit) {
    Camera& world = MakeCamera("world", 0b0011);
    Camera& ui = MakeCamera("ui", 0b0110);
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(0), &world);
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(1), &world);  // both have it: the earlier one
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(2), &ui);
    world.SetEnabled(false);  // disabled cameras are not in the engine's list
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(1), &ui);
}

TEST_F(CameraExtensionsTest, OnlyTheLowFiveBitsOfTheLayerCount) {
    Camera& one = MakeCamera("one", 1 << 1);
    // Bit 31 is the sign bit of int, so the shift is done on an unsigned one and the result is
    // cast to the int that the mask takes.
    Camera& top = MakeCamera("top", static_cast<int>(1u << 31));
    // 33 & 31 is 1, so layer 33 finds the same camera as layer 1 below.
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(33), &one);
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(1), &one);
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(31), &top);
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(-1), &top);  // -1 & 31 is 31
    EXPECT_EQ(CameraExtensions::GetCameraFromLayer(2), nullptr);
}

}  // namespace
}  // namespace ZeltKit
