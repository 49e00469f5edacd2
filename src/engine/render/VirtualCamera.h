#pragma once
// VirtualCamera: a camera placement that a CameraBrain can show. Each LateUpdate it works out its pose
// from its targets and writes it onto its own node, so a camera without a follow target stays where its
// transform is (and can be moved or shaken like any node):
//   body  - with a Follow target and a ThirdPersonFollow on the node: behind the target along the target's
//           back direction at CameraDistance, moved by ShoulderOffset in the target's axes, turned as the
//           target is; with a Follow target only: the target's position plus FollowOffset (world), the
//           rotation kept; without a Follow target: its own transform.
//   aim   - with a LookAt target: turned to face the target's position plus the Composer's
//           TrackedObjectOffset (in the target's axes), up as near WorldUp as possible.
//   group - when the LookAt (else the Follow) target's node holds a non-empty TargetGroup, the orthographic
//           size fits the group: the largest member extent (distance from the group's centre across the
//           view plus the member's radius) over GroupFramingSize, the width measured against the screen's
//           aspect.
// Damping is recorded only: the pose follows its targets exactly, every frame.

#include <cstdint>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

// LateUpdate order of the camera components: after ordinary components, constraints first, then the
// target groups they may move, then the virtual cameras that frame them, then the brains that show them.
namespace CameraExecutionOrder {
inline constexpr int kConstraint = 10000;
inline constexpr int kTargetGroup = 10100;
inline constexpr int kVirtualCamera = 10200;
inline constexpr int kBrain = 10300;
}  // namespace CameraExecutionOrder

struct LensSettings {
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees; recorded
    bool operator==(const LensSettings&) const = default;
};

// What a virtual camera (or a blend of them) shows.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    LensSettings lens;
    bool operator==(const CameraState&) const = default;

    // Position and lens linearly, rotation spherically; t is clamped to [0, 1].
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

class VirtualCamera : public Component {
public:
    VirtualCamera() = default;
    VirtualCamera(const VirtualCamera& other);
    ~VirtualCamera() override;

    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }

    Transform* Follow() const { return m_follow.Get(); }
    void SetFollow(Transform* target) { m_follow = Handle<Transform>(target); }
    Transform* LookAt() const { return m_lookAt.Get(); }
    void SetLookAt(Transform* target) { m_lookAt = Handle<Transform>(target); }

    const LensSettings& Lens() const { return m_lens; }
    // Orthographic size not positive: ArgumentOutOfRangeError.
    void SetLens(const LensSettings& lens);

    // Used with a Follow target and no ThirdPersonFollow.
    Vector3 FollowOffset() const { return m_followOffset; }
    void SetFollowOffset(Vector3 offset) { m_followOffset = offset; }
    Vector3 WorldUp() const { return m_worldUp; }
    void SetWorldUp(Vector3 up) { m_worldUp = up; }
    // The share of the view height a framed target group fills, in (0, 1] (else ArgumentOutOfRangeError).
    float GroupFramingSize() const { return m_groupFramingSize; }
    void SetGroupFramingSize(float share);

    // The pose worked out by the last UpdateState (its transform and lens before the first).
    CameraState State() const;
    // Works the pose out from the targets now and writes it onto the node. The brain calls it for the
    // cameras it shows, so a camera made this frame is placed before its first LateUpdate.
    void UpdateState();

    // Shown by an enabled brain now.
    bool IsLive() const;
    // Rises each time a camera is enabled; the brain breaks priority ties by it (latest first).
    std::uint64_t ActivationSequence() const { return m_activationSequence; }

    int ExecutionOrder() const override { return CameraExecutionOrder::kVirtualCamera; }

    // The enabled virtual cameras of active nodes, in the order they were enabled.
    static std::vector<VirtualCamera*> AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { UpdateState(); }
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    int m_priority = 10;
    Handle<Transform> m_follow;
    Handle<Transform> m_lookAt;
    LensSettings m_lens;
    Vector3 m_followOffset{0.0f, 0.0f, -10.0f};
    Vector3 m_worldUp = Vector3::Up();
    float m_groupFramingSize = 0.8f;
    std::uint64_t m_activationSequence = 0;
    bool m_hasState = false;
    CameraState m_state;
};

// Body of a virtual camera: stands behind its Follow target.
class ThirdPersonFollow : public Component {
public:
    float CameraDistance() const { return m_cameraDistance; }
    void SetCameraDistance(float distance) { m_cameraDistance = distance; }
    Vector3 ShoulderOffset() const { return m_shoulderOffset; }
    void SetShoulderOffset(Vector3 offset) { m_shoulderOffset = offset; }
    // Recorded only.
    Vector3 Damping() const { return m_damping; }
    void SetDamping(Vector3 damping) { m_damping = damping; }

private:
    float m_cameraDistance = 2.0f;
    Vector3 m_shoulderOffset;
    Vector3 m_damping;
};

// Aim of a virtual camera: where on its LookAt target it looks.
class Composer : public Component {
public:
    Vector3 TrackedObjectOffset() const { return m_trackedObjectOffset; }
    void SetTrackedObjectOffset(Vector3 offset) { m_trackedObjectOffset = offset; }

private:
    Vector3 m_trackedObjectOffset;
};

}  // namespace Zelt::Engine
