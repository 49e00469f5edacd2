// The sound commands on the silent backend: music stops, pauses and resumes with and without fades,
// overlapping faded stops before a play, a cut fade's volume, effect sequences, stops and the reset.

#include <gtest/gtest.h>

#include "event/scene/SoundRunners.h"
#include "sound_settings/sound/SoundTestSupport.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Event::Testing {
namespace {

namespace SoundSystem = Engine::SoundSystem;
using Sound::SoundPlayer;

// Runs sound commands through a SoundCommandRunner and reads the results from the playlist
// controller, the live voices and the runtime volume. The volume starts at 0.8, so a fade that did
// not put it back would show. A command that is not awaited returns a finished task while its fade
// goes on in later frames, so what a test sees depends on how far it has stepped the clock.
class SoundRunnersTest : public Sound::Testing::SoundFixture {
protected:
    SoundRunnersTest() { SoundPlayer::SetRuntimeBGMVolume(0.8f); }
    // Rounds to the nearest frame: 1.2 seconds give 72 frames. Without the added half, a product
    // just under a whole number would lose one.
    void Seconds(float s) { app.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    // A stopped playlist has no current song, so it counts neither as playing nor as paused; the
    // table below tells the two ends apart this way.
    static bool Playing() {
        auto c = SoundSystem::FindController("Playlist_BGM");
        return c && !c->currentSong.empty() && !c->paused;
    }
    static bool Paused() {
        auto c = SoundSystem::FindController("Playlist_BGM");
        return c && !c->currentSong.empty() && c->paused;
    }
    static int SEPlaying() {
        int n = 0;
        for (const auto& voice : SoundSystem::PlayingVoices()) n += voice.group == "se_a" ? 1 : 0;
        return n;
    }
    SoundCommandRunner runner;
};

TEST_F(SoundRunnersTest, MusicStopPauseAndResumeWithAndWithoutFades) {
    struct Case {
        const char* what;
        std::function<Engine::Task<>(SoundCommandRunner&)> command;
        // For a faded stop these read true, false, false: still heard right after the call, silent
        // after 1.2 seconds, and stopped rather than paused.
        bool playingAtOnce, playingAfter, pausedAfter;
    } cases[] = {
        {"stop at once", [](auto& r) { return r.StopBgm(StopBgmCommand(0, false), {}); }, false, false, false},
        {"faded stop", [](auto& r) { return r.StopBgm(StopBgmCommand(1, false), {}); }, true, false, false},
        {"pause at once", [](auto& r) { return r.PauseBgm(PauseBgmCommand(0, false), {}); }, false, false, true},
        {"faded pause", [](auto& r) { return r.PauseBgm(PauseBgmCommand(1, false), {}); }, true, false, true},
    };
    for (const auto& c : cases) {
        // Clears what the case before left, such as a paused song, so that each case starts from a
        // fresh play.
        Sound::SystemBGM::Stop();
        runner.PlayBgm(PlayBgmCommand("a"));
        ASSERT_TRUE(Playing()) << c.what;
        auto task = c.command(runner);
        EXPECT_TRUE(task.IsDone()) << c.what << ": not awaited";
        EXPECT_EQ(Playing(), c.playingAtOnce) << c.what;
        Seconds(1.2f);
        EXPECT_EQ(Playing(), c.playingAfter) << c.what;
        EXPECT_EQ(Paused(), c.pausedAfter) << c.what;
        EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), 0.8f) << c.what << ": the volume is put back";
    }
    // Resume at once after a pause, then a waited faded resume after another.
    runner.ResumeBgm(ResumeBgmCommand(0, false), {}).Result();
    // The last case of the table left the music paused, so there was something to resume.
    EXPECT_TRUE(Playing());
    runner.PauseBgm(PauseBgmCommand(0, false), {}).Result();
    auto resume = runner.ResumeBgm(ResumeBgmCommand(1, true), {});
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(resume.IsDone());
    Seconds(1.2f);
    EXPECT_TRUE(resume.IsDone());
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), 0.8f);
}

TEST_F(SoundRunnersTest, APlayAfterFadedStopsThatWereNotAwaitedKeepsTheNewMusicAtItsVolume) {
    for (int stops : {1, 2}) {
        runner.PlayBgm(PlayBgmCommand("a"));
        // With two stops the second begins 0.3 seconds into the first, and the play comes at 0.6,
        // inside both one-second fades. The 1.5 seconds after it give either fade time to do harm
        // if it were still alive.
        for (int i = 0; i < stops; ++i) {
            runner.StopBgm(StopBgmCommand(1.0f, false), {}).Result();
            Seconds(0.3f);
        }
        runner.PlayBgm(PlayBgmCommand("b"));
        Seconds(1.5f);
        EXPECT_TRUE(Playing()) << stops << " stop(s)";
        EXPECT_EQ(Current(), "b");
        EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), 0.8f) << stops << " stop(s)";
    }
    // The clip already playing goes on unchanged.
    const auto voice = SongVoice();
    runner.PlayBgm(PlayBgmCommand("b"));
    // The same voice means the song was not started over.
    EXPECT_EQ(SongVoice(), voice);
}

TEST_F(SoundRunnersTest, AFadedStopCutOffByTheRunLeavesTheMusicPlaying) {
    runner.PlayBgm(PlayBgmCommand("a"));
    Engine::CancellationTokenSource run;
    auto stop = runner.StopBgm(StopBgmCommand(1.0f, false), run.Token());
    Seconds(0.5f);
    run.Cancel();
    Seconds(1.0f);
    EXPECT_TRUE(Playing());
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), 0.8f);
}

TEST_F(SoundRunnersTest, ASequencePlaysEachEffectAfterTheLastAndAStopEndsWhatIsLeft) {
    // se_a lasts half a second: three of them take a second and a half.
    auto sequence = runner.PlaySE(PlaySECommand(std::vector<std::string>{"se_a", "se_a", "se_a"}, true), {});
    EXPECT_EQ(SEPlaying(), 1);
    // One second in, two effects have ended and the third is due to begin; at 1.6 seconds the
    // sequence is past its end.
    Seconds(1.0f);
    EXPECT_EQ(SEPlaying(), 1) << "one after another, never together";
    EXPECT_FALSE(sequence.IsDone());
    Seconds(0.6f);
    EXPECT_TRUE(sequence.IsDone());

    // A sequence not awaited outlives its command, but not a stop of every effect.
    auto detached = runner.PlaySE(PlaySECommand(std::vector<std::string>{"se_a", "se_a", "se_a"}, false), {});
    EXPECT_TRUE(detached.IsDone());
    Seconds(0.2f);
    runner.StopSE(StopSECommand("", 0, false), {}).Result();
    Seconds(0.1f);
    // Only 0.3 seconds have passed, less than one effect lasts, so silence here comes from the
    // stop and not from the effect running out.
    EXPECT_EQ(SEPlaying(), 0);
    Seconds(1.0f);
    EXPECT_EQ(SEPlaying(), 0) << "the stopped sequence takes no next effect";
    // A play after the stop runs under the renewed source.
    runner.PlaySE(PlaySECommand("se_a", false), {}).Result();
    EXPECT_EQ(SEPlaying(), 1);
}

TEST_F(SoundRunnersTest, AResetStopsTheMusicAndLeavesEffectsPlaying) {
    runner.PlayBgm(PlayBgmCommand("a"));
    runner.PlaySE(PlaySECommand("se_a", false), {}).Result();
    runner.ResetRunner();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(SEPlaying(), 1);
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
