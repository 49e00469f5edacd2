/*
 * Keeps a trail's points in time order. Each LateUpdate first drops expired points, then may
 * append the node's current position, so an index passed to GetPosition can mean a different point
 * after the next update.
 */
#include "engine/render/Trail.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

// The recorded points are left out, so a copy starts with an empty trail.
Trail::Trail(const Trail& other)
    : Component(other),
      m_time(other.m_time),
      m_startWidth(other.m_startWidth),
      m_endWidth(other.m_endWidth),
      m_gradient(other.m_gradient),
      m_minVertexDistance(other.m_minVertexDistance),
      m_emitting(other.m_emitting) {}

void Trail::SetTime(float seconds) {
    if (seconds < 0.0f) throw ArgumentOutOfRangeError("A trail's time must not be negative.");
    m_time = seconds;
}

void Trail::SetWidths(float start, float end) {
    m_startWidth = start;
    m_endWidth = end;
}

void Trail::SetColors(Color start, Color end) {
    // Alpha has its own key list, so each colour's a is passed a second time there.
    m_gradient.SetKeys({{start, 0.0f}, {end, 1.0f}}, {{start.a, 0.0f}, {end.a, 1.0f}});
}

void Trail::SetMinVertexDistance(float distance) {
    if (distance < 0.0f) throw ArgumentOutOfRangeError("A trail's minimum vertex distance must not be negative.");
    m_minVertexDistance = distance;
}

Vector3 Trail::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        throw ArgumentOutOfRangeError("The trail has no point " + std::to_string(index) + ".");
    }
    return m_points[static_cast<std::size_t>(index)].position;
}

void Trail::LateUpdate() {
    const double now = ::Zelt::Engine::Time::Time();
    std::erase_if(m_points, [&](const Point& p) { return now - p.time > static_cast<double>(m_time); });
    if (!m_emitting) return;
    const Vector3 position = GetTransform().Position();
    // The distance runs from the last recorded point, not from last frame, so slow movement adds
    // up: at 0.1, steps of 0.04 record on the third.
    if (!m_points.empty() && Vector3::Distance(position, m_points.back().position) < m_minVertexDistance) return;
    m_points.push_back({position, now});
}

}  // namespace Zelt::Engine
