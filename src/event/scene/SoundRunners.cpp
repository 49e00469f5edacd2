/*
 * Carries out an event's music and sound-effect commands by handing them to SystemBGM and
 * SystemSE. Commands with a fade run it as a task that is either awaited or let go, as the command
 * asks. Several cancellation sources work together: the run's token, a source for the current
 * faded music stop, and for effects a shared stop source plus one that the destructor cancels.
 */
#include "event/scene/SoundRunners.h"

#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::CancellationTokenSource;
using Engine::Task;
using Sound::SystemBGM;
using Sound::SystemSE;

namespace {

// A fade the command does not wait for goes on by itself; its cancellation is no failure.
Task<> AwaitOrLeave(Task<> fade, bool isWait) {
    if (isWait) co_await std::move(fade);
    else fade.Forget();
}

}  // namespace

SoundCommandRunner::SoundCommandRunner() = default;

// Reaches the effects still playing without a wait, as PlaySE links this source into each of its
// plays.
SoundCommandRunner::~SoundCommandRunner() { m_destroy.Cancel(); }

void SoundCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<PlayBgmCommand>([this](const PlayBgmCommand& command) { PlayBgm(command); });
    registry.Add<StopBgmCommand>([this](const StopBgmCommand& command, CancellationToken ct) { return StopBgm(command, ct); });
    registry.Add<PauseBgmCommand>([this](const PauseBgmCommand& command, CancellationToken ct) { return PauseBgm(command, ct); });
    registry.Add<ResumeBgmCommand>([this](const ResumeBgmCommand& command, CancellationToken ct) { return ResumeBgm(command, ct); });
    registry.Add<PlaySECommand>([this](const PlaySECommand& command, CancellationToken ct) { return PlaySE(command, ct); });
    registry.Add<StopSECommand>([this](const StopSECommand& command, CancellationToken ct) { return StopSE(command, ct); });
}

void SoundCommandRunner::ResetRunner() { SystemBGM::Stop(); }

void SoundCommandRunner::CancelStopFade() {
    // The cancelled fade puts the run-time volume back before anything new starts.
    if (m_stopFadeBgmCts) m_stopFadeBgmCts->Cancel();
}

void SoundCommandRunner::PlayBgm(const PlayBgmCommand& command) {
    CancelStopFade();
    SystemBGM::Play(command.BgmID(), SystemBGM::EqualBgmMode::Ignore);
}

// The command is taken by value, as in the other tasks here, because the task may still be
// suspended when the reference handed to the registered lambda has ended.
Task<> SoundCommandRunner::StopBgm(StopBgmCommand command, CancellationToken ct) {
    if (command.FadeSec() <= 0) {
        SystemBGM::Stop(SystemBGM::k_playlist);
        co_return;
    }
    // Two fades must not both hold the volume: the older one ends first and restores it.
    CancelStopFade();
    // Linked to ct, so either the end of the run or a later CancelStopFade ends the fade, even one
    // left to itself.
    m_stopFadeBgmCts = std::make_shared<CancellationTokenSource>(CancellationTokenSource::CreateLinked({ct}));
    auto fade = AwaitOrLeave(SystemBGM::FadeStopTask(command.FadeSec(), m_stopFadeBgmCts->Token()), command.IsWait());
    co_await std::move(fade);
}

Task<> SoundCommandRunner::PauseBgm(PauseBgmCommand command, CancellationToken ct) {
    if (command.FadeSec() <= 0) {
        SystemBGM::Pause(SystemBGM::k_playlist);
        co_return;
    }
    auto fade = AwaitOrLeave(SystemBGM::FadePauseTask(SystemBGM::k_playlist, command.FadeSec(), ct), command.IsWait());
    co_await std::move(fade);
}

Task<> SoundCommandRunner::ResumeBgm(ResumeBgmCommand command, CancellationToken ct) {
    if (command.FadeSec() <= 0) {
        SystemBGM::ResumeBgm(SystemBGM::k_playlist);
        co_return;
    }
    auto fade = AwaitOrLeave(SystemBGM::FadeResumeTask(SystemBGM::k_playlist, command.FadeSec(), ct), command.IsWait());
    co_await std::move(fade);
}

// Static and fed by value, so a detached play never reaches into the runner. keep sits in the
// task's frame and lets the linked source live until the last cue is done.
Task<> SoundCommandRunner::PlaySequenceTask(std::vector<std::string> cues, CancellationToken token, std::shared_ptr<void> keep) {
    (void)keep;
    for (auto& cue : cues) {
        if (token.IsCancellationRequested()) co_return;
        auto play = SystemSE::PlayTask(std::move(cue), token);
        co_await std::move(play);
    }
}

Task<> SoundCommandRunner::PlaySE(PlaySECommand command, CancellationToken ct) {
    // Made on first use and shared by the plays that follow, so one stop command reaches all of
    // them.
    if (!m_playSECts) m_playSECts = std::make_shared<CancellationTokenSource>();
    // A single cue becomes a sequence of one, so both kinds take the same path.
    std::vector<std::string> cues =
        command.PlayType() == PlaySEType::Sequence ? command.SequenceSEIDs() : std::vector<std::string>{command.SeID()};
    if (command.IsWait()) {
        // A waited play also follows the run's own token, which the detached one below leaves out.
        auto linked = std::make_shared<CancellationTokenSource>(
            CancellationTokenSource::CreateLinked({ct, m_destroy.Token(), m_playSECts->Token()}));
        auto play = PlaySequenceTask(std::move(cues), linked->Token(), linked);
        co_await std::move(play);
        co_return;
    }
    // Detached: the run's end leaves it playing; a stop command or the scene's end still ends it.
    auto linked = std::make_shared<CancellationTokenSource>(CancellationTokenSource::CreateLinked({m_destroy.Token(), m_playSECts->Token()}));
    // Read before the call: the order in which arguments are evaluated isn't fixed, so linked
    // could already be moved from when its token is asked for.
    auto token = linked->Token();
    PlaySequenceTask(std::move(cues), token, std::move(linked)).Forget();
}

Task<> SoundCommandRunner::StopSE(StopSECommand command, CancellationToken ct) {
    const std::string& name = command.StopSEName();
    if (command.FadeSec() > 0) {
        auto fade = AwaitOrLeave(name.empty() ? SystemSE::FadeStopTask(command.FadeSec(), ct)
                                              : SystemSE::FadeStopTask(name, command.FadeSec(), ct),
                                 command.IsWait());
        co_await std::move(fade);
    } else if (name.empty())
        SystemSE::Stop();
    else
        SystemSE::Stop(name);
    if (m_playSECts) {
        m_playSECts->Cancel();
        // A cancelled source stays cancelled, so without a new one every later effect would start
        // out cancelled.
        m_playSECts = std::make_shared<CancellationTokenSource>();
    }
}

}  // namespace Zelt::App::Event
