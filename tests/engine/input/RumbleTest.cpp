/*
 * Checks timed and untimed gamepad rumble through the speeds on the pad and through a recorder
 * that notes each change with its frame. Play sets the motors at once and frame steps run its
 * timer down, while Stop and StopAll end it early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputTestSupport.h"
#include "engine/input/Rumble.h"

namespace Zelt::Engine::InputTest {
namespace {

using Change = RumbleRecorder::Change;

class RumbleTest : public InputFixture {
protected:
    RumbleTest() { Rumble::Install(); }
    // This body runs before the members and the base fixture are destroyed, so the recorder, the
    // pads and the input system still exist during the reset.
    ~RumbleTest() override { Rumble::Reset(); }

    Gamepad& pad = input.GetGamepad();
    RumbleRecorder recorder;
};

TEST_F(RumbleTest, ATimedRumbleStopsAfterItsUnscaledSeconds) {
    app.StepFrames(1);
    const int start = Time::FrameCount();
    // Scaled time stands still from here on, so only a timer that runs on unscaled time can end
    // the rumble.
    Time::SetTimeScale(0.0f);
    Rumble::Play(pad, 1.5f, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(Rumble::Remaining(pad), 0.5f);
    // Half a second is 30 frames: the motors still run after 29 and stop on the next one. The low
    // speed of 1.5 was clamped to 1.
    app.StepFrames(29);
    EXPECT_EQ(pad.LowFrequency(), 1.0f);
    app.StepFrames(1);
    EXPECT_EQ(pad.LowFrequency(), 0.0f);
    EXPECT_EQ(Rumble::Remaining(pad), 0.0f);
    EXPECT_EQ(recorder.Changes(),
              (std::vector<Change>{{pad.Id(), 1.0f, 0.25f, start}, {pad.Id(), 0.0f, 0.0f, start + 30}}));
    // The time scale is global and is put back for later tests.
    Time::SetTimeScale(1.0f);
}

TEST_F(RumbleTest, SpeedsSetMeanwhileOutliveTheTimer) {
    Rumble::Play(pad, 0.8f, 0.3f, 0.1f);
    app.StepFrames(2);
    pad.SetRumble(0.5f, 0.5f);  // a timeline drives the motors itself
    app.StepFrames(30);
    EXPECT_EQ(pad.LowFrequency(), 0.5f);
    // The timer of 0.1 seconds ran out long before this, but the last change is still the direct
    // one made 30 frames ago: the timer sent no stop.
    EXPECT_EQ(recorder.Changes().back(), (Change{pad.Id(), 0.5f, 0.5f, Time::FrameCount() - 30}));
}

TEST_F(RumbleTest, UntimedRumbleHoldsAndStopAllResetsEveryPad) {
    Gamepad& second = InputSystem::AddDevice<Gamepad>(GamepadKind::Xbox, "Pad 2");
    // A duration of zero means no timer, so this rumble holds until it is stopped.
    Rumble::Play(pad, 0.4f, 0.6f, 0.0f);
    Rumble::Play(second, 1.0f, 1.0f, 2.0f);
    app.StepFrames(90);
    EXPECT_EQ(pad.HighFrequency(), 0.6f);
    Rumble::StopAll();
    EXPECT_EQ(pad.LowFrequency(), 0.0f);
    EXPECT_EQ(second.HighFrequency(), 0.0f);
    EXPECT_EQ(Rumble::Remaining(second), 0.0f);
    // The pad added after the recorder was made is recorded too.
    EXPECT_EQ(recorder.Changes().back(), (Change{second.Id(), 0.0f, 0.0f, Time::FrameCount()}));
}

TEST_F(RumbleTest, StopEndsOnePadAndARemovedPadIsForgotten) {
    Gamepad& second = InputSystem::AddDevice<Gamepad>(GamepadKind::Generic, "Pad 2");
    Rumble::Play(pad, 1.0f, 1.0f, 1.0f);
    Rumble::Play(second, 1.0f, 1.0f, 1.0f);
    Rumble::Stop(pad);
    EXPECT_EQ(pad.LowFrequency(), 0.0f);
    EXPECT_EQ(second.LowFrequency(), 1.0f);
    InputSystem::RemoveDevice(second);
    // 70 frames go past the one second of the removed pad's timer. Only the remaining pad is read
    // afterwards.
    app.StepFrames(70);  // the timer of the removed pad must not touch it
    EXPECT_EQ(Rumble::Remaining(pad), 0.0f);
}

}  // namespace
}  // namespace Zelt::Engine::InputTest
