#pragma once
// What every effect asset carries on its root: its lifetime (EffectDataBase), tagged by the factory with
// the address it was made from; and the sound an effect plays when it starts (EffectSE).

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::Battle::Effects {

class EffectDataBase : public Engine::Component {
public:
    // The address the factory made the instance from; empty until then.
    const std::string& ID() const { return m_id; }
    void SetID(std::string id) { m_id = std::move(id); }
    // Seconds the instance lives; 0: as long as the node it hangs on.
    virtual float Duration() const = 0;

private:
    std::string m_id;
};

// A particle effect: lives as long as its node while its system loops, else for its set duration
// (when positive) or the system's own.
class EffectParticleData final : public EffectDataBase {
public:
    Engine::ParticleSystem* GetParticleSystem() const { return m_particleSystem.Get(); }
    void SetParticleSystem(Engine::ParticleSystem* system) { m_particleSystem = system; }
    float SetDurationValue() const { return m_duration; }
    void SetDurationValue(float seconds) { m_duration = seconds; }
    float Duration() const override;

private:
    Engine::Handle<Engine::ParticleSystem> m_particleSystem;
    float m_duration = -1.0f;
};

// Plays a sound cue when its object starts, or after a delay of game time; a timeline's control clip
// scrubbed back to its start plays it again.
class EffectSE final : public Engine::Component {
public:
    const std::string& SeID() const { return m_seID; }
    void SetSeID(std::string id) { m_seID = std::move(id); }
    float DelaySec() const { return m_delaySec; }
    void SetDelaySec(float seconds) { m_delaySec = seconds; }

    void Play();
    void SetTime(double time);
    void OnControlTimeStart() {}
    void OnControlTimeStop() {}

protected:
    void Start() override { Play(); }

private:
    std::string m_seID;
    float m_delaySec = 0.0f;
};

}  // namespace Zelt::App::Battle::Effects
