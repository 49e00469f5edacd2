/*
 * Forwards sound-effect requests to SoundPlayer and turns its completion callback into something a
 * coroutine can await. PlayTask goes through Play, whose callback fires a signal that the task is
 * waiting on. No state is kept here between calls.
 */
#include "sound_settings/sound/SystemSE.h"

#include <memory>

#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "sound_settings/sound/SoundPlayer.h"

namespace Zelt::App::Sound {

void SystemSE::Play(std::string_view cueName, std::function<void()> completedAction) {
    // The action runs even though nothing plays, so a caller that chains its next step on it still
    // moves on.
    if (cueName.empty()) {
        if (completedAction) completedAction();
        return;
    }
    SoundPlayer::PlaySE(cueName, std::move(completedAction));
}

Engine::Task<> SystemSE::PlayTask(std::string cueName, Engine::CancellationToken ct) {
    if (cueName.empty()) co_return;
    auto signal = std::make_shared<Engine::Subject<Engine::Unit>>();
    // Listening first: the completion may run inside Play.
    auto ended = signal->AsObservable().FirstAsync(ct);
    // The callback shares ownership of the signal, so a sound that outlives a cancelled wait still
    // has a valid object to notify.
    Play(cueName, [signal] { signal->OnNext(Engine::Unit{}); });
    co_await std::move(ended);
}

void SystemSE::Stop() { SoundPlayer::StopSE(); }
void SystemSE::Stop(std::string_view cueName) { SoundPlayer::StopSE(cueName); }

Engine::Task<> SystemSE::FadeStopTask(std::string cueName, float sec, Engine::CancellationToken ct) {
    co_await SoundPlayer::FadeSEStop(std::move(cueName), sec, true, ct);
}

Engine::Task<> SystemSE::FadeStopTask(float sec, Engine::CancellationToken ct) {
    co_await SoundPlayer::FadeSEStop(sec, true, ct);
}

}  // namespace Zelt::App::Sound
