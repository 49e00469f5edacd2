#include "battle_view/direction/FlatCameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::Direction {

namespace {

Engine::VirtualCamera& MakeCamera(const char* name, Engine::SceneNode& parent, int priority, float size, bool active) {
    auto& node = Engine::SceneNode::Create(name, &parent);
    auto& camera = node.AddComponent<Engine::VirtualCamera>();
    camera.SetPriority(priority);
    Engine::LensSettings lens;
    lens.orthographicSize = size;
    camera.SetLens(lens);
    node.SetActive(active);
    return camera;
}

}  // namespace

FlatCameraRig& FlatCameraRig::Build(Engine::SceneNode& parent, Engine::SceneNode& field) {
    auto& rigNode = Engine::SceneNode::Create("BattleCameraRig", &parent);
    auto& rig = rigNode.AddComponent<FlatCameraRig>();
    auto& brainNode = Engine::SceneNode::Create("BattleCameraBrain", &rigNode);
    auto& brain = brainNode.AddComponent<Engine::CameraBrain>();
    // A change of shot eases over a third of a second: quick enough for the battle's short shots.
    brain.SetDefaultBlend({Engine::CameraBlendStyle::EaseInOut, 0.3f});
    auto& space = Engine::SceneNode::Create("BattleCameras", &field);
    auto& groupNode = Engine::SceneNode::Create("VircamTargetsGroup", &space);
    auto& group = groupNode.AddComponent<Engine::TargetGroup>();
    auto& wide = MakeCamera("Vcam_Wide", space, 10, k_homeSize, true);
    // The shots that only timelines show stay switched off: the brain places a timeline's shot on a
    // switched-off camera itself, and otherwise they would work out their framing every frame for nobody.
    auto& target = MakeCamera("Vcam_Target", space, 0, k_homeSize * 0.8f, false);
    target.SetFollow(&groupNode.GetTransform());
    auto& focus = MakeCamera("Vcam_Focus", space, 20, k_focusSize, false);
    auto& statusEnemy = MakeCamera("Vcam_StatusEnemy", space, 20, k_homeSize * 0.8f, false);
    auto& statusPartner = MakeCamera("Vcam_StatusPartner", space, 20, k_homeSize * 0.8f, false);
    auto& groupsNode = Engine::SceneNode::Create("VircamTargetGroups", &space);
    auto& groups = groupsNode.AddComponent<VircamTargetGroupManagedView>();
    auto& priorityNode = Engine::SceneNode::Create("VircamPriorityEnemyGroup", &groupsNode);
    auto& priority = priorityNode.AddComponent<Engine::TargetGroup>();
    priorityNode.AddComponent<VircamTargetGroupAlivePriorityEnemyApplyView>().SetTargetGroup(&priority);
    groups.SetupView();
    // The enemy shot follows a point that rides with the group in the field's own units; following
    // that point and not the group itself, the shot keeps its own size instead of fitting the figure.
    auto& anchor = Engine::SceneNode::Create("VircamPriorityEnemyAnchor", &priorityNode);
    anchor.GetTransform().SetLocalPosition({k_enemyShotOffsetX, -k_figureRadius, 0.0f});
    auto& enemy = MakeCamera("Vcam_Enemy", space, 0, k_homeSize / k_enemyShotZoom, false);
    enemy.SetFollow(&anchor.GetTransform());
    enemy.SetFollowOffset({0.0f, 0.0f, enemy.FollowOffset().z});
    rig.m_parts = Parts{&brain, &wide, &target, &focus, &statusEnemy, &statusPartner, &group, &enemy, &priority, &groups};
    rig.m_field = Engine::Handle<Engine::SceneNode>(&field);
    rig.m_brain = Engine::Handle<Engine::CameraBrain>(&brain);
    return rig;
}

bool FlatCameraRig::PushesInPlace(const Engine::VirtualCamera* camera) const {
    // The wide shot counts among them: its point is the field's centre, where centring and pushing in
    // place agree, and so an ease between it and a pushed-in shot stays a push in place throughout.
    return camera && (camera == m_parts.wide || camera == m_parts.focus || camera == m_parts.enemy || camera == m_parts.statusEnemy ||
                      camera == m_parts.statusPartner || camera == m_parts.target);
}

float FlatCameraRig::InPlaceWeight(const Engine::CameraBrain& brain) {
    float weight = 0.0f;
    if (const Engine::CameraBlend* blend = brain.ActiveBlend()) {
        // A new blend leaves the pose shown the frame before, whatever share of focus it had.
        if (blend->From() != m_blendFrom.Get() || blend->To() != m_blendTo.Get() || blend->TimeInBlend() < m_blendTime) {
            m_blendStartWeight = m_focusWeight;
            m_blendFrom = Engine::Handle<Engine::VirtualCamera>(blend->From());
            m_blendTo = Engine::Handle<Engine::VirtualCamera>(blend->To());
        }
        m_blendTime = blend->TimeInBlend();
        const float target = PushesInPlace(blend->To()) ? 1.0f : 0.0f;
        weight = m_blendStartWeight + (target - m_blendStartWeight) * blend->BlendWeight();
    } else {
        m_blendFrom = Engine::Handle<Engine::VirtualCamera>();
        m_blendTo = Engine::Handle<Engine::VirtualCamera>();
        m_blendTime = 0.0f;
        weight = PushesInPlace(brain.ActiveVirtualCamera()) ? 1.0f : 0.0f;
    }
    m_focusWeight = weight;
    return weight;
}

bool FlatCameraRig::CombatantExtent(const Engine::Transform& field, float& left, float& right) const {
    auto* groups = m_parts.groups;
    if (!groups) return false;
    bool any = false;
    for (const auto& entry : groups->Views()) {
        auto* target = entry.target.Get();
        if (!target) continue;
        const float x = field.InverseTransformPoint(target->GetTransform().Position()).x;
        left = any ? std::min(left, x - k_figureRadius) : x - k_figureRadius;
        right = any ? std::max(right, x + k_figureRadius) : x + k_figureRadius;
        any = true;
    }
    return any;
}

Engine::Vector3 FlatCameraRig::Pan() const {
    auto* field = m_field.Get();
    return field ? field->GetTransform().LocalPosition() : Engine::Vector3{};
}

float FlatCameraRig::Zoom() const {
    auto* field = m_field.Get();
    return field ? field->GetTransform().LocalScale().x : 1.0f;
}

void FlatCameraRig::LateUpdate() {
    auto* field = m_field.Get();
    auto* brain = m_brain.Get();
    if (!field || !brain) return;
    const Engine::CameraState& shown = brain->OutputState();
    auto& transform = field->GetTransform();
    const Engine::Vector3 pan = transform.LocalPosition();
    // The shown point in the field's own space, from the field's pose of this frame.
    const Engine::Vector3 point = transform.InverseTransformPoint(shown.position);
    const float size = shown.lens.orthographicSize > 1.0f ? shown.lens.orthographicSize : k_homeSize;
    const float next = std::clamp(k_homeSize / size, k_minZoom, k_maxZoom);
    // Centred, the point would sit at the screen's centre; the share of the shots that push in where
    // they stand keeps it where the unzoomed field has it (the wide shot's point is the field's centre,
    // where both agree).
    const float kept = InPlaceWeight(*brain);
    // Pushed in where it stands, the pose keeps every combatant's box between the limits: the shot
    // pushes in less rather than move its point, which stays over its panel.
    float zoomInPlace = next;
    float left = 0.0f;
    float right = 0.0f;
    if (kept > 0.0f && next > 1.0f && CombatantExtent(transform, left, right)) {
        if (point.x > left) zoomInPlace = std::min(zoomInPlace, (point.x - k_inPlaceLeftLimit) / (point.x - left));
        if (right > point.x) zoomInPlace = std::min(zoomInPlace, (k_inPlaceRightLimit - point.x) / (right - point.x));
        zoomInPlace = std::max(zoomInPlace, 1.0f);
    }
    const float panInPlaceX = point.x * (1.0f - zoomInPlace);
    const float zoom = next + kept * (zoomInPlace - next);
    const Engine::Vector3 nextPan{(1.0f - kept) * -point.x * zoom + kept * panInPlaceX,
                                  -point.y * zoom + kept * point.y, pan.z};
    // Written only when it moves: every write lays the field out again.
    if (zoom != transform.LocalScale().x) transform.SetLocalScale({zoom, zoom, 1.0f});
    if (std::abs(nextPan.x - pan.x) > 0.01f || std::abs(nextPan.y - pan.y) > 0.01f) transform.SetLocalPosition(nextPan);
}

}  // namespace Zelt::App::Battle::Direction
