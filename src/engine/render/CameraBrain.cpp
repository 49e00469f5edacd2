/*
 * Chooses one virtual camera pose per update and writes it to the brain's node and Camera.
 * UpdateBrain first asks LiveShots for timeline shots and mixes them; without any it takes
 * PriorityChoice and, when that differs from m_current, starts or replaces a blend. m_output holds
 * the pose last shown and is the starting point of the next blend, while m_outputIsCurrent tells
 * whether that pose belonged to one camera alone. Overrides set before UpdateBrain runs take
 * effect in that same update.
 */
#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {
namespace {

// Frame deltas are floats summed in double; a blend counts as over within this of its time.
constexpr double kBlendEndTolerance = 1e-6;

// Function-local static, built on first use. It holds raw pointers, so both OnDisable and the
// destructor take the brain out.
std::vector<CameraBrain*>& EnabledBrains() {
    static std::vector<CameraBrain*> brains;
    return brains;
}

}  // namespace

// --- CameraBlend ---

float CameraBlend::BlendWeight() const {
    // EaseInOut is slow at both ends: a quarter of the way through, t = 0.25 gives 0.0625 * 2.5,
    // about 0.16. The early return also keeps a zero blend time out of the division below.
    if (m_definition.style == CameraBlendStyle::Cut || IsComplete()) return 1.0f;
    const float t = Math::Clamp01(static_cast<float>(m_time / m_definition.time));
    if (m_definition.style == CameraBlendStyle::EaseInOut) return t * t * (3.0f - 2.0f * t);
    return t;
}

bool CameraBlend::IsComplete() const {
    return m_definition.style == CameraBlendStyle::Cut || m_time + kBlendEndTolerance >= m_definition.time;
}

// --- CameraBrain ---

CameraBrain::CameraBrain(const CameraBrain& other) : Component(other), m_defaultBlend(other.m_defaultBlend) {}

CameraBrain::~CameraBrain() { std::erase(EnabledBrains(), this); }

void CameraBrain::OnEnable() {
    auto& brains = EnabledBrains();
    if (std::find(brains.begin(), brains.end(), this) == brains.end()) brains.push_back(this);
}

void CameraBrain::OnDisable() { std::erase(EnabledBrains(), this); }

// Returns a copy, so a caller can enable or disable brains while looping over it.
std::vector<CameraBrain*> CameraBrain::AllEnabled() { return EnabledBrains(); }

void CameraBrain::SetDefaultBlend(const CameraBlendDefinition& blend) {
    // The negated form refuses NaN as well. A running blend holds its own copy of the definition
    // and is not affected by a new default.
    if (!(blend.time >= 0.0f)) throw ArgumentOutOfRangeError("A camera blend's time cannot be negative.");
    m_defaultBlend = blend;
}

void CameraBrain::SetOverride(const void* owner, std::vector<CameraShot> shots) {
    if (!owner) throw ArgumentError("A camera override needs an owner.");
    auto it = std::find_if(m_overrides.begin(), m_overrides.end(), [&](const Override& o) { return o.owner == owner; });
    // An owner that is already listed keeps its place, so refreshing its shots every frame does
    // not move it ahead of an owner that began later.
    if (it == m_overrides.end()) it = m_overrides.insert(m_overrides.end(), Override{owner, {}});
    it->shots.clear();
    for (const CameraShot& shot : shots) it->shots.push_back({Handle<VirtualCamera>(shot.camera), shot.weight});
}

void CameraBrain::ReleaseOverride(const void* owner) {
    std::erase_if(m_overrides, [&](const Override& o) { return o.owner == owner; });
}

bool CameraBrain::HasOverride() const { return !LiveShots().empty(); }

std::vector<CameraShot> CameraBrain::LiveShots() const {
    // Newest owner first. One whose shots are all dead or weightless is passed over, and an older
    // owner's shots then apply.
    for (auto it = m_overrides.rbegin(); it != m_overrides.rend(); ++it) {
        std::vector<CameraShot> live;
        for (const HeldShot& shot : it->shots) {
            if (VirtualCamera* camera = shot.camera.Get(); camera && shot.weight > 0.0f) {
                live.push_back({camera, shot.weight});
            }
        }
        if (!live.empty()) return live;
    }
    return {};
}

VirtualCamera* CameraBrain::PriorityChoice() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : VirtualCamera::AllEnabled()) {
        // Priority decides first; between equals the higher activation sequence wins, so the
        // result does not depend on the list's order.
        if (!best || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() && camera->ActivationSequence() > best->ActivationSequence())) {
            best = camera;
        }
    }
    return best;
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    const std::vector<CameraShot> shots = LiveShots();
    if (shots.empty()) return PriorityChoice();
    const CameraShot* heaviest = &shots.front();
    for (const CameraShot& shot : shots) {
        // Using >= lets the later of two equal shots win.
        if (shot.weight >= heaviest->weight) heaviest = &shot;
    }
    return heaviest->camera;
}

void CameraBrain::LateUpdate() { UpdateBrain(Time::DeltaTime()); }

void CameraBrain::Show(VirtualCamera* camera) {
    VirtualCamera* previous = m_current.Get();
    if (camera == previous) return;
    // m_current changes before the signal goes out, so a listener that causes another Show of the
    // same camera does not raise it again.
    m_current = Handle<VirtualCamera>(camera);
    m_liveChanged.Invoke(camera, previous);
}

void CameraBrain::UpdateBrain(float deltaTime) {
    const std::vector<CameraShot> shots = LiveShots();
    if (!shots.empty()) {
        // The timeline decides: its shots take over at once, mixed by their weights.
        m_blend.reset();
        float total = 0.0f;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            // A shot is placed even on a switched-off camera: the timeline names what it shows.
            VirtualCamera& camera = *shots[i].camera;
            camera.UpdateState();
            total += shots[i].weight;
            // A running weighted mean: each shot is blended in by its share of the total so far.
            // Weights 1, 1, 2 use factors 1/2 and then 2/4, leaving shares of 1/4, 1/4 and 1/2, so
            // the weights need not sum to 1.
            m_output = i == 0 ? camera.State() : CameraState::Lerp(m_output, camera.State(), shots[i].weight / total);
        }
        m_hasOutput = true;
        m_outputIsCurrent = shots.size() == 1;
        Show(ActiveVirtualCamera());
        Write();
        return;
    }

    VirtualCamera* live = PriorityChoice();
    if (!live) {
        // Nothing is written, so the node keeps its last pose. m_hasOutput stays set, and a camera
        // that appears later blends from that pose.
        m_blend.reset();
        m_outputIsCurrent = false;
        Show(nullptr);
        return;
    }
    live->UpdateState();
    VirtualCamera* previous = m_current.Get();
    if (live != previous) {
        // The first camera ever shown cuts in, as there is no earlier pose to blend from.
        const bool blends = m_hasOutput && m_defaultBlend.style != CameraBlendStyle::Cut && m_defaultBlend.time > 0.0f;
        if (blends) {
            CameraBlend blend;
            // From a camera that was shown on its own, keep following it; otherwise from the pose shown.
            if (previous && m_outputIsCurrent) blend.m_from = Handle<VirtualCamera>(previous);
            blend.m_fromState = m_output;
            blend.m_to = Handle<VirtualCamera>(live);
            blend.m_definition = m_defaultBlend;
            m_blend = blend;
        } else {
            m_blend.reset();
        }
        Show(live);
    } else if (m_blend) {
        // Time is added only in frames without a change, so a new blend is first shown at weight
        // 0.
        m_blend->m_time += deltaTime;
    }

    if (m_blend) {
        // If the outgoing camera is destroyed during the blend, the last m_fromState remains as a
        // fixed starting pose. If it is merely inactive, its last state is used without an update.
        if (VirtualCamera* from = m_blend->m_from.Get()) {
            if (from->IsActiveAndEnabled()) from->UpdateState();
            m_blend->m_fromState = from->State();
        }
        if (m_blend->IsComplete()) {
            m_blend.reset();
            m_output = live->State();
        } else {
            m_output = CameraState::Lerp(m_blend->m_fromState, live->State(), m_blend->BlendWeight());
        }
    } else {
        m_output = live->State();
    }
    m_hasOutput = true;
    m_outputIsCurrent = !m_blend;
    Write();
}

void CameraBrain::Write() {
    Transform& transform = GetTransform();
    transform.SetPosition(m_output.position);
    transform.SetRotation(m_output.rotation);
    if (Camera* camera = GetNode().GetComponent<Camera>()) {
        // A lens size of zero or less leaves the Camera's own size in place; SetOrthographicSize
        // would throw on it.
        if (m_output.lens.orthographicSize > 0.0f) camera->SetOrthographicSize(m_output.lens.orthographicSize);
    }
}

}  // namespace Zelt::Engine
