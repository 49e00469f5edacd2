#pragma once
// Constraints: components that place their node from weighted source transforms each LateUpdate, before
// target groups, virtual cameras and brains. While ConstraintActive is false, or while no source is
// usable (destroyed, or of weight 0), the node is left alone. Weight mixes from the at-rest value (local)
// at 0 to the constrained value at 1. Locked is recorded: offsets are never taken from the scene.

#include <vector>

#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

struct ConstraintSource {
    Handle<Transform> sourceTransform;
    float weight = 1.0f;
};

class Constraint : public Component {
public:
    bool ConstraintActive() const { return m_active; }
    void SetConstraintActive(bool active) { m_active = active; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // Clamped to [0, 1].
    float Weight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = Math::Clamp01(weight); }

    // A source of negative weight: ArgumentOutOfRangeError; an index out of range: the same.
    int SourceCount() const { return static_cast<int>(m_sources.size()); }
    const std::vector<ConstraintSource>& Sources() const { return m_sources; }
    const ConstraintSource& GetSource(int index) const;
    // The new source's index.
    int AddSource(const ConstraintSource& source);
    void SetSource(int index, const ConstraintSource& source);
    void RemoveSource(int index);
    void SetSources(std::vector<ConstraintSource> sources);

    // Places the node now (LateUpdate calls it); nothing while inactive or without a usable source.
    void Evaluate();

    int ExecutionOrder() const override { return CameraExecutionOrder::kConstraint; }

protected:
    Constraint() = default;
    Constraint(const Constraint& other) = default;

    // Called with the weighted mean of the usable sources' positions.
    virtual void Apply(Vector3 meanPosition) = 0;

    void LateUpdate() override { Evaluate(); }
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    static void Check(const ConstraintSource& source);
    void CheckIndex(int index) const;

    std::vector<ConstraintSource> m_sources;
    float m_weight = 1.0f;
    bool m_active = true;
    bool m_locked = false;
};

// Moves its node to the weighted mean of its sources' positions plus TranslationOffset (world units).
class PositionConstraint : public Constraint {
public:
    Vector3 TranslationOffset() const { return m_translationOffset; }
    void SetTranslationOffset(Vector3 offset) { m_translationOffset = offset; }
    // The local position at weight 0.
    Vector3 TranslationAtRest() const { return m_translationAtRest; }
    void SetTranslationAtRest(Vector3 position) { m_translationAtRest = position; }

protected:
    void Apply(Vector3 meanPosition) override;

private:
    Vector3 m_translationOffset;
    Vector3 m_translationAtRest;
};

}  // namespace Zelt::Engine
