#pragma once
// Dissolve effects: the models below this component's parent vanish from the top down (or come back
// from the bottom up) through a height mask on their materials, while one particle graph per model
// follows the same height. DisintegrateEffect sweeps by itself when it starts;
// DisintegrateEffectForProgressControl follows Progress (0 whole, 1 gone) that someone else animates.
// The models are the skinned renderers below the parent (the flat presentation's meshes). The flat
// shader keeps what lies at or below top − "_MaskThreshold", so both drivers pass a height.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleGraph.h"
#include "engine/render/PropertyBlock.h"
#include "engine/runtime/MathBounds.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {
class RenderComponent;
class SkinnedRenderer;
class Texture;
}  // namespace Zelt::Engine

namespace Zelt::App::Battle::Effects {

struct TargetModelInfo {
    Engine::Handle<Engine::SceneNode> TargetModel;
    Engine::Handle<Engine::SkinnedRenderer> Renderer;
    std::vector<int> CullModes;
};

class DisintegrateEffectBase : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    using Value = Engine::ParticleGraphValue;

    // Authored settings.
    std::shared_ptr<const Engine::ParticleGraphAsset> m_visualEffectAsset;
    bool m_overrideBackFaceColor = true;
    Engine::Color m_backFaceColor = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    int m_particleRate = 1000;
    float m_particleSize = 0.04f;
    Engine::Vector3 m_force{1.0f, 0.5f, 0.0f};
    Engine::Vector2 m_lifeTime{1.0f, 2.0f};
    float m_maskHeight = 0.2f;

    virtual void Play() { Setup(); }
    virtual void Stop();
    // Writes the mask values: the shared block of every model and "Mask Threshold" of every graph.
    void SetProgress(float progress);
    // A named graph property on every live graph, of the kind the value has (a colour as a 4-vector).
    void SetParameter(const std::string& nameID, const Value& value);
    void SetParameter(const std::string& nameID, Engine::Color color);
    // The last value SetParameter was given under the name; nullptr when none.
    const Value* Parameter(const std::string& nameID) const;

    // Graphs exist: played and not stopped.
    bool IsPlaying() const { return m_hasVisualEffects; }
    const std::vector<TargetModelInfo>& TargetModels() const { return m_targetModelInfos; }
    const std::vector<Engine::Handle<Engine::ParticleGraph>>& VisualEffects() const { return m_visualEffects; }
    const Engine::Bounds& WorldBounds() const { return m_worldBounds; }
    float Top() const { return m_worldBounds.Max().y; }
    float Bottom() const { return m_worldBounds.Min().y; }

protected:
    void Setup();
    void ResetMeshes();

private:
    void SetupTargets();
    void SetupMeshes();
    void SetupVFXs();
    void PlayVFXs();
    Engine::ParticleGraph* SetupVFXonModel(Engine::SceneNode* model, std::shared_ptr<const Engine::Mesh> mesh,
                                           std::shared_ptr<Engine::Texture> texture, float horizontalArea);

    bool m_targetsMade = false;
    std::vector<TargetModelInfo> m_targetModelInfos;
    std::vector<Engine::Handle<Engine::ParticleGraph>> m_visualEffects;
    bool m_hasVisualEffects = false;
    std::vector<std::shared_ptr<const Engine::Mesh>> m_meshes;
    std::vector<std::shared_ptr<Engine::Texture>> m_textures;
    std::vector<Engine::Bounds> m_bounds;
    Engine::PropertyBlock m_materialPropertyBlock;
    Engine::Bounds m_worldBounds;
    std::map<std::string, Value> m_parameters;
};

class DisintegrateEffect final : public DisintegrateEffectBase {
public:
    float m_duration = 1.0f;   // seconds per unit of model height
    float m_stopDelay = 3.0f;  // seconds after the sweep before the graphs go

    void Play() override;
    float CurrentTime() const { return m_currentTime; }
    float TotalDuration() const { return m_totalDuration; }

protected:
    void Start() override { Play(); }
    void Update() override;

private:
    float m_totalDuration = 0.0f;
    float m_currentTime = 0.0f;
};

class DisintegrateEffectForProgressControl final : public DisintegrateEffectBase {
public:
    // 0 whole, 1 fully dissolved; read clamped, once per frame while playing.
    float Progress = 0.0f;

    void Play() override;
    void Stop() override;

protected:
    void OnDestroy() override { m_disposable.Dispose(); }

private:
    Engine::Subscription m_disposable;
};

}  // namespace Zelt::App::Battle::Effects
