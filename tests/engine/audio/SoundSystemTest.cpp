/*
 * Drives the sound system through fixed frames and checks what voices, groups, buses and playlists
 * do, with a silent backend in place of real output. A test starts sounds or a playlist on the
 * standard setup, steps the app, and compares the system's answers with the channels the backend
 * holds. Frames last 1/60 s, so a 0.5 s clip ends on frame 30 and a 1 s clip on frame 60, and many
 * checks sit one frame before such a limit and again on it. The system is reached through static
 * calls, so its state is shared, and the fixture installs and resets it around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "engine/audio/SoundComponents.h"
#include "engine/runtime/Time.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Test {
namespace {

class SoundSystemTest : public SoundFixture {
protected:
    // The base constructor has already installed the backend and the clip resolver. A test that
    // calls LoadSetup again adds to this setup and does not replace it.
    SoundSystemTest() { SoundSystem::LoadSetup(Standard()); }

    // A refused sound becomes 0, which therefore stands for "no voice" in the checks.
    static VoiceId Play(std::string_view group, float volume = 1.0f) {
        auto result = SoundSystem::PlaySound(group, volume);
        return result ? result->voice : 0;
    }
    static std::string Current() { return SoundSystem::FindController("Playlist_BGM")->currentSong; }
};

TEST_F(SoundSystemTest, AVoiceEndsAfterItsLengthAndReportsOnceInTheOperationsStep) {
    const VoiceId voice = Play("se_a");
    ASSERT_NE(voice, 0u);
    int finished = 0, ended = 0, completed = 0;
    // The same end is watched in two ways: by a callback registered on the voice id, and by the
    // handle's stream, which gives one value and then completes.
    ASSERT_TRUE(SoundSystem::OnVoiceFinished(voice, [&] { ++finished; }));
    auto sub = SoundHandle(voice).Ended().Subscribe([&](Unit) { ++ended; }, {}, [&] { ++completed; });
    EXPECT_EQ(silent->Channels().size(), 1u);
    // 29 frames are about 0.483 s, one frame short of the clip's 0.5 s.
    app.StepFrames(29);
    EXPECT_TRUE(SoundSystem::IsPlaying(voice));
    EXPECT_FLOAT_EQ(SoundSystem::PlayingVoices().at(0).age, 29.0f / 60.0f);
    EXPECT_EQ(finished, 0);
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::IsPlaying(voice));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(silent->Channels().empty());
    app.StepFrames(5);
    EXPECT_EQ(finished, 1);
    // Once a voice has ended, its id takes no more callbacks, but a late subscriber to the stream
    // still gets the end at once, without a further frame.
    EXPECT_FALSE(SoundSystem::OnVoiceFinished(voice, [] {}));
    int late = 0;
    auto after = SoundHandle(voice).Ended().Subscribe([&](Unit) { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(SoundSystemTest, StoppingEndsAtOnceButCallsBackInTheNextOperationsStep) {
    const VoiceId voice = Play("voice_a");
    int finished = 0;
    SoundSystem::OnVoiceFinished(voice, [&] { ++finished; });
    // Stop changes the state inside the call, while the callback waits for the next frame, so it
    // does not run in the middle of the code that asked for the stop.
    SoundHandle(voice).Stop();
    EXPECT_FALSE(SoundHandle(voice).IsPlaying());
    EXPECT_EQ(finished, 0);
    app.StepFrames(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(SoundSystemTest, VolumesMultiplyThroughGroupBusAndMasterAndMuteGivesSilence) {
    SoundSetup extra;
    // The group has volume 0.8 and its only variation 0.5, so playing it at 0.5 gives 0.5 x 0.5 x
    // 0.8 = 0.2.
    extra.groups = {{"se_quiet", "UI", 0.8f, 0, {{"", "", 0.5f, 2.0f}}}};
    SoundSystem::LoadSetup(extra);
    const VoiceId voice = Play("se_quiet", 0.5f);
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(voice), 0.5f * 0.5f * 0.8f);
    ASSERT_TRUE(SoundSystem::SetBusVolume("UI", 0.5f));
    SoundSystem::SetMasterVolume(0.5f);
    // Bus and master at 0.5 each bring the running voice from 0.2 down to 0.05.
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(voice), 0.5f * 0.5f * 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(silent->Channels().begin()->second.volume, SoundSystem::EffectiveVolume(voice));
    EXPECT_FALSE(SoundSystem::SetBusVolume("Nope", 0.1f));

    ASSERT_TRUE(SoundSystem::StartPlaylist("Playlist_BGM", "BGM"));
    const VoiceId song = SoundSystem::FindController("Playlist_BGM")->voice;
    ASSERT_NE(song, 0u);
    EXPECT_EQ(SoundSystem::PlayingVoices().size(), 1u);  // songs are no group voices
    SoundSystem::SetPlaylistMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(song), 0.25f);  // master 0.5 x playlist master 0.5
    // Muting the mixer reaches the group voice but not the song, which keeps its 0.25 until the
    // playlists are muted too.
    SoundSystem::MuteMixer(true);
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(voice), 0.0f);
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(song), 0.25f);
    SoundSystem::MuteAllPlaylists(true);
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(song), 0.0f);
}

TEST_F(SoundSystemTest, BusesTellTheirOutputMixer) {
    const auto buses = SoundSystem::Buses();
    ASSERT_EQ(buses.size(), 2u);
    EXPECT_EQ(buses[0].output, "SE");
    EXPECT_EQ(buses[0].outputGroup, "SE");  // named like its mixer
    EXPECT_EQ(buses[1].output, "VOICE");
    EXPECT_EQ(buses[1].outputGroup, "Voice_Chara");
    Play("voice_a");
    EXPECT_EQ(SoundSystem::PlayingVoices().at(0).output, "VOICE");
    EXPECT_EQ(SoundSystem::PlayingVoices().at(0).outputGroup, "Voice_Chara");
    EXPECT_EQ(SoundSystem::PlayingVoices().at(0).bus, "Chara");
}

TEST_F(SoundSystemTest, AGroupFadeRunsOverUnscaledFramesThenStopsAndResets) {
    const VoiceId voice = Play("voice_a");
    // Fades to 0 over 0.5 s; the two flags ask for the voices to be stopped at the end and the
    // group volume to be put back. The voice lasts 1 s, so its end at frame 30 can only come from
    // the fade.
    SoundSystem::FadeGroup("voice_a", 0.0f, 0.5f, true, true);
    Time::SetTimeScale(0.0f);  // fades and ages follow the unscaled clock
    app.StepFrames(15);
    EXPECT_NEAR(SoundSystem::GroupVolume("voice_a"), 0.5f, 1e-5f);
    EXPECT_NEAR(SoundSystem::EffectiveVolume(voice), 0.5f, 1e-5f);
    app.StepFrames(14);
    EXPECT_TRUE(SoundSystem::IsPlaying(voice));
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::IsPlaying(voice));
    EXPECT_FLOAT_EQ(SoundSystem::GroupVolume("voice_a"), 1.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(SoundSystemTest, AFadeWithoutStopKeepsPlayingAtTheNewVolume) {
    const VoiceId voice = Play("voice_a");
    SoundSystem::FadeGroup("voice_a", 0.25f, 0.25f);
    app.StepFrames(20);
    EXPECT_TRUE(SoundSystem::IsPlaying(voice));
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(voice), 0.25f);
    // The fade moved the volume of the group, not of the single voice, so a new voice starts at
    // 0.25 too.
    const VoiceId next = Play("voice_a");
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(next), 0.25f);
}

TEST_F(SoundSystemTest, PlaylistsAdvanceLoopAndStop) {
    ASSERT_TRUE(SoundSystem::StartPlaylist("Playlist_BGM", "BGM", "a"));
    EXPECT_EQ(Current(), "a");
    EXPECT_TRUE(SoundSystem::IsSongPlaying("Playlist_BGM", "a"));
    // Song a needs 60 frames: after 59 it is still current, one more switches to b, and b's 30
    // frames lead back to a.
    app.StepFrames(59);
    EXPECT_EQ(Current(), "a");
    app.StepFrames(1);
    EXPECT_EQ(Current(), "b");
    app.StepFrames(30);
    EXPECT_EQ(Current(), "a");  // the list loops

    SoundSystem::PausePlaylist("Playlist_BGM");
    app.StepFrames(120);
    EXPECT_EQ(Current(), "a");
    EXPECT_TRUE(silent->Channels().rbegin()->second.paused);
    SoundSystem::UnpausePlaylist("Playlist_BGM");
    EXPECT_FALSE(silent->Channels().rbegin()->second.paused);

    SoundSystem::StopAllPlaylists();
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(SoundSystem::IsSongPlaying("Playlist_BGM", "a"));
}

TEST_F(SoundSystemTest, APlaylistWithoutLoopStopsAfterItsLastSong) {
    SoundSetup extra;
    extra.playlists = {{"Once", false, {{"x", "", 1.0f, 0.5f}}}};
    SoundSystem::LoadSetup(extra);
    ASSERT_TRUE(SoundSystem::StartPlaylist("Playlist_BGM", "Once"));
    // The id is read before stepping, because the controller's voice goes back to 0 when the
    // playlist ends.
    const VoiceId song = SoundSystem::FindController("Playlist_BGM")->voice;
    app.StepFrames(30);
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(SoundSystem::IsPlaying(song));
    EXPECT_EQ(SoundSystem::FindController("Playlist_BGM")->voice, 0u);
}

TEST_F(SoundSystemTest, UnknownControllerPlaylistOrSongIsRefusedWithALog) {
    EXPECT_FALSE(SoundSystem::StartPlaylist("Playlist_X", "BGM"));
    EXPECT_FALSE(SoundSystem::StartPlaylist("Playlist_BGM", "X"));
    EXPECT_FALSE(SoundSystem::StartPlaylist("Playlist_BGM", "BGM", "zzz"));
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{"SoundSystem: no playlist controller is named 'Playlist_X'.",
                                        "SoundSystem: no playlist with songs is named 'X'.",
                                        "SoundSystem: the playlist 'BGM' has no song 'zzz'."}));
    EXPECT_EQ(SoundSystem::FindController("Playlist_BGM")->voice, 0u);
    EXPECT_TRUE(silent->Channels().empty());
}

TEST_F(SoundSystemTest, FadingOutAPlaylistStopsItAndPutsTheControllerVolumeBack) {
    SoundSystem::StartPlaylist("Playlist_BGM", "BGM", "a", 0.5f);
    EXPECT_FLOAT_EQ(SoundSystem::ControllerVolume("Playlist_BGM"), 0.0f);
    app.StepFrames(30);
    EXPECT_FLOAT_EQ(SoundSystem::ControllerVolume("Playlist_BGM"), 1.0f);
    // Fading out over 0.25 s takes 15 frames; after 14, about 1/15 or 0.067 of the volume is left.
    // With the first 30 frames that makes 45, so song a has not reached its own end at 60.
    SoundSystem::StopPlaylist("Playlist_BGM", 0.25f);
    app.StepFrames(14);
    EXPECT_EQ(Current(), "a");
    EXPECT_LT(SoundSystem::ControllerVolume("Playlist_BGM"), 0.1f);
    app.StepFrames(1);
    EXPECT_EQ(Current(), "");
    EXPECT_FLOAT_EQ(SoundSystem::ControllerVolume("Playlist_BGM"), 1.0f);
}

TEST_F(SoundSystemTest, AVoiceLimitLetsTheNewVoiceReplaceTheOldest) {
    SoundSetup extra;
    // The 1 after the group volume is the voice limit; a 0 there means no limit.
    extra.groups = {{"voice_one", "Chara", 1.0f, 1, {{"", "", 1.0f, 1.0f}}}};
    SoundSystem::LoadSetup(extra);
    const VoiceId first = Play("voice_one");
    int firstFinished = 0;
    SoundSystem::OnVoiceFinished(first, [&] { ++firstFinished; });
    app.StepFrames(10);
    // The limit is reached, so the older voice ends inside this call, and its callback follows one
    // frame later, as after a stop.
    const VoiceId second = Play("voice_one");
    EXPECT_FALSE(SoundSystem::IsPlaying(first));
    EXPECT_TRUE(SoundSystem::IsPlaying(second));
    app.StepFrames(1);
    EXPECT_EQ(firstFinished, 1);
    // Without a limit the voices overlap.
    Play("se_a");
    Play("se_a");
    EXPECT_EQ(SoundSystem::PlayingVoices().size(), 3u);
}

TEST_F(SoundSystemTest, StopGroupOlderThanSparesYoungVoices) {
    const VoiceId old = Play("voice_a");
    app.StepFrames(30);
    const VoiceId young = Play("voice_a");
    app.StepFrames(6);
    // The old voice is 36 frames or 0.6 s old and the young one 6 frames or 0.1 s, on either side
    // of the 0.5 s limit.
    SoundSystem::StopGroupOlderThan("voice_a", 0.5f);
    EXPECT_FALSE(SoundSystem::IsPlaying(old));
    EXPECT_TRUE(SoundSystem::IsPlaying(young));
    SoundSystem::StopGroup("voice_a");
    EXPECT_FALSE(SoundSystem::IsPlaying(young));
}

TEST_F(SoundSystemTest, PausedGroupsAndMixerHoldTheirVoicesAge) {
    const VoiceId voice = Play("se_a");
    SoundSystem::PauseGroup("se_a");
    app.StepFrames(60);
    EXPECT_TRUE(SoundSystem::IsPlaying(voice));
    SoundSystem::UnpauseGroup("se_a");
    // The mixer is paused before another frame is stepped, so the voice's age is still 0 and it
    // needs its full 30 frames at the end.
    SoundSystem::PauseMixer();
    app.StepFrames(60);
    EXPECT_TRUE(SoundSystem::IsPlaying(voice));
    EXPECT_TRUE(silent->Channels().begin()->second.paused);
    SoundSystem::UnpauseMixer();
    app.StepFrames(30);
    EXPECT_FALSE(SoundSystem::IsPlaying(voice));
}

TEST_F(SoundSystemTest, ADelayedVoiceSoundsLater) {
    // The delay holds the backend's start back for 15 frames, and the clip's 30 frames count from
    // there: the voice ends 45 frames after the call.
    auto result = SoundSystem::PlaySound("se_a", 1.0f, {.delay = 0.25f});
    ASSERT_TRUE(result);
    EXPECT_EQ(silent->StartCount(), 0);
    app.StepFrames(15);
    EXPECT_EQ(silent->StartCount(), 1);
    app.StepFrames(29);
    EXPECT_TRUE(SoundSystem::IsPlaying(result->voice));
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::IsPlaying(result->voice));
}

TEST_F(SoundSystemTest, UnknownGroupsAndVariationsPlayNothing) {
    EXPECT_FALSE(SoundSystem::PlaySound("nope"));
    EXPECT_FALSE(SoundSystem::PlaySound("se_a", 1.0f, {.variation = "x"}));
    EXPECT_TRUE(SoundSystem::PlayingVoices().empty());
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{"SoundSystem: no sound group is named 'nope'.",
                                        "SoundSystem: the sound group 'se_a' has no variation 'x'."}));
}

TEST_F(SoundSystemTest, DynamicGroupsComeAndGoWithTheirCreator) {
    auto& node = SceneNode::Create("pack");
    auto& creator = node.AddComponent<DynamicSoundGroupCreator>(std::vector<SoundGroupDefinition>{
        {"v_hello_01", "Chara", 1.0f, 0, {{"", "", 1.0f, 1.0f}}}, {"se_a", "UI", 0.1f, 0, {}}});
    creator.CreateGroups();
    EXPECT_TRUE(SoundSystem::HasGroup("v_hello_01"));
    // A player that makes a group from the definition itself, by its identity.
    SoundGroupDefinition renamed = creator.Groups()[0];
    renamed.name = "v_hello_02";
    // The identity is the address of the definition in the creator's own list, not that of the
    // copy. It ties the new group to the creator, so that both go together; the identity 1 matches
    // no definition and is refused.
    EXPECT_TRUE(SoundSystem::CreateGroupFromDefinition(
        renamed, reinterpret_cast<std::uintptr_t>(&creator.Groups()[0])));
    EXPECT_FALSE(SoundSystem::CreateGroupFromDefinition(renamed, 1));
    EXPECT_FLOAT_EQ(SoundSystem::GroupVolume("se_a"), 1.0f);  // an existing group stays
    const VoiceId voice = Play("v_hello_01");
    // The destruction shows after the next frame. It removes the groups that came from this
    // creator and ends their voice, but se_a was there before and stays.
    Destroy(node);
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::HasGroup("v_hello_01"));
    EXPECT_FALSE(SoundSystem::HasGroup("v_hello_02"));
    EXPECT_FALSE(SoundSystem::IsPlaying(voice));
    EXPECT_TRUE(SoundSystem::HasGroup("se_a"));
}

TEST_F(SoundSystemTest, TheSetupHostIsTheMainObject) {
    SoundSystem::UnloadSetup();
    EXPECT_FALSE(SoundSystem::HasMainObject());
    auto& node = SceneNode::Create("Sound");
    node.AddComponent<SoundSetupHost>(Standard());
    EXPECT_TRUE(SoundSystem::HasMainObject());
    EXPECT_TRUE(SoundSystem::IsReady());
    Destroy(node);
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::HasMainObject());
    EXPECT_FALSE(SoundSystem::HasGroup("se_a"));
}

TEST_F(SoundSystemTest, VariationsAreChosenByNameOrAtRandom) {
    SoundSetup extra;
    extra.groups = {{"multi", "UI", 1.0f, 0, {{"one", "", 1.0f, 1.0f}, {"two", "", 1.0f, 1.0f}}}};
    SoundSystem::LoadSetup(extra);
    EXPECT_EQ(SoundSystem::PlaySound("multi", 1.0f, {.variation = "two"})->variation, "two");
    std::set<std::string> seen;
    // At even odds, 32 draws miss one of the two names about once in 2 billion runs.
    for (int i = 0; i < 32; ++i) seen.insert(SoundSystem::PlaySound("multi")->variation);
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two"}));
}

TEST_F(SoundSystemTest, ALoopingSongStartsAgainInsteadOfTheNextOne) {
    SoundSetup extra;
    // Song x carries the loop flag as its fifth value. The list loops as well, so y would follow
    // if the song's flag were ignored.
    extra.playlists = {{"Loops", true, {{"x", "", 1.0f, 0.5f, true}, {"y", "", 1.0f, 0.5f}}}};
    SoundSystem::LoadSetup(extra);
    ASSERT_TRUE(SoundSystem::StartPlaylist("Playlist_BGM", "Loops", "x"));
    const VoiceId first = SoundSystem::FindController("Playlist_BGM")->voice;
    app.StepFrames(31);
    EXPECT_EQ(Current(), "x");
    EXPECT_NE(SoundSystem::FindController("Playlist_BGM")->voice, first) << "a new voice from the song's start";
    EXPECT_EQ(SoundSetup::FromJson(R"({"playlists":[{"name":"P","songs":[{"alias":"s","loop":true}]}]})")
                  .playlists[0].songs[0].loop, true);
    // The flag must be a JSON boolean; the number 1 is not converted but raises a FormatError.
    EXPECT_THROW(SoundSetup::FromJson(R"({"playlists":[{"name":"P","songs":[{"alias":"s","loop":1}]}]})"), FormatError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
