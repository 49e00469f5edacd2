#pragma once
// Two screen passes that post-process a camera's image: the outline pass draws edges with a colour, a
// width, a depth scale and a threshold (blended normally or multiplied); the flare pass lays a flare
// and a para gradient over the image, each from a point along a vector, with a circular or linear
// fall-off. Each feature pushes its settings into its pass's material every drawing; the pass copies
// the camera target through the material into a temporary target and back. The flat shaders find edges
// from the picture's brightness and alpha, since no camera has depth or normals.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderPass.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"

namespace Zelt::App::Battle::Effects {

class ScreenCopyPass : public Engine::IRenderPass {
public:
    ScreenCopyPass(Engine::RenderPassEvent passEvent, const char* profilerTag, const char* shaderName);
    // Made on first use from the shader; nullptr while the shader cannot be found.
    Engine::Material* PassMaterial();
    void Execute(Engine::RenderContext& context) override;
    const char* ProfilerTag() const { return m_profilerTag; }

private:
    const char* m_profilerTag;
    const char* m_shaderName;
    std::unique_ptr<Engine::Material> m_material;
    int m_tempRTHandle;
};

class OutlinePass final : public ScreenCopyPass {
public:
    static constexpr const char* k_profilerTag = "OutlinePass";
    static constexpr const char* k_shaderName = "Hidden/Zelt/OutlinePostEffect";
    explicit OutlinePass(Engine::RenderPassEvent passEvent) : ScreenCopyPass(passEvent, k_profilerTag, k_shaderName) {}
    Engine::Material* OutlineMaterial() { return PassMaterial(); }
};

class FlareParaPass final : public ScreenCopyPass {
public:
    static constexpr const char* k_profilerTag = "FlareParaPass";
    static constexpr const char* k_shaderName = "Hidden/Zelt/FlareParaPostEffect";
    explicit FlareParaPass(Engine::RenderPassEvent passEvent) : ScreenCopyPass(passEvent, k_profilerTag, k_shaderName) {}
    Engine::Material* OutlineMaterial() { return PassMaterial(); }
};

class ScreenPassFeature : public Engine::RendererFeature {
public:
    static void SetMaterialKeyword(Engine::Material& material, const char* keyword, bool enable);
    // Where the pass runs: right after the sky by default; a presentation whose stage is drawn on a
    // backdrop canvas asks for after the backdrop, so the panels above stay untouched.
    Engine::RenderPassEvent m_passEvent = Engine::RenderPassEvent::AfterSky;
};

class OutlineRendererFeature final : public ScreenPassFeature {
public:
    enum class BlendMode { Normal = 0, Multiply = 1 };

    Engine::Color m_outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    BlendMode m_blendMode = BlendMode::Normal;
    float m_outlineWidth = 1.0f;
    float m_depthScale = 10.0f;
    float m_threshold = 0.2f;
    bool m_debug = false;

    OutlineRendererFeature();
    void Create() override;
    void AddRenderPasses(Engine::PassQueue& queue, const Engine::Camera& camera) override;
    OutlinePass* Pass() const { return m_pass.get(); }

private:
    int k_outlineColorId, k_outlineWidthId, k_depthScaleId, k_thresholdId;
    std::shared_ptr<OutlinePass> m_pass;
};

class FlareParaRendererFeature final : public ScreenPassFeature {
public:
    enum class DecayMode { Circular = 0, Linear = 1 };

    DecayMode m_decayMode = DecayMode::Circular;
    Engine::Color m_flareColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Engine::Vector2 m_flarePoint{0.0f, 1.0f};
    Engine::Vector2 m_flareVector{0.25f, -0.25f};
    Engine::Color m_paraColor{0.0f, 0.0f, 1.0f, 1.0f};
    Engine::Vector2 m_paraPoint{1.0f, 0.0f};
    Engine::Vector2 m_paraVector{-0.25f, 0.25f};
    bool m_debug = false;

    FlareParaRendererFeature();
    void Create() override;
    void AddRenderPasses(Engine::PassQueue& queue, const Engine::Camera& camera) override;
    FlareParaPass* Pass() const { return m_pass.get(); }

private:
    int k_flareColorId, k_flarePointId, k_flareVectorId, k_paraColorId, k_paraPointId, k_paraVectorId;
    std::shared_ptr<FlareParaPass> m_pass;
};

// Carries the two features onto one renderer of the pipeline while it is enabled (cameras whose renderer
// index is that one get the passes), and off again when disabled.
class ScreenPassVolume final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    ScreenPassVolume();
    int m_rendererIndex = 1;
    OutlineRendererFeature& Outline() { return *m_outline; }
    FlareParaRendererFeature& FlarePara() { return *m_flarePara; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<OutlineRendererFeature> m_outline;
    std::shared_ptr<FlareParaRendererFeature> m_flarePara;
};

namespace ScreenPassShaders {
// Gives the two post-effect shaders their flat programs (idempotent).
void EnsureRegistered();
}  // namespace ScreenPassShaders

}  // namespace Zelt::App::Battle::Effects
