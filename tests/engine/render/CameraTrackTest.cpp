/*
 * Drives a camera track through a director and looks at which virtual camera the brain shows. The
 * director evaluates the timeline, the track's shots override the brain's own choice, and the
 * brain moves its node to the blended position. When no shot applies, or the director stops or is
 * destroyed, the brain returns to the camera with the highest priority. Some tests run real
 * frames, while others set a time and update by hand so that the blend can be checked at exact
 * moments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CameraTestSupport.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraTrack.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

// Shot A over [0, 1), shot B over [0.5, 1.5): they overlap for half a second.
constexpr const char* kTwoShots = R"({"tracks": [{"name": "Cam", "kind": "camera", "clips": [
    {"start": 0, "duration": 1, "name": "ShotA", "exposed": "a"},
    {"start": 0.5, "duration": 1, "name": "ShotB", "exposed": "b"}]}]})";

class CameraTrackTest : public ::testing::Test {
protected:
    CameraTrackTest() {
        // The cameras differ only in x: -10, 0 and 10. The shown x therefore tells which one is on
        // and how far a blend has gone. Own has priority 100 against 0, so A and B can appear only
        // through the track.
        brain = &SceneNode::Create("Main Camera").AddComponent<CameraBrain>();
        brain->SetDefaultBlend({CameraBlendStyle::Linear, 1.0f});
        own = &MakeStillCamera("Own", {-10, 0, -10}, 100);
        a = &MakeStillCamera("A", {0, 0, -10}, 0);
        b = &MakeStillCamera("B", {10, 0, -10}, 0);
        timeline = Timeline::FromJson(kTwoShots);
        director = &SceneNode::Create("Director").AddComponent<ClipDirector>(timeline);
        director->SetWrapMode(DirectorWrapMode::None);
        director->Bind(*timeline->Tracks()[0], brain);
        director->SetExposed("a", a);
        director->SetExposed("b", &b->GetNode());  // a node holding the camera does as well
    }

    // Puts the director at a time and lets the brain show it, without the frame loop.
    void ShowAt(double time) {
        // The order matters: the director must evaluate at the new time before the brain updates,
        // or the brain would show the previous override. The zero time step keeps the brain's own
        // blends from advancing.
        director->SetTime(time);
        director->Evaluate();
        brain->UpdateBrain(0.0f);
    }

    Vector3 Shown() const { return brain->GetTransform().Position(); }

    // Declared first, so the app exists before the constructor creates nodes in it and is
    // destroyed after the timeline and the director pointer members.
    TestApp app;
    CameraBrain* brain = nullptr;
    VirtualCamera* own = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
    std::shared_ptr<Timeline> timeline;
    ClipDirector* director = nullptr;
};

TEST_F(CameraTrackTest, InstalledForEveryTestApp) {
    EXPECT_TRUE(CameraSystem::IsInstalled());
    EXPECT_NE(TimelineRegistry::CreateMixer("camera"), nullptr);
    EXPECT_EQ(timeline->Tracks()[0]->OutputType(), "CameraBrain");
    // The JSON gives the clips no kind of their own; being on a camera track makes them shots.
    EXPECT_EQ(timeline->Tracks()[0]->Clips()[0].kind, "cameraShot");
}

TEST_F(CameraTrackTest, OverridesTheBrainWhilePlayingAndReleasesItOnStop) {
    // One frame without playback shows that the priority choice is in force before the track takes
    // over.
    app.StepFrames(1);
    EXPECT_EQ(Shown(), Vector3(-10, 0, -10));

    director->Play();
    app.StepFrames(1);  // the shot takes over at once
    EXPECT_TRUE(brain->HasOverride());
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(a->IsLive());
    EXPECT_FALSE(own->IsLive());
    // The position is exactly that of A although the default blend lasts a second: that blend is
    // not used on entering a shot.
    EXPECT_EQ(Shown(), Vector3(0, 0, -10));
    EXPECT_FALSE(brain->IsBlending());

    app.StepFrames(10);
    director->Stop();
    // The override ends inside Stop itself, with no frame in between. Only the movement of the
    // brain waits for its next update.
    EXPECT_FALSE(brain->HasOverride());
    EXPECT_EQ(brain->ActiveVirtualCamera(), own);
    app.StepFrames(1);  // back to the brain's own choice, blending from the shot
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend()->From(), a);
    EXPECT_EQ(brain->ActiveBlend()->To(), own);
    // Enough frames to finish the one-second default blend back to Own.
    app.StepFrames(60);
    EXPECT_EQ(Shown(), Vector3(-10, 0, -10));
}

TEST_F(CameraTrackTest, OverlappingShotsCrossFadeOverTheirOverlap) {
    director->Play();
    ShowAt(0.25);
    EXPECT_EQ(Shown(), Vector3(0, 0, -10));
    ShowAt(0.75);  // halfway through the overlap
    // The overlap runs from 0.5 to 1, so at 0.75 B has (0.75 - 0.5) / 0.5 = 0.5 of the weight and
    // x is 5. At 0.875 it has 0.75, giving x = 7.5.
    EXPECT_TRUE(Near(Shown(), {5, 0, -10}));
    ShowAt(0.875);
    EXPECT_TRUE(Near(Shown(), {7.5f, 0, -10}));
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);  // the heavier shot
    ShowAt(1.25);
    EXPECT_EQ(Shown(), Vector3(10, 0, -10));
    ShowAt(2.0);  // past every shot: the brain's own camera
    EXPECT_FALSE(brain->HasOverride());
    EXPECT_EQ(brain->ActiveVirtualCamera(), own);
}

TEST_F(CameraTrackTest, ShotWeightsSumToOneAcrossOverlaps) {
    const auto& clips = timeline->Tracks()[0]->Clips();
    // insideA and insideB are the clip weights handed to the mixer, and a and b are the shot
    // weights it must return. At 0.5 both clips are inside but the fade has only begun, so A still
    // has everything. At 0.9 B has 0.4 / 0.5 = 0.8. With no clip inside, both weights are 0 and
    // nothing is to be shown.
    struct Case {
        double time;
        float insideA, insideB;
        float a, b;
    };
    const Case cases[] = {
        {0.25, 1, 0, 1.0f, 0.0f},   {0.5, 1, 1, 1.0f, 0.0f}, {0.75, 1, 1, 0.5f, 0.5f},
        {0.9, 1, 1, 0.2f, 0.8f},    {1.2, 0, 1, 0.0f, 1.0f}, {2.0, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const WeightedClip weighted[] = {{&clips[0], c.insideA}, {&clips[1], c.insideB}};
        const std::vector<float> w = CameraTrackMixer::ShotWeights(weighted, c.time);
        EXPECT_NEAR(w[0], c.a, 1e-5f) << c.time;
        EXPECT_NEAR(w[1], c.b, 1e-5f) << c.time;
    }
    // A shot set inside a longer one cuts in.
    TimelineClip outer, inner;
    // The inner shot lies wholly within the outer one. A fade over the shared second would give it
    // 0.25 at time 1.25, but the nested case gives it full weight.
    outer.duration = 4.0;
    inner.start = 1.0;
    inner.duration = 1.0;
    const WeightedClip nested[] = {{&outer, 1}, {&inner, 1}};
    EXPECT_EQ(CameraTrackMixer::ShotWeights(nested, 1.25), (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(CameraTrackTest, AShotOnASwitchedOffCameraIsStillPlaced) {
    Transform& target = MakePoint("Target", {3, 0, 0});
    // The target is at x = 3 while the camera was placed at x = 0, so the result shows that the
    // follow was worked out even though its node is inactive.
    a->SetFollow(&target);
    a->GetNode().SetActive(false);
    director->Play();
    ShowAt(0.25);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_EQ(Shown(), Vector3(3, 0, -10));
}

TEST_F(CameraTrackTest, ShotsWithoutTheirCameraAreLeftOut) {
    // ShowAt passes no time to the brain. With the one-second blend the return to Own at 0.25
    // would stay stuck at its start, so the blend must be a cut for the position check to hold.
    brain->SetDefaultBlend({CameraBlendStyle::Cut, 0.0f});
    director->SetExposed("a", nullptr);
    director->Play();
    ShowAt(0.75);
    // With both cameras present, x would be 5 at this time, as in the cross-fade test.
    EXPECT_EQ(Shown(), Vector3(10, 0, -10));  // B alone takes the whole weight
    ShowAt(0.25);
    EXPECT_FALSE(brain->HasOverride());
    EXPECT_EQ(Shown(), Vector3(-10, 0, -10));
}

TEST_F(CameraTrackTest, AnUnboundTrackOrAGoneDirectorOverridesNothing) {
    // The timeline still plays and evaluates here, but the track has no brain to act on.
    director->Bind(*timeline->Tracks()[0], nullptr);
    director->Play();
    ShowAt(0.25);
    EXPECT_FALSE(brain->HasOverride());
    director->Stop();

    director->Bind(*timeline->Tracks()[0], &brain->GetNode());  // a node holding the brain
    director->Play();
    ShowAt(0.25);
    EXPECT_TRUE(brain->HasOverride());
    // Stop is not called first: destroying the director has to release the brain by itself, which
    // is checked once the frame has freed the node.
    Destroy(director->GetNode());
    app.StepFrames(1);
    EXPECT_FALSE(brain->HasOverride());
    EXPECT_EQ(brain->ActiveVirtualCamera(), own);
}

}  // namespace
}  // namespace Zelt::Engine::Test
