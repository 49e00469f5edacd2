#pragma once
// Trail: the polyline a moving node leaves behind. After LateUpdate's movement it records the node's
// world position whenever it has moved at least MinVertexDistance from the last point (and always the
// first), and drops points older than Time seconds of game time. Cameras whose culling mask shows its
// node's layer draw it as a band of its widths, coloured along its gradient; under an overlay canvas the
// canvas draws it instead, in screen space at its place in the tree. Pooled objects call Clear()
// when rented so an old flight does not show.

#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class Trail : public Component {
public:
    Trail() = default;
    Trail(const Trail& other);
    Trail& operator=(const Trail&) = delete;

    // Seconds a point lives; negative: ArgumentOutOfRangeError.
    float Time() const { return m_time; }
    void SetTime(float seconds);
    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidths(float start, float end);
    // Along the trail, 0 at the newest point.
    const Gradient& ColorGradient() const { return m_gradient; }
    void SetColorGradient(Gradient gradient) { m_gradient = std::move(gradient); }
    // A two-key gradient from start to end.
    void SetColors(Color start, Color end);
    float MinVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float distance);
    // Not emitting: no new points; the old ones still age out.
    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }

    void Clear() { m_points.clear(); }
    int PositionCount() const { return static_cast<int>(m_points.size()); }
    // Oldest first; out of range: ArgumentOutOfRangeError.
    Vector3 GetPosition(int index) const;

protected:
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double time = 0.0;
    };

    float m_time = 5.0f;
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    Gradient m_gradient;
    float m_minVertexDistance = 0.1f;
    bool m_emitting = true;
    std::vector<Point> m_points;
};

}  // namespace Zelt::Engine
