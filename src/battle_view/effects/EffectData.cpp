/*
 * Works out how long a particle effect lives and plays an effect's sound cue, at once or after a
 * delay.
 */
#include "battle_view/effects/EffectData.h"

#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Battle::Effects {

float EffectParticleData::Duration() const {
    const auto* system = m_particleSystem.Get();
    if (system && system->Main().loop) return 0.0f;
    if (m_duration > 0.0f) return m_duration;
    return system ? system->Main().duration : 0.0f;
}

namespace {

// The cue is taken by value because the coroutine outlives the call that started it.
Engine::Task<> PlayLater(std::string cue, float seconds, Engine::CancellationToken ct) {
    Engine::FrameWait wait = Engine::Delay(seconds, ct);
    co_await std::move(wait);
    Sound::SystemSE::Play(cue);
}

}  // namespace

void EffectSE::Play() {
    if (m_delaySec > 0.0f) {
        PlayLater(m_seID, m_delaySec, DestroyToken()).Forget();
    } else {
        Sound::SystemSE::Play(m_seID);
    }
}

void EffectSE::SetTime(double time) {
    // Later times do nothing, so only a return to the start replays.
    if (time <= 0.0) Play();
}

}  // namespace Zelt::App::Battle::Effects
