/*
 * Maps points between screen pixels and a rectangle's own space through its world transform, with
 * z taken as 0 going in and dropped coming out.
 */
#include "engine/ui/RectMath.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RectTransform.h"

namespace Zelt::Engine::Ui::RectMath {

std::optional<Vector2> ScreenToLocal(const RectTransform& rect, Vector2 screen) {
    const Vector3 local = rect.InverseTransformPoint({screen.x, screen.y, 0.0f});
    // A transform that cannot be inverted may give infinities or NaN here; ContainsScreenPoint
    // then reads the empty result as a miss.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return Vector2{local.x, local.y};
}

Vector2 LocalToScreen(const RectTransform& rect, Vector2 local) {
    const Vector3 world = rect.TransformPoint({local.x, local.y, 0.0f});
    return {world.x, world.y};
}

bool ContainsScreenPoint(const RectTransform& rect, Vector2 screen) {
    const auto local = ScreenToLocal(rect, screen);
    return local && rect.Rect().Contains(*local);
}

Rect ScreenRect(const RectTransform& rect) {
    // A turned rectangle gets its upright bounding box, which is larger than itself.
    const auto corners = rect.WorldCorners();
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const Vector3& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace Zelt::Engine::Ui::RectMath
