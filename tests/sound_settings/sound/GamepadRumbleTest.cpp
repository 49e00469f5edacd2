/*
 * Exercises controller rumble from both of its sources: timeline tracks whose overlapping clips
 * are mixed every frame, and direct calls that set the motors at once or for a limited time. Both
 * go to the gamepad only while it is the device used last, and both respect the saved vibration
 * setting. The tests read the two motor frequencies of a simulated pad after stepping 60 frames a
 * second. The mixing arithmetic is checked separately, without an app or a pad.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "core/input/CoreInputFixture.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/SceneNode.h"
#include "engine/input/Rumble.h"
#include "engine/task/CancellationToken.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/ContentTimelines.h"
#include "sound_settings/sound/GamepadRumble.h"

namespace Zelt::App::Sound::Testing {
namespace {

using namespace Zelt::Engine;
using Vibration = Save::Parameter::SettingParameter::VibrationType;

class GamepadRumbleTest : public InputManagement::Testing::CoreInputFixture {
protected:
    // The member initialisers below run before this body, so the input manager already exists when
    // the user data is reset. The rumble track kind has to be registered before a test parses a
    // timeline that names it.
    GamepadRumbleTest() {
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
        Rumble::Install();
        RegisterGamepadRumbleTrack();
    }
    // The user data is a singleton, so a vibration setting changed by one test would otherwise
    // carry over into the next.
    ~GamepadRumbleTest() override { Save::UserData::ResetInstance(); }

    // Makes the pad the device used last, which rumble needs before it reaches the motors. Tests
    // call this first; without it the expected strengths would stay at zero.
    void UsePad() {
        input.Tap("Gamepad/South");
        app.StepFrames(2);
    }
    static void SetVibration(Vibration v) { Save::UserData::Instance().Setting().Data()->SetVibration(v); }
    Gamepad& Pad() { return input.GetGamepad(); }

    InputManagement::InputSystemManager& manager = MakeManager("Home");
    GamepadRumble& rumble = GamepadRumble::Instance();
};

TEST(GamepadRumbleMixTest, OverlappingStrengthsCombineAndClamp) {
    struct Case {
        std::initializer_list<float> values;
        float expected;
    };
    // The results fit 1 - (1 - a)(1 - b), with the running value starting at 0. Two halves give
    // 0.75 and a third gives 0.875, so overlaps grow stronger but never pass 1. Values outside the
    // range count as the nearest end: -0.2 followed by 0.4 leaves 0.4.
    const Case cases[] = {{{}, 0.0f},          {{0.5f, 0.5f}, 0.75f}, {{0.5f, 0.5f, 0.5f}, 0.875f},
                          {{1.6f}, 1.0f},      {{-0.2f}, 0.0f},       {{0.3f}, 0.3f},
                          {{1.6f, 0.4f}, 1.0f}, {{-0.2f, 0.4f}, 0.4f}};
    for (const auto& c : cases) {
        float sum = 0.0f;
        for (float v : c.values) sum = GamepadRumbleBehaviour::Combine(sum, v);
        EXPECT_FLOAT_EQ(sum, c.expected);
    }
    // The arguments are the time, the clip's start and its end. Time 2 in a clip from 1 to 3 is (2
    // - 1) / (3 - 1) = 0.5, and times outside the clip give 0 or 1. Equal start and end would
    // divide by zero, so that case has its own answer.
    EXPECT_FLOAT_EQ(GamepadRumbleBehaviour::Progress(0.5, 0.5, 0.5), 0.0f) << "a clip without length is at its start";
    EXPECT_FLOAT_EQ(GamepadRumbleBehaviour::Progress(0.0, 1.0, 3.0), 0.0f);
    EXPECT_FLOAT_EQ(GamepadRumbleBehaviour::Progress(2.0, 1.0, 3.0), 0.5f);
    EXPECT_FLOAT_EQ(GamepadRumbleBehaviour::Progress(4.0, 1.0, 3.0), 1.0f);
}

// The first clip covers 0 to 1 s and the second 0.5 to 1.5 s, so they overlap for half a second
// and the last half second of the timeline is empty. The right motor values lie outside 0 to 1 to
// show the clamping.
constexpr const char* k_twoClips = R"({"tracks":[{"name":"Rumble","kind":"rumble","clips":[
    {"start":0,"duration":1,"leftMotor":{"keys":[{"time":0,"value":0.5},{"time":1,"value":0.5}]},
                            "rightMotor":{"keys":[{"time":0,"value":1.6}]}},
    {"start":0.5,"duration":1,"leftMotor":{"keys":[{"time":0,"value":0.5}]},
                              "rightMotor":{"keys":[{"time":0,"value":-0.2}]}}]}],
    "duration":2})";

TEST_F(GamepadRumbleTest, TheTrackDrivesThePadUsedLastEveryFrame) {
    UsePad();
    auto& node = SceneNode::Create("Timeline");
    auto& director = node.AddComponent<ClipDirector>(Timeline::FromJson(k_twoClips));
    director.Play();
    app.StepFrames(15);  // the first clip alone
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.5f);
    EXPECT_FLOAT_EQ(Pad().HighFrequency(), 1.0f);
    // Now at 45 frames, or 0.75 s, inside both clips. The left motor mixes 0.5 with 0.5 into 0.75;
    // on the right, 1.6 counts as 1 and -0.2 as 0, so it stays at 1.
    app.StepFrames(30);  // both
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.75f);
    EXPECT_FLOAT_EQ(Pad().HighFrequency(), 1.0f);
    // 90 frames is 1.5 s, where the second clip has ended but the timeline still runs. The track
    // has to write zeros here, or the last strength would go on.
    app.StepFrames(45);  // none: the motors rest between clips
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f);
    EXPECT_FLOAT_EQ(Pad().HighFrequency(), 0.0f);

    // A keyboard used last: nothing is sent, to it or to the pad.
    director.Stop();
    input.Tap("Keyboard/Space");
    app.StepFrames(2);
    director.Play();
    // Half a second in, the left motor would be running if the track still drove the pad, so the
    // zero below is not just an empty stretch of the timeline.
    app.StepFrames(30);
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f);
}

// The content's rumbling timelines (a battle's hit, the treasure's opening) shake the pad while they
// play and leave it still, and their node gone, when they end.
TEST_F(GamepadRumbleTest, TheContentsTimelinesRumbleOnceAndTidyUp) {
    for (const char* name : {"Rumble_BattleHit", "Rumble_TreasureOpen"}) {
        SCOPED_TRACE(name);
        const std::string key = std::string("Timeline/") + name;
        std::ifstream in(InputManagement::Testing::ContentPath("content/assets/" + key + ".json"), std::ios::binary);
        ASSERT_TRUE(in);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The builder keeps its own copy of the bytes, because it stays registered after this pass
        // of the loop has ended.
        Stowage::RegisterBuilder<TextAsset>(key, [bytes] { return std::make_shared<TextAsset>(bytes); });
        UsePad();
        auto& owner = SceneNode::Create("Owner");
        auto play = PlayTimelineOnceTask(owner, key);
        app.StepFrames(4);
        EXPECT_GT(Pad().LowFrequency(), 0.1f);
        EXPECT_GT(Pad().HighFrequency(), 0.05f);
        ASSERT_TRUE(app.StepUntil([&] { return play.IsDone(); }, 120));
        app.StepFrames(1);
        EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f);
        EXPECT_FLOAT_EQ(Pad().HighFrequency(), 0.0f);
        EXPECT_EQ(owner.GetTransform().ChildCount(), 0);
        Destroy(owner);
    }
    auto& owner = SceneNode::Create("Owner");
    auto missing = PlayTimelineOnceTask(owner, "Timeline/Missing");
    EXPECT_TRUE(missing.IsDone()) << "content without the timeline plays nothing";
}

TEST_F(GamepadRumbleTest, VibrationOffSilencesTrackAndOneShotButStopStillResets) {
    UsePad();
    // Set while vibration is still on. These strengths differ from the track's 0.5 and the
    // one-shot's 1.0, so the checks can tell whether either of them wrote to the motors.
    rumble.Play(0.4f, 0.6f);
    SetVibration(Vibration::Off);
    auto& node = SceneNode::Create("Timeline");
    auto& director = node.AddComponent<ClipDirector>(Timeline::FromJson(k_twoClips));
    director.Play();
    app.StepFrames(30);
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.4f) << "nothing new is set";
    // With vibration off the task is already done on return, without waiting out its half second.
    auto shot = rumble.PlayOneShotTask(1.0f, 1.0f, 0.5f);
    EXPECT_TRUE(shot.IsDone());
    EXPECT_FLOAT_EQ(Pad().HighFrequency(), 0.6f);
    director.Stop();  // the graph stops: every pad's haptics reset
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f);
    EXPECT_FLOAT_EQ(Pad().HighFrequency(), 0.0f);
}

TEST_F(GamepadRumbleTest, OneShotsClampWaitAndStopHoweverTheyEnd) {
    UsePad();
    auto shot = rumble.PlayOneShotTask(1.6f, -0.2f, 0.5f);
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 1.0f);
    EXPECT_FLOAT_EQ(Pad().HighFrequency(), 0.0f);
    // 32 frames in all, just past the 0.5 s (30 frames) asked for.
    app.StepFrames(31);
    EXPECT_TRUE(shot.IsDone());
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f);

    rumble.Play(0.3f, 0.3f);
    auto stopOnly = rumble.PlayOneShotTask(0.8f, 0.3f, 0.0f);
    EXPECT_TRUE(stopOnly.IsDone());
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f) << "a zero wait only stops the current rumble";

    CancellationTokenSource cts;
    auto cut = rumble.PlayOneShotTask(0.7f, 0.7f, 2.0f, cts.Token());
    app.StepFrames(5);
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.7f);
    // No frame is stepped between the cancellation and the checks, so the motors have to be
    // stopped within Cancel itself rather than on the next update.
    cts.Cancel();
    EXPECT_EQ(cut.Status(), TaskStatus::Canceled);
    EXPECT_FLOAT_EQ(Pad().LowFrequency(), 0.0f) << "cancelled while waiting: the motors stop at once";

    // The overload taking a name must also finish at once when it does not know the name, or a
    // caller waiting on it would hang.
    auto unknown = rumble.PlayOneShotTask("vib_none");
    EXPECT_TRUE(unknown.IsDone());
}

}  // namespace
}  // namespace Zelt::App::Sound::Testing
