#include <gtest/gtest.h>

#include <memory>

#include "core/timeline/TimelineMarkers.h"
#include "core/timeline/TimelineRepeatController.h"
#include "engine/anim/AnimFixture.h"

namespace Zelt::App {
namespace {

using namespace Zelt::Engine;
using Engine::Test::AnimFixture;

// Two spans, [0.5, 1.0] and [1.5, 1.75], on a 2 s timeline (frames of 1/60 s). The second loop end is
// listed before the first; a loop end on an ordinary track sits at 1.25.
constexpr const char* kRepeatTimeline = R"({"duration": 2,
  "markers": [{"time": 0.5, "type": "LoopStartMarker"}, {"time": 1.75, "type": "LoopEndMarker"},
              {"time": 1.0, "type": "LoopEndMarker"}, {"time": 1.5, "type": "LoopStartMarker"}],
  "tracks": [{"name": "cues", "kind": "marker", "markers": [{"time": 1.25, "type": "LoopEndMarker"}]}]})";

class TimelineRepeatControllerTest : public AnimFixture {
protected:
    TimelineRepeatControllerTest() {
        Timeline::RegisterMarkers();
        director = &node.AddComponent<ClipDirector>(Engine::Timeline::FromJson(kRepeatTimeline));
        controller.SetClipDirector(director);
    }

    // Steps one frame at a time and answers the greatest time seen.
    double MaxTimeOver(int frames) {
        double max = 0.0;
        for (int i = 0; i < frames; ++i) {
            app.StepFrames(1);
            max = std::max(max, director->Time());
        }
        return max;
    }

    SceneNode& node = SceneNode::Create("timeline");
    TimelineRepeatController& controller = node.AddComponent<TimelineRepeatController>();
    ClipDirector* director = nullptr;
};

TEST_F(TimelineRepeatControllerTest, RepeatsTheSpanUntilExitLoopJumpsToItsEnd) {
    director->Play();
    app.StepFrames(31);
    EXPECT_TRUE(controller.IsLooping());
    EXPECT_GE(controller.LoopStartTime, 0.5);
    EXPECT_LT(controller.LoopStartTime, 0.52);
    // Over three passes the time never gets past the loop end by more than a frame.
    EXPECT_LT(MaxTimeOver(90), 1.02);

    // The first later loop end in the track's listing is the one at 1.75, past the second span.
    controller.ExitLoop();
    EXPECT_EQ(director->Time(), 1.75);
    EXPECT_TRUE(controller.ExitTriggered);
    EXPECT_FALSE(controller.IsLooping());
    // Its own notification then finds the span left and does not jump back.
    app.StepFrames(20);
    EXPECT_EQ(director->Time(), 2.0);
    EXPECT_FALSE(controller.IsLooping());
}

TEST_F(TimelineRepeatControllerTest, CancelLoopPassesTheNextLoopEndWithoutAJump) {
    director->Play();
    app.StepFrames(40);
    controller.CancelLoop();
    EXPECT_FALSE(controller.IsLooping());
    EXPECT_TRUE(controller.ExitTriggered);
    const double before = director->Time();
    app.StepFrames(1);
    EXPECT_GT(director->Time(), before);
    // The cancelled state leaves ExitLoop idle.
    const double now = director->Time();
    controller.ExitLoop();
    EXPECT_EQ(director->Time(), now);
    // Past the loop end at 1.0 (and the one on the ordinary track) without a jump.
    EXPECT_GT(MaxTimeOver(40), 1.3);
    // The second span's start re-arms the controller, and its end returns.
    app.StepFrames(15);
    EXPECT_TRUE(controller.IsLooping());
    EXPECT_FALSE(controller.ExitTriggered);
    EXPECT_LT(MaxTimeOver(30), 1.77);
}

TEST_F(TimelineRepeatControllerTest, ExitLoopWithoutALaterLoopEndKeepsRepeating) {
    // Inside the second span: the only loop end after 1.8 is none, so nothing changes.
    director->SetTime(1.5);
    director->Play();
    app.StepFrames(1);
    ASSERT_TRUE(controller.IsLooping());
    director->SetTime(1.8);
    controller.ExitLoop();
    EXPECT_EQ(director->Time(), 1.8);
    EXPECT_TRUE(controller.IsLooping());
    EXPECT_FALSE(controller.ExitTriggered);
}

TEST_F(TimelineRepeatControllerTest, TheNullCasesDoNothing) {
    // A loop end before any loop start: no jump to -1.
    director->SetTime(0.9);
    controller.OnLoopEnd();
    EXPECT_EQ(director->Time(), 0.9);
    // Idle: ExitLoop changes nothing.
    controller.ExitLoop();
    EXPECT_EQ(director->Time(), 0.9);
    EXPECT_FALSE(controller.ExitTriggered);

    // No director: notifications and ExitLoop leave everything as it was.
    SceneNode& other = SceneNode::Create("character");
    auto& orphan = other.AddComponent<TimelineRepeatController>();
    auto& otherDirector = other.AddComponent<ClipDirector>(Engine::Timeline::FromJson(kRepeatTimeline));
    otherDirector.Play();
    app.StepFrames(70);
    EXPECT_FALSE(orphan.IsLooping());
    orphan.LoopStartTime = 0.5;
    orphan.ExitLoop();
    orphan.OnLoopEnd();
    EXPECT_EQ(orphan.LoopStartTime, 0.5);

    // No marker track: ExitLoop finds no loop end.
    auto& plain = SceneNode::Create("plain").AddComponent<ClipDirector>(
        Engine::Timeline::FromJson(R"({"duration": 1, "tracks": [{"name": "a", "kind": "activation"}]})"));
    TimelineRepeatController& noMarkers = plain.GetNode().AddComponent<TimelineRepeatController>();
    noMarkers.SetClipDirector(&plain);
    plain.SetTime(0.2);
    noMarkers.OnLoopStart();
    noMarkers.ExitLoop();
    EXPECT_TRUE(noMarkers.IsLooping());
    EXPECT_EQ(plain.Time(), 0.2);

    // No timeline asset: an error in the log, nothing else.
    auto& empty = SceneNode::Create("empty").AddComponent<ClipDirector>();
    TimelineRepeatController& noAsset = empty.GetNode().AddComponent<TimelineRepeatController>();
    noAsset.SetClipDirector(&empty);
    noAsset.LoopStartTime = 0.0;
    noAsset.ExitLoop();
    EXPECT_TRUE(app.Log().Contains("No timeline asset assigned."));
    EXPECT_EQ(noAsset.LoopStartTime, 0.0);
}

TEST_F(TimelineRepeatControllerTest, OtherNotificationsAreIgnored) {
    controller.OnNotify({}, std::make_shared<Timeline::SimpleMarker>(), {});
    controller.OnNotify({}, nullptr, {});
    EXPECT_FALSE(controller.IsLooping());
    controller.OnNotify({}, std::make_shared<Timeline::LoopStartMarker>(), {});
    EXPECT_TRUE(controller.IsLooping());
}

}  // namespace
}  // namespace Zelt::App
