#pragma once
// LookAtConstraint: turns its node so that its forward (+z) faces the weighted mean of its sources' positions,
// up as near WorldUp as possible, then by RotationOffset (Euler degrees, in the node's own axes). A source
// on the node's own position gives no direction: the node is left alone.

#include "engine/render/Constraint.h"

namespace Zelt::Engine {

class LookAtConstraint : public Constraint {
public:
    Vector3 RotationOffset() const { return m_rotationOffset; }
    void SetRotationOffset(Vector3 degrees) { m_rotationOffset = degrees; }
    // The local rotation (Euler degrees) at weight 0.
    Vector3 RotationAtRest() const { return m_rotationAtRest; }
    void SetRotationAtRest(Vector3 degrees) { m_rotationAtRest = degrees; }
    Vector3 WorldUp() const { return m_worldUp; }
    void SetWorldUp(Vector3 up) { m_worldUp = up; }

protected:
    void Apply(Vector3 meanPosition) override;

private:
    Vector3 m_rotationOffset;
    Vector3 m_rotationAtRest;
    Vector3 m_worldUp = Vector3::Up();
};

}  // namespace Zelt::Engine
