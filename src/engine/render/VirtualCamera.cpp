/*
 * Works out where each virtual camera stands, where it looks and how much it shows. UpdateState
 * combines the follow target, the look-at target and an optional target group into one pose,
 * stores it for State and writes the driven parts back to the node's transform. Enabling and
 * disabling maintain a shared list of cameras, and a shared counter stamps each activation. IsLive
 * asks the enabled brains instead of keeping a flag here.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CameraBrain.h"
#include "engine/render/Screen.h"
#include "engine/render/TargetGroup.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {
namespace {

// Holds plain pointers that it does not own. OnDisable and the destructor both erase the camera,
// so no entry outlives it.
std::vector<VirtualCamera*>& EnabledCameras() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

std::uint64_t& ActivationCounter() {
    static std::uint64_t counter = 0;
    return counter;
}

TargetGroup* GroupOf(Transform* target) {
    return target ? target->GetNode().GetComponent<TargetGroup>() : nullptr;
}

// Half the view height that keeps every counted member of the group inside a view turned by rotation
// and centred on the group; 0 when the members are points on the centre.
float FittingHalfHeight(const TargetGroup& group, const Quaternion& rotation, float framingSize) {
    const Vector3 centre = group.Centre();
    const Quaternion toView = Quaternion::Inverse(rotation);
    // A screen without height would divide by zero, so the view counts as square then.
    const float aspect = Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 1.0f;
    float halfHeight = 0.0f;
    for (const auto& member : group.Members()) {
        const Transform* target = member.target.Get();
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!target || !(member.weight > 0.0f)) continue;
        // In view axes x runs across the screen and y up it; the depth in z plays no part in the
        // fit.
        const Vector3 local = toView * (target->Position() - centre);
        halfHeight = std::max(halfHeight, std::fabs(local.y) + member.radius);
        // Dividing by the aspect turns a width into the height it needs. At 16:9, a member 6
        // across and 3 up with radius 1 needs max(4, 7 / 1.78) = 4, and a framing size of 0.8
        // makes that 5.
        halfHeight = std::max(halfHeight, (std::fabs(local.x) + member.radius) / aspect);
    }
    return halfHeight / framingSize;
}

}  // namespace

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Math::Clamp01(t);
    CameraState s;
    s.position = Vector3::Lerp(a.position, b.position, t);
    s.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    s.lens.orthographicSize = Math::Lerp(a.lens.orthographicSize, b.lens.orthographicSize, t);
    s.lens.fieldOfView = Math::Lerp(a.lens.fieldOfView, b.lens.fieldOfView, t);
    return s;
}

// Activation number and computed state are not copied: until its own first update the copy reports
// its transform and lens.
VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : Component(other),
      m_priority(other.m_priority),
      m_follow(other.m_follow),
      m_lookAt(other.m_lookAt),
      m_lens(other.m_lens),
      m_followOffset(other.m_followOffset),
      m_worldUp(other.m_worldUp),
      m_groupFramingSize(other.m_groupFramingSize) {}

VirtualCamera::~VirtualCamera() { std::erase(EnabledCameras(), this); }

void VirtualCamera::RemapHandles(const HandleRemapper& remapper) {
    remapper.Remap(m_follow);
    remapper.Remap(m_lookAt);
}

void VirtualCamera::OnEnable() {
    // Taken on every enable, so switching a camera off and on makes it the latest again.
    m_activationSequence = ++ActivationCounter();
    auto& cameras = EnabledCameras();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(EnabledCameras(), this); }

// Returns a copy of the list, so cameras may be enabled or disabled while a caller walks it.
std::vector<VirtualCamera*> VirtualCamera::AllEnabled() { return EnabledCameras(); }

void VirtualCamera::SetLens(const LensSettings& lens) {
    // The negated test refuses NaN as well.
    if (!(lens.orthographicSize > 0.0f)) throw ArgumentOutOfRangeError("The orthographic size must be positive.");
    m_lens = lens;
}

void VirtualCamera::SetGroupFramingSize(float share) {
    if (!(share > 0.0f && share <= 1.0f)) {
        throw ArgumentOutOfRangeError("The group framing size must be in (0, 1].");
    }
    m_groupFramingSize = share;
}

CameraState VirtualCamera::State() const {
    if (m_hasState) return m_state;
    return {GetTransform().Position(), GetTransform().Rotation(), m_lens};
}

// The order matters: the aim is taken from the position the body step has just set, and the group
// is measured in the rotation the aim step leaves.
void VirtualCamera::UpdateState() {
    Transform& self = GetTransform();
    Vector3 position = self.Position();
    Quaternion rotation = self.Rotation();

    if (Transform* follow = m_follow.Get()) {
        if (const auto* body = GetNode().GetComponent<ThirdPersonFollow>()) {
            const Quaternion rig = follow->Rotation();
            position = follow->Position() +
                       rig * (body->ShoulderOffset() + Vector3(0.0f, 0.0f, -body->CameraDistance()));
            rotation = rig;
        } else {
            position = follow->Position() + m_followOffset;
        }
    }
    if (Transform* lookAt = m_lookAt.Get()) {
        Vector3 aim = lookAt->Position();
        if (const auto* composer = GetNode().GetComponent<Composer>()) {
            aim += lookAt->Rotation() * composer->TrackedObjectOffset();
        }
        const Vector3 forward = aim - position;
        // With the aim point exactly on the camera there is no direction to face, so the rotation
        // so far stays.
        if (forward.SqrMagnitude() > 0.0f) rotation = Quaternion::LookRotation(forward, m_worldUp);
    }

    LensSettings lens = m_lens;
    TargetGroup* group = GroupOf(m_lookAt.Get());
    if (!group || group->IsEmpty()) group = GroupOf(m_follow.Get());
    if (group && !group->IsEmpty()) {
        const float fit = FittingHalfHeight(*group, rotation, m_groupFramingSize);
        // A fit of 0 (point members on the centre, or none counted) keeps the lens's own size.
        if (fit > 0.0f) lens.orthographicSize = fit;
    }

    // Only what a target drives is written back, so a camera with just a look-at target can still
    // be moved by hand.
    if (m_follow) self.SetPosition(position);
    if (m_follow || m_lookAt) self.SetRotation(rotation);
    m_state = {position, rotation, lens};
    m_hasState = true;
}

bool VirtualCamera::IsLive() const {
    for (CameraBrain* brain : CameraBrain::AllEnabled()) {
        if (brain->ActiveVirtualCamera() == this) return true;
    }
    return false;
}

}  // namespace Zelt::Engine
