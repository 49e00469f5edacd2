/*
 * Computes the weighted centre of a set of targets, and a sphere and a box that enclose them. All
 * of these walk the list through ForEachCounted, so a destroyed target or a zero weight is left
 * out of each alike. Weight shifts only the centre; the extents depend on positions and radii.
 */
#include "engine/render/TargetGroup.h"

#include <algorithm>

#include "engine/runtime/Errors.h"
#include "engine/scene/HandleRemapper.h"

namespace Zelt::Engine {

template <class Fn>
void TargetGroup::ForEachCounted(Fn fn) const {
    for (const auto& member : m_members) {
        const Transform* target = member.target.Get();
        if (target && member.weight > 0.0f) fn(*target, member);
    }
}

void TargetGroup::AddMember(Transform& target, float weight, float radius) {
    // Written as a negated test so that NaN is rejected too.
    if (!(weight >= 0.0f)) throw ArgumentOutOfRangeError("A target group member's weight cannot be negative.");
    if (!(radius >= 0.0f)) throw ArgumentOutOfRangeError("A target group member's radius cannot be negative.");
    // The new weight and radius are dropped; to change them, remove the member first.
    if (FindMember(target) >= 0) return;
    m_members.push_back({Handle<Transform>(&target), weight, radius});
}

bool TargetGroup::RemoveMember(const Transform& target) {
    const int index = FindMember(target);
    if (index < 0) return false;
    m_members.erase(m_members.begin() + index);
    return true;
}

int TargetGroup::FindMember(const Transform& target) const {
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i].target.Get() == &target) return static_cast<int>(i);
    }
    return -1;
}

bool TargetGroup::IsEmpty() const {
    bool empty = true;
    ForEachCounted([&](const Transform&, const TargetGroupMember&) { empty = false; });
    return empty;
}

Vector3 TargetGroup::Centre() const {
    Vector3 sum;
    float weights = 0.0f;
    ForEachCounted([&](const Transform& target, const TargetGroupMember& member) {
        sum += target.Position() * member.weight;
        weights += member.weight;
    });
    // Weight 1 at x = 0 and weight 3 at x = 4 give 12 / 4 = 3. The test also keeps an empty group
    // from dividing by zero.
    return weights > 0.0f ? sum / weights : GetTransform().Position();
}

BoundingSphere TargetGroup::Sphere() const {
    const Vector3 centre = Centre();
    float radius = 0.0f;
    ForEachCounted([&](const Transform& target, const TargetGroupMember& member) {
        // With the centre at x = 3, a member at 0 of radius 1 needs 4 and one at 4 of radius 0
        // needs 1, so the radius is 4.
        radius = std::max(radius, Vector3::Distance(target.Position(), centre) + member.radius);
    });
    return {centre, radius};
}

Bounds TargetGroup::BoundingBox() const {
    bool first = true;
    Bounds box(GetTransform().Position(), Vector3::Zero());
    ForEachCounted([&](const Transform& target, const TargetGroupMember& member) {
        const Vector3 reach(member.radius, member.radius, member.radius);
        const Vector3 p = target.Position();
        // The first member replaces the starting box; encapsulating it instead would always pull
        // the node's own position into the result.
        if (first) {
            box.SetMinMax(p - reach, p + reach);
            first = false;
        } else {
            // Bounds takes a centre and a full size, hence twice the reach.
            box.Encapsulate(Bounds(p, reach * 2.0f));
        }
    });
    return box;
}

void TargetGroup::UpdatePosition() {
    if (!IsEmpty()) GetTransform().SetPosition(Centre());
}

void TargetGroup::RemapHandles(const HandleRemapper& remapper) {
    // Walks the list itself rather than ForEachCounted, so members of weight 0 are remapped as
    // well.
    for (auto& member : m_members) remapper.Remap(member.target);
}

}  // namespace Zelt::Engine
