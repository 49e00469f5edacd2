#pragma once
// TargetGroup: weighted points with radii that cameras frame together. Each LateUpdate (before the
// virtual cameras) the group's node moves to the weighted centre of its members; members of weight 0 and
// destroyed ones count nowhere (they stay listed until removed). A virtual camera that follows or looks
// at the group's node pans with it and zooms to its bounds (VirtualCamera.h).

#include <vector>

#include "engine/runtime/Math.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

struct TargetGroupMember {
    Handle<Transform> target;
    float weight = 1.0f;
    float radius = 0.0f;
};

struct BoundingSphere {
    Vector3 position;
    float radius = 0.0f;
    bool operator==(const BoundingSphere&) const = default;
};

class TargetGroup : public Component {
public:
    // Appends the member; a transform already in the group keeps its entry. A negative weight or radius:
    // ArgumentOutOfRangeError.
    void AddMember(Transform& target, float weight, float radius);
    // False when the transform is not a member.
    bool RemoveMember(const Transform& target);
    // The member's index, or -1.
    int FindMember(const Transform& target) const;
    const std::vector<TargetGroupMember>& Members() const { return m_members; }
    // No living member of positive weight.
    bool IsEmpty() const;

    // Sum of weight × position over the sum of the weights; the node's position when empty.
    Vector3 Centre() const;
    // Around Centre(), reaching the far side of every member's sphere; radius 0 when empty.
    BoundingSphere Sphere() const;
    // The box around every member's sphere; a zero box at the node when empty.
    Bounds BoundingBox() const;

    // Moves the node to Centre() (nothing when empty); LateUpdate calls it.
    void UpdatePosition();

    int ExecutionOrder() const override { return CameraExecutionOrder::kTargetGroup; }

protected:
    void LateUpdate() override { UpdatePosition(); }
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    template <class Fn>
    void ForEachCounted(Fn fn) const;

    std::vector<TargetGroupMember> m_members;
};

}  // namespace Zelt::Engine
