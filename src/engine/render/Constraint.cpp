/*
 * Keeps a checked list of weighted sources and, on evaluation, hands the weighted mean of their
 * world positions to the subclass's Apply, which places the node.
 */
#include "engine/render/Constraint.h"

#include <string>

#include "engine/runtime/Errors.h"
#include "engine/scene/HandleRemapper.h"

namespace Zelt::Engine {

void Constraint::Check(const ConstraintSource& source) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(source.weight >= 0.0f)) throw ArgumentOutOfRangeError("A constraint source's weight cannot be negative.");
}

void Constraint::CheckIndex(int index) const {
    if (index < 0 || index >= SourceCount()) {
        throw ArgumentOutOfRangeError("The constraint has no source " + std::to_string(index) + ".");
    }
}

const ConstraintSource& Constraint::GetSource(int index) const {
    CheckIndex(index);
    return m_sources[static_cast<std::size_t>(index)];
}

int Constraint::AddSource(const ConstraintSource& source) {
    // Checked before the list changes, so a refused source leaves it as it was.
    Check(source);
    m_sources.push_back(source);
    return SourceCount() - 1;
}

void Constraint::SetSource(int index, const ConstraintSource& source) {
    CheckIndex(index);
    Check(source);
    m_sources[static_cast<std::size_t>(index)] = source;
}

void Constraint::RemoveSource(int index) {
    CheckIndex(index);
    m_sources.erase(m_sources.begin() + index);
}

void Constraint::SetSources(std::vector<ConstraintSource> sources) {
    // One bad entry refuses the whole list and keeps the old one.
    for (const auto& source : sources) Check(source);
    m_sources = std::move(sources);
}

void Constraint::Evaluate() {
    if (!m_active) return;
    Vector3 sum;
    float weights = 0.0f;
    for (const auto& source : m_sources) {
        const Transform* t = source.sourceTransform.Get();
        // Skipped sources add nothing to the divisor: x 0 and 4 with weights 1 and 3 give 12 / 4 =
        // 3.
        if (!t || !(source.weight > 0.0f)) continue;
        sum += t->Position() * source.weight;
        weights += source.weight;
    }
    if (weights > 0.0f) Apply(sum / weights);
}

void Constraint::RemapHandles(const HandleRemapper& remapper) {
    for (auto& source : m_sources) remapper.Remap(source.sourceTransform);
}

// --- PositionConstraint ---

void PositionConstraint::Apply(Vector3 meanPosition) {
    Transform& transform = GetTransform();
    const Vector3 target = meanPosition + m_translationOffset;
    if (Weight() >= 1.0f) {
        transform.SetPosition(target);
        return;
    }
    const Transform* parent = transform.Parent();
    // The at-rest value is local, so the target is brought into the parent's space before mixing.
    const Vector3 local = parent ? parent->InverseTransformPoint(target) : target;
    // At rest 0, target 10 and weight 0.25 give 2.5.
    transform.SetLocalPosition(Vector3::Lerp(m_translationAtRest, local, Weight()));
}

}  // namespace Zelt::Engine
