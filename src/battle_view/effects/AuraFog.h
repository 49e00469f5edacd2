#pragma once
// Small scene components of effect, character and scene assets: the aura's strength on a character's
// aura slots (AuraEffectController), the scene's global fog chosen by priority among the controllers
// that wish for it (FogController, FogControlArbiter), a depth offset that follows the distance to the
// main camera (OffsetControl), and a constraint bound to a tagged object at start (ConstraintBinder).

#include <string>
#include <utility>
#include <vector>

#include "core/util/SingletonActor.h"
#include "engine/render/ParticleGraph.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/RenderSettings.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {
class Camera;
}

namespace Zelt::App::Battle::Effects {

class AuraEffectController final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_targetShaderName = "Kiln/Zelt/ef_outline_aura_generated";
    static constexpr const char* k_visualEffectName = "AuraArc";

    // The requested strength (0 none, 1 full).
    float Amount() const { return m_amount; }
    // Asks for a strength; applied in the next frame's update.
    void RequestAmount(float amount) { m_amount = amount; }
    // Writes the strength now to every aura slot and the aura graph.
    void SetAmount(float amount);

    const std::vector<std::pair<Engine::Handle<Engine::RenderComponent>, int>>& Slots() const { return m_renderers; }
    Engine::ParticleGraph* VisualEffect() const { return m_visualEffect.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override { m_watch.Dispose(); }

private:
    float m_amount = 1.0f;
    float m_amount_prev = 0.0f;
    Engine::Handle<Engine::ParticleGraph> m_visualEffect;
    std::vector<std::pair<Engine::Handle<Engine::RenderComponent>, int>> m_renderers;
    Engine::PropertyBlock m_propertyBlock;
    Engine::Subscription m_watch;
};

class FogController final : public Engine::Component {
public:
    bool m_enabled = false;
    Engine::Color m_color;
    float m_density = 0.0f;
    float m_startDistance = 0.0f;
    float m_endDistance = 0.0f;
    Engine::FogMode m_mode = Engine::FogMode::Linear;
    bool m_overrideSettings = false;  // keeps the authored values instead of the fog in force
    int m_priority = 0;               // higher wins

    bool Enabled() const { return m_enabled; }
    Engine::Color Color() const { return m_color; }
    float Density() const { return m_density; }
    float StartDistance() const { return m_startDistance; }
    float EndDistance() const { return m_endDistance; }
    Engine::FogMode Mode() const { return m_mode; }
    bool IsOverride() const { return m_overrideSettings; }
    int Priority() const { return m_priority; }

protected:
    void OnEnable() override;
    void Start() override;
};

class FogControlArbiter final : public ZeltKit::SingletonActor<FogControlArbiter> {
public:
    // A controller already listed is ignored; the list stays by priority, highest first, stable.
    void Register(FogController& controller);
    const std::vector<Engine::Handle<FogController>>& Controllers() const { return m_fogControllers; }

protected:
    void AwakeChild() override { m_fogControllers.clear(); }
    void Update() override;

private:
    std::vector<Engine::Handle<FogController>> m_fogControllers;
    bool m_enabled_prev = false;
    Engine::Color m_color_prev{0.0f, 0.0f, 0.0f, 0.0f};
    float m_density_prev = 0.0f;
    float m_startDistance_prev = 0.0f;
    float m_endDistance_prev = 0.0f;
    int m_mode_prev = 0;
};

class OffsetControl final : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::RenderComponent>> m_renderers;
    int m_offset = -1000000;

    // The main camera, looked up again once the one kept is gone.
    Engine::Camera* CachedCamera();

protected:
    void Update() override;

private:
    Engine::Handle<Engine::Camera> m_cachedCamera;
};

class ConstraintBinder final : public Engine::Component {
public:
    std::string m_targetTagName;

protected:
    void Start() override;
};

}  // namespace Zelt::App::Battle::Effects
