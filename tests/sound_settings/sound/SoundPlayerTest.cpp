/*
 * Covers the sound entry points for music and effects on the silent backend: starting, stopping
 * and fading playlists, playing effects with callbacks or tasks, and moving volumes between
 * run-time values, buses and save data. Songs are told apart by the voice of their playlist
 * controller, since a restarted clip keeps its name but gets a new voice. Completion is checked as
 * closely as sound, because waits rely on callbacks that run even when nothing plays. Most tests
 * start from an initialised player; the last one shows what happens before that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/runtime/Errors.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/CancellationToken.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Sound::Testing {
namespace {

using Mode = SoundPlayer::EqualBgmMode;

class SoundPlayerTest : public SoundFixture {};

TEST_F(SoundPlayerTest, EqualBgmModeDecidesWhetherAPlayingClipStartsAgain) {
    struct Case {
        const char* playing;     // on Playlist_BGM; empty: nothing
        const char* subPlaying;  // on Playlist_Sub
        const char* requested;
        Mode mode;
        bool restarted;  // Playlist_BGM got a new song voice
        const char* after;
    };
    // Ignore leaves the music alone when the requested clip already plays anywhere, so in the
    // fourth case Playlist_BGM stays empty because "a" sounds on Playlist_Sub. OverWrite starts it
    // again regardless. A different clip starts in either mode.
    const Case cases[] = {
        {"a", "", "a", Mode::Ignore, false, "a"},
        {"a", "", "a", Mode::OverWrite, true, "a"},
        {"a", "", "b", Mode::Ignore, true, "b"},
        {"", "a", "a", Mode::Ignore, false, ""},  // playing on any controller counts
        {"", "a", "a", Mode::OverWrite, true, "a"},
        {"", "", "a", Mode::Ignore, true, "a"},
    };
    for (const auto& c : cases) {
        // Stops what the previous case left playing, on the second playlist too, so that only this
        // case's clips count.
        SoundPlayer::StopBgm();
        if (*c.playing) SoundPlayer::PlayBgm("BGM", c.playing, Mode::OverWrite);
        if (*c.subPlaying) SoundPlayer::PlayBgm("Sub", c.subPlaying, Mode::OverWrite);
        app.StepFrames(3);
        // The song name cannot show a restart of the same clip, so the voice is compared before
        // and after the request.
        const VoiceId before = SongVoice();
        SystemBGM::Play(c.requested, c.mode);
        EXPECT_EQ(SongVoice() != before, c.restarted) << c.playing << "|" << c.subPlaying << " -> " << c.requested;
        EXPECT_EQ(Current(), c.after) << c.requested;
    }
    // An empty clip changes nothing, not even the playing music.
    const VoiceId playing = SongVoice();
    SystemBGM::Play("", Mode::OverWrite);
    SystemBGM::Play("", BgmProcessor::BGMType::BattleBoss, Mode::OverWrite);
    EXPECT_EQ(SongVoice(), playing);
}

TEST_F(SoundPlayerTest, AMissingGroupWarnsOnceAndCompletesOnce) {
    // Counts the callback runs over both halves of the test: it has to run exactly once for each
    // failed play, because a caller may be waiting for it.
    int completed = 0;
    SystemSE::Play("se_missing", [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              std::vector<std::string>{"読み込まれていない、または存在しないSEを再生: se_missing"});
    auto wait = SystemSE::PlayTask("se_missing");
    EXPECT_TRUE(wait.IsDone());
    EXPECT_TRUE(SoundSystem::PlayingVoices().empty());
    EXPECT_TRUE(SoundRecorder::Entries().empty());
    // An empty name plays nothing, says nothing and completes at once.
    app.Log().Clear();
    SystemSE::Play("", [&] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(SystemSE::PlayTask("").IsDone());
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
}

TEST_F(SoundPlayerTest, PlayTaskEndsWithTheSoundAndItsCancellationLeavesTheSoundPlaying) {
    auto wait = SystemSE::PlayTask(SystemSE::k_decision);  // no such group here: at once
    EXPECT_TRUE(wait.IsDone());
    auto played = SystemSE::PlayTask("se_a");
    // se_a lasts 0.5 s, or 30 frames: still playing after 20 and over after 32.
    app.StepFrames(20);
    EXPECT_FALSE(played.IsDone());
    app.StepFrames(12);
    EXPECT_TRUE(played.IsDone());
    EXPECT_FALSE((played.Status() == TaskStatus::Canceled));

    CancellationTokenSource cts;
    auto cut = SystemSE::PlayTask("se_a", cts.Token());
    // The first se_a has ended, so the last playing voice is the one just started. Its id is kept
    // to check on it after the cancellation.
    const VoiceId voice = SoundSystem::PlayingVoices().back().voice;
    cts.Cancel();
    app.StepFrames(1);
    EXPECT_TRUE((cut.Status() == TaskStatus::Canceled));
    EXPECT_TRUE(SoundSystem::IsPlaying(voice));
    // Both plays are recorded, the one whose wait was cancelled included.
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE), (std::vector<std::string>{"se_a", "se_a"}));
}

TEST_F(SoundPlayerTest, EffectAndVoiceVolumesGoToTheBusesOfTheirMixersOnly) {
    const float voice = SoundSystem::BusVolume("VOICE");  // the saved 0.5
    SoundPlayer::ChangeSEVolume(0.3f);
    EXPECT_FLOAT_EQ(SoundSystem::BusVolume("SE"), 0.3f);
    EXPECT_FLOAT_EQ(SoundSystem::BusVolume("JINGLE"), 0.3f);
    EXPECT_FLOAT_EQ(SoundSystem::BusVolume("VOICE"), voice);
    EXPECT_FLOAT_EQ(SoundSystem::BusVolume("Loose"), 1.0f);  // no mixer behind it
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.3f);
    SoundPlayer::ChangeVoiceVolume(0.6f);
    EXPECT_FLOAT_EQ(SoundSystem::BusVolume("VOICE"), 0.6f);
    EXPECT_FLOAT_EQ(SoundSystem::BusVolume("SE"), 0.3f);
    // Music does not go through a bus here; its volume is the master volume of the playlists.
    SoundPlayer::ChangeBgmVolume(0.25f);
    EXPECT_FLOAT_EQ(SoundSystem::PlaylistMasterVolume(), 0.25f);

    // An effect sounds through its bus and the run-time play factor.
    SoundPlayer::PlaySE("se_a");
    const auto& entry = SoundRecorder::Entries().back();
    EXPECT_EQ(entry.bus, "SE");
    EXPECT_FLOAT_EQ(entry.volume, 0.3f);
    // The run-time volume counts twice, once as the play factor and once as the bus volume: 0.3 *
    // 0.3 = 0.09.
    EXPECT_FLOAT_EQ(SoundSystem::EffectiveVolume(SoundSystem::PlayingVoices().back().voice), 0.3f * 0.3f);
}

TEST_F(SoundPlayerTest, SavedVolumesAreClampedAndComeBackThroughSetupVolume) {
    struct Case {
        float runtime;
        float saved;
    };
    // Only the saved value is limited to 0 to 1. A run-time 1.4 is saved as 1.0 yet stays 1.4
    // until SetupVolume reads the save back.
    const Case cases[] = {{1.4f, 1.0f}, {-0.2f, 0.0f}, {0.35f, 0.35f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    auto& sound = *Save::UserData::Instance().Sound().Data();
    for (const auto& c : cases) {
        SoundPlayer::SetRuntimeBGMVolume(c.runtime);
        SoundPlayer::SetRuntimeSEVolume(c.runtime);
        SoundPlayer::SetRuntimeVoiceVolume(c.runtime);
        SoundPlayer::SaveVolume();
        EXPECT_FLOAT_EQ(sound.BgmVolume(), c.saved) << c.runtime;
        EXPECT_FLOAT_EQ(sound.SEVolume(), c.saved) << c.runtime;
        EXPECT_FLOAT_EQ(sound.VoiceVolume(), c.saved) << c.runtime;
        EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), c.runtime) << "the run-time value is not clamped";
        // Moves the run-time value away from the saved one, so the checks below see what
        // SetupVolume restored and not a leftover.
        SoundPlayer::SetRuntimeSEVolume(0.9f);
        SoundPlayer::SetupVolume();
        EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), c.saved);
        EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), c.saved);
        EXPECT_FLOAT_EQ(SoundPlayer::RuntimeVoiceVolume(), c.saved);
        EXPECT_FLOAT_EQ(SoundSystem::BusVolume("JINGLE"), c.saved);
    }
}

TEST_F(SoundPlayerTest, AMusicFadeEndsWhereItStartedAndACutOneSkipsItsStopOrPause) {
    struct Case {
        const char* name;
        // Makes a fresh task from a token, so every kind of fade can run twice: once to its end
        // and once cut short.
        std::function<Task<>(CancellationToken)> fade;
        const char* whenDone;  // the song of Playlist_BGM after the whole fade
        bool pausedWhenDone;
    };
    const Case cases[] = {
        {"FadeStopTask", [](CancellationToken ct) { return SystemBGM::FadeStopTask(1.0f, ct); }, "", false},
        {"FadeStopTask(BGM)", [](CancellationToken ct) { return SystemBGM::FadeStopTask("BGM", 1.0f, ct); }, "", false},
        {"FadePauseTask", [](CancellationToken ct) { return SystemBGM::FadePauseTask(1.0f, ct); }, "a", true},
        {"FadePauseTask(BGM)", [](CancellationToken ct) { return SystemBGM::FadePauseTask("BGM", 1.0f, ct); }, "a", true},
        {"FadeResumeTask", [](CancellationToken ct) { return SystemBGM::FadeResumeTask(1.0f, ct); }, "a", false},
    };
    for (const auto& c : cases) {
        for (bool cut : {false, true}) {
            SoundPlayer::StopBgm();
            SoundPlayer::PlayBgm("BGM", "a", Mode::OverWrite);
            // Starting below full volume shows that a fade returns to the level it began with, not
            // to 1.0.
            SoundPlayer::SetRuntimeBGMVolume(0.8f);
            SoundRecorder::Clear();
            CancellationTokenSource cts;
            auto fade = c.fade(cts.Token());
            // Half of the 1 s fade; the 40 frames that follow take it past its end.
            app.StepFrames(30);
            EXPECT_GT(SoundPlayer::RuntimeBGMVolume(), 0.0f) << c.name;
            EXPECT_LT(SoundPlayer::RuntimeBGMVolume(), 0.8f) << c.name << " is half-way";
            // A cut fade still puts the volume back to 0.8 but must not carry out its final step,
            // so the song goes on playing and is not paused.
            if (cut) cts.Cancel();
            app.StepFrames(40);
            EXPECT_TRUE(fade.IsDone()) << c.name;
            EXPECT_EQ((fade.Status() == TaskStatus::Canceled), cut) << c.name;
            EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), 0.8f) << c.name << (cut ? " cut" : "");
            EXPECT_EQ(Current(), cut ? "a" : c.whenDone) << c.name << (cut ? " cut" : "");
            EXPECT_EQ(SoundSystem::FindController("Playlist_BGM")->paused, !cut && c.pausedWhenDone) << c.name;
            // The recorder was cleared after the song started, so one stop is expected from a
            // completed stop fade and none from any other run.
            EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::BgmStop).size(), !cut && !*c.whenDone ? 1u : 0u) << c.name;
        }
    }
}

TEST_F(SoundPlayerTest, StopsTellEffectsAndVoicesApartByTheirOutputGroup) {
    SoundPlayer::PlaySE("se_a");
    SoundPlayer::PlaySE("jingle_a");
    SoundSystem::PlaySound("voice_a");
    // jingle_a survives both stops below although its volume follows the effect volume: stopping
    // goes by the name of the bus, not by its mixer.
    SoundPlayer::StopSE();
    // Reads the playing voices anew on each call, so the same lambda serves before and after
    // StopVoice.
    auto groups = [] {
        std::vector<std::string> names;
        for (const auto& v : SoundSystem::PlayingVoices()) names.push_back(v.group);
        return names;
    };
    // "JINGLE" has no "se" in it; "VOICE" neither.
    EXPECT_EQ(groups(), (std::vector<std::string>{"jingle_a", "voice_a"}));
    SoundPlayer::StopVoice();
    EXPECT_EQ(groups(), (std::vector<std::string>{"jingle_a"}));
}

TEST_F(SoundPlayerTest, ASceneSongPlaysOnceTheSceneStartsAndAgainOnASettingChange) {
    auto& scene = SceneNode::Create("Scene");
    auto& music = scene.AddComponent<BgmProcessor>("b", true, BgmProcessor::Mode::OverrideHome);
    // Adding the component does not start the song yet; that waits for the frames stepped next.
    EXPECT_EQ(Current(), "");
    app.StepFrames(2);
    EXPECT_EQ(Current(), "b");
    EXPECT_EQ(music.CurrentBgm(), "b");
    const VoiceId song = SongVoice();
    // The processor answers the message by asking for its song again. That must not break off the
    // music, so the voice stays the same and the recorder below holds a single start.
    MessageBroker::Default().Publish(BgmSettingChangeData{});
    EXPECT_EQ(SongVoice(), song) << "asked again, with Ignore the song goes on";
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::Bgm), std::vector<std::string>{"b"});
    Destroy(scene);
    app.StepFrames(1);
    EXPECT_EQ(Current(), "") << "stops with its scene";

    // The warning about the missing clip name comes as soon as the component is added, without a
    // frame being stepped.
    SceneNode::Create("Unnamed").AddComponent<BgmProcessor>();
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning), std::vector<std::string>{"BgmProcessor: clipNameが設定されていません。"});
}

// Loads the usual sound groups but leaves the player uninitialised. se_a therefore exists, and its
// silence comes from the player's state and not from a missing group.
class SoundPlayerBeforeInitTest : public SoundFixtureBase {
protected:
    SoundPlayerBeforeInitTest() : SoundFixtureBase(false) { SoundSystem::LoadSetup(StandardSoundSetup()); }
};

TEST_F(SoundPlayerBeforeInitTest, PlaySEPlaysNothingButRunsItsActionOnceSoWaitsEnd) {
    int completed = 0;
    SoundPlayer::PlaySE("se_a", [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    auto wait = SystemSE::PlayTask("se_a");
    app.StepFrames(1);
    EXPECT_TRUE(wait.IsDone());
    EXPECT_FALSE((wait.Status() == TaskStatus::Canceled));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(SoundSystem::PlayingVoices().empty());
    EXPECT_TRUE(SoundRecorder::Entries().empty());
    // Unlike a missing group, playing too early logs no warning.
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
}

}  // namespace
}  // namespace Zelt::App::Sound::Testing
