/*
 * Aims the node at the given point, writing the world rotation at full weight and a blended local
 * rotation below it.
 */
#include "engine/render/LookAtConstraint.h"

namespace Zelt::Engine {

void LookAtConstraint::Apply(Vector3 meanPosition) {
    Transform& transform = GetTransform();
    const Vector3 forward = meanPosition - transform.Position();
    // Written as a negation so that a NaN length returns too, not only zero.
    if (!(forward.SqrMagnitude() > 0.0f)) return;
    const Quaternion target = Quaternion::LookRotation(forward, m_worldUp) * Quaternion::Euler(m_rotationOffset);
    if (Weight() >= 1.0f) {
        transform.SetRotation(target);
        return;
    }
    const Transform* parent = transform.Parent();
    // The rest rotation is local, so the parent's rotation is taken out before both are blended.
    const Quaternion local = parent ? Quaternion::Inverse(parent->Rotation()) * target : target;
    transform.SetLocalRotation(Quaternion::Slerp(Quaternion::Euler(m_rotationAtRest), local, Weight()));
}

}  // namespace Zelt::Engine
