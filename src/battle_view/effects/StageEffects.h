#pragma once
// The two effects an event's stage character may carry: the dissolve, driven by its progress, and the
// aura outline, driven by its amount. The flat presentation draws neither yet; they keep the values
// the stage sets so that the stage commands and their tests can read them back.

#include <map>
#include <string>
#include <variant>

#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/Component.h"

namespace Zelt::App::Battle::Effects {

class DisintegrateEffectForProgressControl final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    using Value = std::variant<float, bool, Engine::Color, Engine::Vector3>;

    // 0 whole, 1 fully dissolved; read as clamped to 0..1.
    float Progress = 0;
    // The dissolve mask's height over the model: Progress clamped, times the model's height.
    float MaskHeight(float modelHeight) const;
    // Starts watching Progress (a second Play replaces the first watch); Stop ends it.
    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    // A named parameter of the effect ("LifetimeMin", "ParticleColor", "Force", ...).
    void SetParameter(const std::string& name, Value value) { m_parameters[name] = value; }
    const Value* Parameter(const std::string& name) const;

private:
    bool m_playing = false;
    std::map<std::string, Value> m_parameters;
};

class AuraEffectController final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    float Amount() const { return m_amount; }
    void SetAmount(float amount) { m_amount = amount; }

private:
    float m_amount = 1;
};

}  // namespace Zelt::App::Battle::Effects
