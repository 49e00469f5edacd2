/*
 * Drives a CameraBrain frame by frame and checks which virtual camera it picks, how it blends from
 * one to the next and what it writes to its own node and Camera. The fixture builds a test app and
 * one node carrying both components, and records each change of live camera. Tests add virtual
 * cameras, change their priority or active state, step frames and read the pose shown. A second of
 * blending takes 60 frames, and the frame that notices a change shows the starting pose, so
 * halfway through a one-second blend is reached after 31 frames.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CameraTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest() {
        Screen::Reset();
        auto& node = SceneNode::Create("Main Camera");
        camera = &node.AddComponent<Camera>();
        brain = &node.AddComponent<CameraBrain>();
        brain->SetDefaultBlend({CameraBlendStyle::Linear, 1.0f});
        // The callback receives the incoming camera first, then the outgoing one.
        changes = brain->LiveChanged().Connect([this](VirtualCamera* in, VirtualCamera* out) {
            seen.emplace_back(in, out);
        });
    }

    Vector3 Shown() const { return brain->GetTransform().Position(); }

    TestApp app;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> seen;
    // Declared last and so destroyed first, before the list its callback writes to and before the
    // app.
    Connection changes;
};

TEST_F(CameraBrainTest, LiveIsTheHighestPriorityThenTheLatestActivated) {
    VirtualCamera& a = MakeStillCamera("A", {}, 10);
    VirtualCamera& b = MakeStillCamera("B", {}, 20);
    // No frame is stepped in this test: the choice of live camera follows each change at once.
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    EXPECT_TRUE(b.IsLive());
    EXPECT_FALSE(a.IsLive());

    VirtualCamera& c = MakeStillCamera("C", {}, 20);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &c);  // the tie goes to the later
    // Switching off and on again renews the activation order, so b passes c although it was
    // created earlier.
    b.GetNode().SetActive(false);
    b.GetNode().SetActive(true);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);  // re-activated: latest again
    b.SetEnabled(false);
    c.GetNode().SetActive(false);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    a.SetPriority(-5);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);  // alone, any priority is live
    a.GetNode().SetActive(false);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

struct BlendCase {
    CameraBlendStyle style;
    // Counted from the frame in which the blend begins, and at most 59, as the test steps the rest
    // up to 59 itself.
    int framesAfterChange;
    float expectedX;
};

class CameraBrainBlendTest : public CameraBrainTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(CameraBrainBlendTest, BlendFollowsItsCurveAndEndsExactly) {
    const BlendCase c = GetParam();
    brain->SetDefaultBlend({c.style, 1.0f});
    VirtualCamera& a = MakeStillCamera("A", {0, 0, -10}, 10);
    VirtualCamera& b = MakeStillCamera("B", {10, 0, -10}, 5);
    app.StepFrames(1);
    EXPECT_EQ(Shown(), Vector3(0, 0, -10));  // the first camera is cut to
    EXPECT_FALSE(brain->IsBlending());

    b.SetPriority(20);
    app.StepFrames(1);  // the blend begins at the outgoing pose
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend()->From(), &a);
    EXPECT_EQ(brain->ActiveBlend()->To(), &b);
    EXPECT_EQ(Shown(), Vector3(0, 0, -10));
    app.StepFrames(c.framesAfterChange);
    EXPECT_NEAR(Shown().x, c.expectedX, 1e-4f);
    // With 30 frames done, 29 more make 59 of 60, the last frame still inside the blend.
    app.StepFrames(59 - c.framesAfterChange);
    EXPECT_TRUE(brain->IsBlending());
    app.StepFrames(1);  // one second after the change
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend(), nullptr);
    // Compared exactly: at the end the target's own pose is shown, not an interpolated value close
    // to it.
    EXPECT_EQ(Shown(), Vector3(10, 0, -10));
    // The initial cut counts as a change from no camera, and the end of a blend adds no entry.
    EXPECT_EQ(seen, (std::vector<std::pair<VirtualCamera*, VirtualCamera*>>{{&a, nullptr}, {&b, &a}}));
}

INSTANTIATE_TEST_SUITE_P(Styles, CameraBrainBlendTest,
                         ::testing::Values(BlendCase{CameraBlendStyle::Linear, 30, 5.0f},
                                           BlendCase{CameraBlendStyle::Linear, 15, 2.5f},
                                           BlendCase{CameraBlendStyle::EaseInOut, 30, 5.0f},
                                           BlendCase{CameraBlendStyle::EaseInOut, 15, 1.5625f}));

TEST_F(CameraBrainTest, CutAndZeroTimeSwitchAtOnce) {
    // The Cut entry keeps a time of 1 second to show that the style alone makes the switch
    // immediate.
    for (CameraBlendDefinition blend : {CameraBlendDefinition{CameraBlendStyle::Cut, 1.0f},
                                        CameraBlendDefinition{CameraBlendStyle::Linear, 0.0f}}) {
        brain->SetDefaultBlend(blend);
        VirtualCamera& a = MakeStillCamera("A", {0, 0, -10}, 10);
        VirtualCamera& b = MakeStillCamera("B", {10, 0, -10}, 5);
        app.StepFrames(1);
        b.SetPriority(20);
        app.StepFrames(1);
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_EQ(Shown(), Vector3(10, 0, -10));
        Destroy(a.GetNode());
        Destroy(b.GetNode());
        app.StepFrames(1);
    }
    EXPECT_THROW(brain->SetDefaultBlend({CameraBlendStyle::Linear, -1.0f}), ArgumentOutOfRangeError);
}

TEST_F(CameraBrainTest, DeactivatingTheLiveCameraBlendsBack) {
    VirtualCamera& a = MakeStillCamera("A", {0, 0, -10}, 10);
    VirtualCamera& b = MakeStillCamera("B", {10, 0, -10}, 20);
    app.StepFrames(1);
    EXPECT_EQ(Shown(), Vector3(10, 0, -10));
    b.GetNode().SetActive(false);
    // One frame begins the blend and 30 more bring it halfway, from x = 10 back to 5.
    app.StepFrames(31);
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend()->From(), &b);  // the switched-off camera keeps its last pose
    EXPECT_EQ(brain->ActiveBlend()->To(), &a);
    EXPECT_NEAR(Shown().x, 5.0f, 1e-4f);
    app.StepFrames(30);
    EXPECT_EQ(Shown(), Vector3(0, 0, -10));
}

TEST_F(CameraBrainTest, AChangeDuringABlendStartsFromThePoseShown) {
    MakeStillCamera("A", {0, 0, -10}, 10);
    VirtualCamera& b = MakeStillCamera("B", {10, 0, -10}, 5);
    app.StepFrames(1);
    b.SetPriority(20);
    app.StepFrames(31);  // halfway: x = 5
    VirtualCamera& c = MakeStillCamera("C", {5, 10, -10}, 30);
    app.StepFrames(1);
    ASSERT_TRUE(brain->IsBlending());
    // The blend starts from the pose on screen, which belongs to neither A nor B, so there is no
    // camera to name.
    EXPECT_EQ(brain->ActiveBlend()->From(), nullptr);
    EXPECT_EQ(brain->ActiveBlend()->To(), &c);
    EXPECT_TRUE(Near(Shown(), {5, 0, -10}));
    app.StepFrames(30);
    // Halfway from (5, 0) to C at (5, 10). A blend restarted from B at x = 10 would show 7.5 in x.
    EXPECT_TRUE(Near(Shown(), {5, 5, -10}));
}

TEST_F(CameraBrainTest, BlendsFollowAMovingOutgoingCamera) {
    VirtualCamera& a = MakeStillCamera("A", {0, 0, -10}, 10);
    VirtualCamera& b = MakeStillCamera("B", {10, 0, -10}, 5);
    app.StepFrames(1);
    b.SetPriority(20);
    app.StepFrames(1);
    // With A now at -10 and B at 10, halfway is 0. A starting pose frozen when the blend began
    // would give 5 instead.
    a.GetTransform().SetPosition({-10, 0, -10});
    app.StepFrames(30);
    EXPECT_NEAR(Shown().x, 0.0f, 1e-4f);  // halfway from where A is now
}

TEST_F(CameraBrainTest, WritesTheLensToItsCamera) {
    VirtualCamera& a = MakeStillCamera("A", {0, 0, -10}, 10);
    a.SetLens({7.0f, 30.0f});
    a.GetTransform().SetEulerAngles({0, 30, 0});
    app.StepFrames(1);
    EXPECT_EQ(camera->OrthographicSize(), 7.0f);
    EXPECT_EQ(brain->OutputState().lens, (LensSettings{7.0f, 30.0f}));
    // Exact equality holds because a single camera is cut to, with no blending in between.
    EXPECT_EQ(brain->GetTransform().Rotation(), a.GetTransform().Rotation());
}

TEST_F(CameraBrainTest, WithoutAVirtualCameraTheNodeIsLeftAlone) {
    brain->GetTransform().SetPosition({1, 2, 3});
    // Two frames, so that a write delayed past the first would show as well.
    app.StepFrames(2);
    EXPECT_EQ(Shown(), Vector3(1, 2, 3));
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_TRUE(seen.empty());
}

// Moves its node in Update, before any LateUpdate.
class Mover : public Component {
public:
    Vector3 step{1, 0, 0};

protected:
    void Update() override { GetTransform().SetPosition(GetTransform().Position() + step); }
};

TEST_F(CameraBrainTest, AFollowTargetMovedInUpdateIsShownTheSameFrame) {
    auto& target = SceneNode::Create("Target").AddComponent<Mover>();
    auto& follower = SceneNode::Create("Cam").AddComponent<VirtualCamera>();
    follower.SetFollow(&target.GetTransform());
    follower.SetFollowOffset({0, 1, -10});
    app.StepFrames(1);
    // The target steps from 0 to 1 in this frame's Update, and the offset (0, 1, -10) is added. A
    // camera placed before the Update would show x = 0, one frame behind.
    EXPECT_EQ(Shown(), Vector3(1, 1, -10));
    app.StepFrames(2);
    EXPECT_EQ(Shown(), Vector3(3, 1, -10));
}

}  // namespace
}  // namespace Zelt::Engine::Test
