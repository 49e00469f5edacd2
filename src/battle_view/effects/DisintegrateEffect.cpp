/*
 * Dissolves skinned models from top to bottom by moving a mask height through their materials
 * while particle graphs emit from a baked copy of each mesh. Setup prepares targets, meshes and
 * graphs in that order, filling lists that share one index per target, and SetProgress then feeds
 * the same progress to renderers and graphs. One derived effect advances by time, the other
 * follows a Progress value set from outside. Stop removes the graphs but leaves the materials
 * masked; ResetMeshes is the separate step that restores them.
 */
#include "battle_view/effects/DisintegrateEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/util/SceneNodeExtensions.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::Effects {

namespace {

constexpr const char* k_maskKeyword = "_MASK_THRESHOLD";

int CullId() {
    static const int id = Engine::Shader::PropertyToID("_Cull");
    return id;
}

std::string Text(Engine::Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A zero-size box at the world origin: the origin always lies inside what grows from it.
Engine::Bounds OriginBox() { return Engine::Bounds({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}); }

}  // namespace

// The order matters: SetupVFXs reads the bounds, meshes and textures that SetupMeshes stores under
// each target's index. Targets are gathered only once, while meshes are baked anew on each call,
// so the current pose is used.
void DisintegrateEffectBase::Setup() {
    if (!m_targetsMade) SetupTargets();
    SetupMeshes();
    SetupVFXs();
    PlayVFXs();
}

void DisintegrateEffectBase::SetupTargets() {
    // Set before the parent is checked, so an effect without a parent does not search again on a
    // later Setup. The search covers the parent's whole subtree, not just this effect's own node.
    m_targetsMade = true;
    auto* parent = GetTransform().Parent();
    if (!parent) return;
    for (auto* renderer : parent->GetNode().GetComponentsInChildren<Engine::SkinnedRenderer>()) {
        TargetModelInfo info;
        info.TargetModel = &renderer->GetNode();
        info.Renderer = renderer;
        m_targetModelInfos.push_back(std::move(info));
    }
}

void DisintegrateEffectBase::SetupMeshes() {
    const std::size_t count = m_targetModelInfos.size();
    // All lists get one entry per target, so a target whose renderer is gone keeps its index, with
    // a null mesh and a zero-size box.
    m_meshes.assign(count, nullptr);
    m_textures.assign(count, nullptr);
    m_bounds.assign(count, OriginBox());
    m_worldBounds = OriginBox();
    for (std::size_t i = 0; i < count; ++i) {
        TargetModelInfo& info = m_targetModelInfos[i];
        auto* renderer = info.Renderer.Get();
        if (!renderer) continue;
        // The baked pose, placed by the model's world position and rotation at scale 1.
        auto mesh = std::make_shared<Engine::Mesh>();
        renderer->BakeMesh(*mesh);
        const auto& transform = renderer->GetTransform();
        const Engine::Matrix4 placement =
            Engine::Matrix4::TRS(transform.Position(), transform.Rotation(), {1.0f, 1.0f, 1.0f});
        for (const auto& vertex : mesh->vertices) m_bounds[i].Encapsulate(placement.MultiplyPoint3x4(vertex));
        m_meshes[i] = mesh;
        m_worldBounds.Encapsulate(m_bounds[i]);
        auto materials = renderer->Materials();
        if (!materials.empty() && materials.front()) {
            // Only the first material supplies the particles' colour texture; _MainTex is the
            // fallback when _BaseMap yields nothing.
            auto texture = materials.front()->GetTexture("_BaseMap");
            m_textures[i] = texture ? texture : materials.front()->GetTexture("_MainTex");
        }
        // Sized to the material list so that the indices match in ResetMeshes. Null materials and
        // those without the property keep a 0 that is not written back, since ResetMeshes tests
        // for the property again.
        info.CullModes.assign(materials.size(), 0);
        for (std::size_t m = 0; m < materials.size(); ++m) {
            auto& material = materials[m];
            if (!material) continue;
            if (material->HasInt(CullId())) {
                // The old mode has to be read before the next line overwrites it; ResetMeshes has
                // no other source for it.
                info.CullModes[m] = material->GetInt(CullId());
                material->SetInt(CullId(), 0);
            }
            material->EnableKeyword(k_maskKeyword);
        }
    }
}

void DisintegrateEffectBase::SetupVFXs() {
    m_visualEffects.assign(m_targetModelInfos.size(), {});
    m_hasVisualEffects = true;
    for (std::size_t i = 0; i < m_targetModelInfos.size(); ++i) {
        const Engine::Vector3 min = m_bounds[i].Min(), max = m_bounds[i].Max();
        // The horizontal footprint of the box, which also contains the world origin: vertices
        // spanning x 4 to 5 and z 2 to 3 give 5 * 3 = 15.
        const float area = (max.x - min.x) * (max.z - min.z);
        ZELT_LOG_INFO("SetupVFXs:(" + std::to_string(i) + "):bounds=[Center: " + Text(m_bounds[i].center) +
                      ", Extents: " + Text(m_bounds[i].extents) + "] area=" + std::to_string(area));
        if (auto* graph = SetupVFXonModel(m_targetModelInfos[i].TargetModel.Get(), m_meshes[i], m_textures[i], area))
            m_visualEffects[i] = graph;
    }
}

Engine::ParticleGraph* DisintegrateEffectBase::SetupVFXonModel(Engine::SceneNode* model,
                                                               std::shared_ptr<const Engine::Mesh> mesh,
                                                               std::shared_ptr<Engine::Texture> texture,
                                                               float horizontalArea) {
    // A model refused here gets no particles, but its materials are already masked, so SetProgress
    // still dissolves it. Its entry in the graph list stays empty, which the loops over that list
    // check for.
    if (!model || !mesh || !texture) {
        Engine::Log::Warning("invalid target.");
        return nullptr;
    }
    auto& node = Engine::SceneNode::Create("VFX_disintegration(" + model->Name() + ")");
    auto& graph = node.AddComponent<Engine::ParticleGraph>();
    node.GetTransform().SetParent(&model->GetTransform(), true);
    ZeltKit::SceneNodeExtensions::SetLayer(node, model->Layer());
    graph.SetAsset(m_visualEffectAsset);
    const auto& transform = model->GetTransform();
    graph.Set<std::shared_ptr<const Engine::Mesh>>("TargetMesh", std::move(mesh));
    graph.Set<std::shared_ptr<Engine::Texture>>("DiffuseMap", std::move(texture));
    // Every model is skinned here: the graph follows it in world space.
    graph.Set<Engine::Vector3>("Mesh Transform_position", transform.Position());
    graph.Set<Engine::Vector3>("Mesh Transform_angles", transform.EulerAngles());
    graph.Set<Engine::Vector3>("Mesh Transform_scale", {1.0f, 1.0f, 1.0f});
    // The configured rate counts per unit of footprint: 1000 with an area of 0.25 gives 250.
    // Rounding down means a product below 1 gives a rate of 0.
    graph.Set<std::int32_t>("ParticleRate",
                            static_cast<std::int32_t>(std::floor(static_cast<float>(m_particleRate) * horizontalArea)));
    graph.Set<float>("ParticleSize", m_particleSize);
    graph.Set<Engine::Vector3>("Force", m_force);
    graph.Set<float>("LifetimeMin", m_lifeTime.x);
    graph.Set<float>("LifetimeMax", m_lifeTime.y);
    graph.Set<float>("Mask Height", m_maskHeight);
    return &graph;
}

void DisintegrateEffectBase::PlayVFXs() {
    for (auto& graph : m_visualEffects) {
        if (auto* g = graph.Get()) {
            g->GetNode().SetActive(true);
            g->Play();
        }
    }
}

// Progress is not clamped here. The renderers receive it as it is, the graphs as a point between
// top and bottom: with top 2, bottom 0 and progress 0.5, the shader threshold is 0.5 and the
// graph's mask height is 1. One block serves all renderers, so they share the same height range.
void DisintegrateEffectBase::SetProgress(float progress) {
    static const int rangeId = Engine::Shader::PropertyToID("_MaskHeightRange");
    static const int thresholdId = Engine::Shader::PropertyToID("_MaskThreshold");
    static const int backFaceId = Engine::Shader::PropertyToID("_BackFaceColor");
    const float top = Top(), bottom = Bottom();
    m_materialPropertyBlock.SetVector(rangeId, {top, bottom, 0.0f, 0.2f});
    m_materialPropertyBlock.SetFloat(thresholdId, progress);
    if (m_overrideBackFaceColor) m_materialPropertyBlock.SetColor(backFaceId, m_backFaceColor);
    for (std::size_t i = 0; i < m_targetModelInfos.size(); ++i) {
        // After Stop the graph list is empty while the targets remain, so the index is checked;
        // the renderers can still be updated then.
        if (i < m_visualEffects.size())
            if (auto* graph = m_visualEffects[i].Get()) graph->Set<float>("Mask Threshold", top + (bottom - top) * progress);
        if (auto* renderer = m_targetModelInfos[i].Renderer.Get()) renderer->SetPropertyBlock(m_materialPropertyBlock);
    }
}

void DisintegrateEffectBase::Stop() {
    for (auto& graph : m_visualEffects)
        if (auto* g = graph.Get()) Engine::Destroy(g->GetNode());
    m_visualEffects.clear();
    m_hasVisualEffects = false;
}

namespace {

template <class T>
void SetIfExposed(Engine::ParticleGraph& graph, const std::string& name, const T& value) {
    // The name must be exposed under the very type the value holds; otherwise the graph is left
    // alone.
    if (graph.Has<T>(name)) graph.Set<T>(name, value);
}

}  // namespace

void DisintegrateEffectBase::SetParameter(const std::string& nameID, const Value& value) {
    // Stored before any graph is tried, so Parameter returns the value even if no graph exposes
    // the name or none exists.
    m_parameters.insert_or_assign(nameID, value);
    for (auto& handle : m_visualEffects) {
        auto* graph = handle.Get();
        if (!graph) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::shared_ptr<Engine::GraphicsBuffer>> ||
                              std::is_same_v<T, std::shared_ptr<const Engine::Mesh>> ||
                              std::is_same_v<T, std::shared_ptr<Engine::Texture>>) {
                    // Leaves only the visitor, so the loop goes on to the next graph. The null
                    // reference has still been stored in the map.
                    if (!v) return;  // an absent reference changes nothing
                }
                SetIfExposed<T>(*graph, nameID, v);
            },
            value);
    }
}

// Stored as a Vector4 in the order r, g, b, a, so Parameter yields that type for a colour.
void DisintegrateEffectBase::SetParameter(const std::string& nameID, Engine::Color color) {
    SetParameter(nameID, Value(Engine::Vector4{color.r, color.g, color.b, color.a}));
}

// Null when nothing is stored under the name. The pointer leads into the map, so a later
// SetParameter for that name changes the value it shows.
const DisintegrateEffectBase::Value* DisintegrateEffectBase::Parameter(const std::string& nameID) const {
    auto it = m_parameters.find(nameID);
    return it == m_parameters.end() ? nullptr : &it->second;
}

void DisintegrateEffectBase::ResetMeshes() {
    for (auto& info : m_targetModelInfos) {
        auto* renderer = info.Renderer.Get();
        if (!renderer) continue;
        auto materials = renderer->Materials();
        for (std::size_t m = 0; m < materials.size(); ++m) {
            auto& material = materials[m];
            if (!material) continue;
            // The size check covers a target that was never prepared, whose list is empty, and
            // materials added since the modes were recorded.
            if (material->HasInt(CullId()) && m < info.CullModes.size()) material->SetInt(CullId(), info.CullModes[m]);
            material->DisableKeyword(k_maskKeyword);
        }
    }
}

void DisintegrateEffect::Play() {
    Setup();
    m_currentTime = 0.0f;
    // Needs the height as it stands after Setup. The duration is seconds per unit of height: 2
    // with a height of 1.5 gives 3 seconds.
    m_totalDuration = m_duration * (Top() - Bottom());
}

void DisintegrateEffect::Update() {
    if (!IsPlaying()) return;
    m_currentTime += Engine::Time::DeltaTime();
    // The end is tested first, so the last frame stops without another progress write. With a
    // duration of 2, a height of 1.5 and a stop delay of 1, progress is 0.5 after 1 second,
    // reaches the full height at 3 and runs on past it until the stop after 4. A duration of 0
    // writes no progress and only waits out the delay.
    if (m_currentTime > m_totalDuration + m_stopDelay) {
        Stop();
    } else if (m_duration > 0.0f) {
        // The sweep's height from the top: the flat shader reads a height, as for the progress-driven one.
        SetProgress(m_currentTime / m_duration);
    }
}

// The height is captured by value, so one play keeps the range measured at its start. Progress is
// a fraction here, scaled to a height: 0.5 of 1.5 gives 0.75. The former subscription is dropped
// first, so that a repeated Play leaves a single watcher.
void DisintegrateEffectForProgressControl::Play() {
    Setup();
    const float height = Top() - Bottom();
    m_disposable.Dispose();
    m_disposable = Engine::Rx::ObserveEveryValueChanged([this] { return Progress; }, *this)
                       .Subscribe([this, height](float v) { SetProgress(std::clamp(v, 0.0f, 1.0f) * height); });
}

void DisintegrateEffectForProgressControl::Stop() {
    DisintegrateEffectBase::Stop();
    // True only for zero or less, when the model is whole again and its materials can be restored.
    // At a positive Progress the mask stays, so a dissolved model does not reappear when the
    // effect stops.
    if (Progress < std::numeric_limits<float>::denorm_min()) ResetMeshes();
    m_disposable.Dispose();
}

}  // namespace Zelt::App::Battle::Effects
