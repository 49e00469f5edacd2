/*
 * Steps a clip player frame by frame and checks when its states end, loop, restart or hold. The
 * fixture gives one player three states from JSON, and the tests read back each state's normalised
 * time, weight and playing flag. A state that runs out rests at time 1 with weight 0, while one
 * that is stopped goes back to 0. The last test needs no player and feeds broken JSON to the
 * parser.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Test {
namespace {

// At 60 frames a second Show lasts 30 frames and one pass of Idle 15, which the frame counts below
// rely on.
constexpr const char* kClips = R"({"default": "Show", "states": [
    {"name": "Show", "length": 0.5},
    {"name": "Idle", "length": 0.25, "loop": true},
    {"name": "Cut", "length": 0}]})";

class ClipPlayerTest : public AnimFixture {
protected:
    ClipPlayer& player = SceneNode::Create("panel").AddComponent<ClipPlayer>(ClipSet::FromJson(kClips));
};

TEST_F(ClipPlayerTest, ANonLoopingStateEndsAtItsLength) {
    ASSERT_TRUE(player.Play());  // the default state
    ClipPlayerState& show = player.State("Show");
    app.StepFrames(15);
    EXPECT_NEAR(show.NormalizedTime(), 0.5f, 1e-4f);
    EXPECT_EQ(show.Weight(), 1.0f);
    // Frame 29 is the last before the end at 0.5 s, so the state must still be playing.
    app.StepFrames(14);
    EXPECT_TRUE(player.IsPlaying("Show"));
    app.StepFrames(1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(show.NormalizedTime(), 1.0f);
    EXPECT_EQ(show.Weight(), 0.0f);
    app.StepFrames(5);
    EXPECT_EQ(show.NormalizedTime(), 1.0f);
}

TEST_F(ClipPlayerTest, ALoopingStatePlaysOnPastOne) {
    player.Play("Idle");
    app.StepFrames(30);
    EXPECT_TRUE(player.IsPlaying("Idle"));
    // 0.5 s are two passes of 0.25 s. The normalised time counts whole passes and is not wrapped
    // back into 0 to 1.
    EXPECT_NEAR(player.State("Idle").NormalizedTime(), 2.0f, 1e-4f);
}

TEST_F(ClipPlayerTest, PlayStopsTheOthersAndRestarts) {
    player.Play("Show");
    app.StepFrames(10);
    player.Play("Idle");
    EXPECT_FALSE(player.IsPlaying("Show"));
    EXPECT_EQ(player.State("Show").Weight(), 0.0f);
    // Show had run ten frames before Idle replaced it; playing it again starts at 0 and does not
    // resume.
    player.Play("Show");
    EXPECT_EQ(player.State("Show").NormalizedTime(), 0.0f);
}

TEST_F(ClipPlayerTest, RewindStartsPlayingStatesOverAndStopRewindsToo) {
    player.Play("Show");
    app.StepFrames(20);
    player.Rewind();
    EXPECT_TRUE(player.IsPlaying("Show"));
    EXPECT_EQ(player.State("Show").NormalizedTime(), 0.0f);
    app.StepFrames(20);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.State("Show").NormalizedTime(), 0.0f);
}

TEST_F(ClipPlayerTest, SpeedScalesTheStateAndZeroHoldsIt) {
    player.State("Show").SetSpeed(2.0f);
    player.Play("Show");
    // At double speed 15 frames cover the full 0.5 s.
    app.StepFrames(15);
    EXPECT_FALSE(player.IsPlaying());
    player.State("Show").SetSpeed(0.0f);
    player.Play("Show");
    app.StepFrames(60);
    EXPECT_TRUE(player.IsPlaying("Show"));
    EXPECT_EQ(player.State("Show").NormalizedTime(), 0.0f);
}

// Play alone does not end it: the state sits at 0 until a step runs, then goes straight to 1 with
// no division by its zero length showing.
TEST_F(ClipPlayerTest, AStateOfNoLengthEndsInTheNextStep) {
    player.Play("Cut");
    EXPECT_EQ(player.State("Cut").NormalizedTime(), 0.0f);
    app.StepFrames(1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.State("Cut").NormalizedTime(), 1.0f);
}

TEST_F(ClipPlayerTest, UnknownStatesThrowAndDisabledPlayersHold) {
    EXPECT_FALSE(player.HasState("Hide"));
    EXPECT_EQ(player.FindState("Hide"), nullptr);
    EXPECT_THROW(player.Play("Hide"), KeyNotFoundError);
    player.Play("Show");
    // Disabling holds the state and does not stop it: it still counts as playing, but 40 frames
    // add no time.
    player.SetEnabled(false);
    app.StepFrames(40);
    EXPECT_TRUE(player.IsPlaying("Show"));
    EXPECT_EQ(player.State("Show").NormalizedTime(), 0.0f);
}

TEST(ClipSet, RejectsBrokenContent) {
    // In order: a root that is no object, a state without a name, a negative length, a name used
    // twice, a default that names no state, and text that breaks off.
    for (const char* text : {"[1]", R"({"states": [{"length": 1}]})", R"({"states": [{"name": "a", "length": -1}]})",
                             R"({"states": [{"name": "a"}, {"name": "a"}]})",
                             R"({"default": "b", "states": [{"name": "a"}]})", R"({"states": "a")"}) {
        EXPECT_THROW(ClipSet::FromJson(text), FormatError) << text;
    }
    // With no default given, the one state listed becomes it.
    EXPECT_EQ(ClipSet::FromJson(R"({"states": [{"name": "a"}]})")->DefaultState(), "a");
}

}  // namespace
}  // namespace Zelt::Engine::Test
