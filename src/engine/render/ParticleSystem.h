#pragma once
// ParticleSystem: an invisible stand-in that keeps a particle system's play state and clock, so the code
// that plays effects and waits for their duration runs as it would. It emits and draws nothing. The clock
// advances in the Update step by the scaled delta; a system that does not loop stops at its duration.

#include "engine/scene/Component.h"

namespace Zelt::Engine {

struct ParticleMainModule {
    float duration = 5.0f;  // seconds of one cycle, positive
    bool loop = true;
    bool playOnAwake = true;  // plays whenever the component is enabled
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    const ParticleMainModule& Main() const { return m_main; }
    // A duration that is not positive: ArgumentOutOfRangeError.
    void SetDuration(float seconds);
    void SetLoop(bool loop) { m_main.loop = loop; }
    void SetPlayOnAwake(bool play) { m_main.playOnAwake = play; }

    // withChildren: the systems on the node's descendants too.
    void Play(bool withChildren = true);
    // Back to the start; a paused system stops too.
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    // No particles exist, so only the children are reached.
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return m_state == State::Playing; }
    bool IsPaused() const { return m_state == State::Paused; }
    bool IsStopped() const { return m_state == State::Stopped; }
    // Playing or paused: there are no particles to outlive a stop.
    bool IsAlive() const { return m_state != State::Stopped; }
    // Seconds into the current cycle.
    float Time() const { return m_time; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class Fn>
    void ForEach(bool withChildren, Fn fn);

    ParticleMainModule m_main;
    State m_state = State::Stopped;
    float m_time = 0.0f;
};

}  // namespace Zelt::Engine
