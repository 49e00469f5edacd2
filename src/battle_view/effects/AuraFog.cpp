/*
 * Property blocks, a particle graph, the global fog settings, materials and a constraint are
 * written here by small components that mostly work alone. A requested aura strength passes
 * through a once-a-frame watcher to the slots collected on enabling. The fog pair is the
 * exception: a controller only carries values and registers itself at start, and the arbiter picks
 * one controller each frame and writes its values. Since the arbiter remembers what it last wrote,
 * unchanged values cause no further writes. The depth offset is recomputed each frame from the
 * camera distance, whereas the constraint gets its source once, at start.
 */
#include "battle_view/effects/AuraFog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/Constraint.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Log.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::Effects {

namespace {

// The smallest positive float, so Differs is in effect an inequality test: it absorbs no rounding
// noise, and a NaN on either side counts as no difference.
constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();

bool Differs(float a, float b) { return std::fabs(a - b) > k_epsilon; }

}  // namespace

// Collects the targets afresh from the children present now; a renderer or graph added later is
// not found until the next enabling. A renderer contributes at most one slot, the first whose
// shader name matches.
void AuraEffectController::OnEnable() {
    m_renderers.clear();
    m_visualEffect = nullptr;
    for (auto* renderer : GetNode().GetComponentsInChildren<Engine::RenderComponent>()) {
        const auto& materials = renderer->SharedMaterials();
        for (std::size_t slot = 0; slot < materials.size(); ++slot) {
            const auto* shader = materials[slot] ? materials[slot]->GetShader() : nullptr;
            if (shader && shader->Name() == k_targetShaderName) {
                m_renderers.emplace_back(renderer, static_cast<int>(slot));
                break;
            }
        }
    }
    for (auto* graph : GetNode().GetComponentsInChildren<Engine::ParticleGraph>()) {
        if (graph->Asset() && graph->Asset()->Name() == k_visualEffectName) {
            m_visualEffect = graph;
            break;
        }
    }
    m_propertyBlock = Engine::PropertyBlock();
    // Polled once a frame: a changed request is written then.
    m_watch = Engine::Rx::ObserveEveryValueChanged([this] { return m_amount; }, *this).Subscribe([this](float amount) {
        // SetAmount sets both fields, so a strength already written by a direct call is not
        // written again when the watcher reports it.
        if (!Differs(amount, m_amount_prev)) return;
        SetAmount(amount);
    });
}

void AuraEffectController::SetAmount(float amount) {
    static const int amountId = Engine::Shader::PropertyToID("_Amount");
    m_amount = amount;
    m_amount_prev = amount;
    for (auto& [handle, slot] : m_renderers) {
        auto* renderer = handle.Get();
        if (!renderer) continue;
        // The slot's present block is read first, so that the write back changes only the amount
        // and keeps other properties set on that slot.
        renderer->GetPropertyBlock(m_propertyBlock, slot);
        m_propertyBlock.SetFloat(amountId, amount);
        renderer->SetPropertyBlock(m_propertyBlock, slot);
    }
    if (auto* graph = m_visualEffect.Get()) graph->Set<float>("Amount", amount);
}

void FogController::OnEnable() {
    // Without the override, the fog in force at this moment replaces the controller's own fields;
    // later changes of the global fog are not followed until it is enabled again.
    if (m_overrideSettings) return;
    m_enabled = Engine::RenderSettings::Fog();
    m_color = Engine::RenderSettings::FogColor();
    m_density = Engine::RenderSettings::FogDensity();
    m_startDistance = Engine::RenderSettings::FogStartDistance();
    m_endDistance = Engine::RenderSettings::FogEndDistance();
    m_mode = Engine::RenderSettings::GetFogMode();
}

void FogController::Start() {
    if (auto* arbiter = FogControlArbiter::Instance()) arbiter->Register(*this);
}

void FogControlArbiter::Register(FogController& controller) {
    for (const auto& listed : m_fogControllers)
        if (listed.Get() == &controller) return;
    m_fogControllers.emplace_back(&controller);
    // Equal priorities keep their order of registration: with 5 and 1 listed, a new 5 lands
    // between them, and the earlier 5 still wins. A dead handle sorts last. Priorities are read
    // only here, so a later change of one takes effect when another controller is added.
    std::stable_sort(m_fogControllers.begin(), m_fogControllers.end(),
                     [](const Engine::Handle<FogController>& a, const Engine::Handle<FogController>& b) {
                         const int pa = a ? a.Get()->Priority() : std::numeric_limits<int>::min();
                         const int pb = b ? b.Get()->Priority() : std::numeric_limits<int>::min();
                         return pa > pb;
                     });
}

void FogControlArbiter::Update() {
    // A destroyed controller leaves the list.
    std::erase_if(m_fogControllers, [](const Engine::Handle<FogController>& c) { return !c; });
    FogController* chosen = nullptr;
    // The list is sorted, so the first eligible entry wins: with priority 10 switched off and 3
    // switched on, 3 is chosen. Get() is not null here because the dead handles were erased above.
    for (const auto& handle : m_fogControllers) {
        auto* controller = handle.Get();
        if (controller->IsActiveAndEnabled() && controller->Enabled()) {
            chosen = controller;
            break;
        }
    }
    namespace RS = Engine::RenderSettings;
    // Fog is switched off once, not every frame. The other remembered values stay, so the next
    // chosen controller writes only what differs from them.
    if (!chosen) {
        if (m_enabled_prev) {
            RS::SetFog(false);
            m_enabled_prev = false;
        }
        return;
    }
    if (chosen->Enabled() != m_enabled_prev) {
        RS::SetFog(chosen->Enabled());
        m_enabled_prev = chosen->Enabled();
    }
    const Engine::Color c = chosen->Color();
    const float dr = c.r - m_color_prev.r, dg = c.g - m_color_prev.g, db = c.b - m_color_prev.b, da = c.a - m_color_prev.a;
    // Compares the squared distance over all four channels, which corresponds to a difference of
    // about 0.00001. A step of 1/255 in one channel gives about 0.000015 squared and is written.
    if (dr * dr + dg * dg + db * db + da * da >= 9.9999994e-11f) {
        RS::SetFogColor(c);
        m_color_prev = c;
    }
    if (Differs(chosen->Density(), m_density_prev)) {
        RS::SetFogDensity(chosen->Density());
        m_density_prev = chosen->Density();
    }
    if (Differs(chosen->StartDistance(), m_startDistance_prev)) {
        RS::SetFogStartDistance(chosen->StartDistance());
        m_startDistance_prev = chosen->StartDistance();
    }
    if (Differs(chosen->EndDistance(), m_endDistance_prev)) {
        RS::SetFogEndDistance(chosen->EndDistance());
        m_endDistance_prev = chosen->EndDistance();
    }
    if (static_cast<int>(chosen->Mode()) != m_mode_prev) {
        RS::SetFogMode(chosen->Mode());
        m_mode_prev = static_cast<int>(chosen->Mode());
    }
}

Engine::Camera* OffsetControl::CachedCamera() {
    if (!m_cachedCamera) m_cachedCamera = Engine::Camera::Main();
    return m_cachedCamera.Get();
}

void OffsetControl::Update() {
    static const int factorId = Engine::Shader::PropertyToID("_OffsetFactor");
    static const int unitId = Engine::Shader::PropertyToID("_OffsetUnit");
    if (m_renderers.empty()) return;
    auto* camera = CachedCamera();
    if (!camera) return;
    const Engine::Vector3 eye = camera->GetTransform().Position();
    for (auto& handle : m_renderers) {
        auto* renderer = handle.Get();
        if (!renderer) continue;
        const float d = Engine::Vector3::Distance(renderer->GetTransform().Position(), eye);
        // The offset shrinks with distance: -1000000 gives -100000 at 10 units and -10000 at 100
        // units.
        const float value = static_cast<float>(m_offset) / d;
        for (const auto& material : renderer->SharedMaterials()) {
            // A material whose factor is zero keeps its unit value untouched. The value goes into
            // the material itself, not into a property block.
            if (material && std::fabs(material->GetFloat(factorId)) > k_epsilon) material->SetFloat(unitId, value);
        }
    }
}

void ConstraintBinder::Start() {
    if (m_targetTagName.empty()) {
        Engine::Log::Warning("ConstraintBinder:no target given.");
        return;
    }
    auto* target = Engine::SceneNode::FindWithTag(m_targetTagName);
    if (!target) {
        Engine::Log::Error("ConstraintBinder:cannot find object with tag '" + m_targetTagName + "'.");
        return;
    }
    auto* constraint = GetNode().GetComponent<Engine::Constraint>();
    if (!constraint) return;
    // The constraint is inactive while its sources are replaced, and it ends up active even if it
    // was off before. The new list holds the tagged object alone, at full weight.
    constraint->SetConstraintActive(false);
    constraint->SetSources({Engine::ConstraintSource{&target->GetTransform(), 1.0f}});
    constraint->SetConstraintActive(true);
}

}  // namespace Zelt::App::Battle::Effects
