/*
 * Runs a small state machine with a clock: enabling may start it, Update advances the time while
 * it plays, and reaching the duration either wraps the time or stops the system. Play, Stop, Pause
 * and Clear go through ForEach, which applies one function to this system alone or to those in the
 * node's subtree, inactive ones included.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

// Only the settings are copied; the copy starts stopped at time 0.
ParticleSystem::ParticleSystem(const ParticleSystem& other) : Component(other), m_main(other.m_main) {}

void ParticleSystem::SetDuration(float seconds) {
    // The negated comparison also refuses NaN, for which every ordering test is false.
    if (!(seconds > 0.0f)) throw ArgumentOutOfRangeError("A particle system's duration must be positive, not " + std::to_string(seconds) + ".");
    m_main.duration = seconds;
}

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* system : GetNode().GetComponentsInChildren<ParticleSystem>(IncludeInactive::Yes)) fn(*system);
}

void ParticleSystem::Play(bool withChildren) {
    // m_time is left alone, so a paused system resumes where it was.
    ForEach(withChildren, [](ParticleSystem& s) { s.m_state = State::Playing; });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        s.m_state = State::Stopped;
        s.m_time = 0.0f;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s.m_state == State::Playing) s.m_state = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem&) {});
}

void ParticleSystem::OnEnable() {
    if (m_main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false); }

void ParticleSystem::Update() {
    if (m_state != State::Playing) return;
    m_time += ::Zelt::Engine::Time::DeltaTime();
    if (m_time < m_main.duration) return;
    if (m_main.loop) {
        // Keeps the overshoot: 5.2 seconds at a duration of 5 continues at 0.2.
        m_time = std::fmod(m_time, m_main.duration);
    } else {
        Stop(false);
    }
}

}  // namespace Zelt::Engine
