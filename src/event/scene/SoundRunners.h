#pragma once
// The music and sound-effect commands of an event, over the sound entry points. Music plays on the
// "BGM" playlist. A faded stop runs under a source of its own that the next play or faded stop
// cancels, so that an old fade never stops newer music; a cancelled fade puts the run-time volume back.
// Effects started without waiting keep playing when the run ends, but a later stop command or the
// scene's end still stops what is left of them (a sequence takes no further entry then).

#include <memory>
#include <optional>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "event/scenario/CommandEngine.h"
#include "event/scenario/StageCommands.h"

namespace Zelt::App::Event {

class SoundCommandRunner final : public BaseCommandRunner {
public:
    SoundCommandRunner();
    ~SoundCommandRunner() override;
    SoundCommandRunner(const SoundCommandRunner&) = delete;
    SoundCommandRunner& operator=(const SoundCommandRunner&) = delete;

    void RegisterOperations(RunnerRegistry& registry) override;
    // Every playlist stops at once; effects play on.
    void ResetRunner() override;

    void PlayBgm(const PlayBgmCommand& command);
    Engine::Task<> StopBgm(StopBgmCommand command, Engine::CancellationToken ct);
    Engine::Task<> PauseBgm(PauseBgmCommand command, Engine::CancellationToken ct);
    Engine::Task<> ResumeBgm(ResumeBgmCommand command, Engine::CancellationToken ct);
    Engine::Task<> PlaySE(PlaySECommand command, Engine::CancellationToken ct);
    Engine::Task<> StopSE(StopSECommand command, Engine::CancellationToken ct);

private:
    // Runs the sequence (or the single cue) under `token`; `keep` holds the play's sources alive.
    static Engine::Task<> PlaySequenceTask(std::vector<std::string> cues, Engine::CancellationToken token,
                                           std::shared_ptr<void> keep);
    void CancelStopFade();

    std::shared_ptr<Engine::CancellationTokenSource> m_stopFadeBgmCts;
    std::shared_ptr<Engine::CancellationTokenSource> m_playSECts;
    Engine::CancellationTokenSource m_destroy;
};

}  // namespace Zelt::App::Event
