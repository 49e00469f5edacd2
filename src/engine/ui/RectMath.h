#pragma once
// Screen <-> rectangle-local points. Overlay canvases lay out in screen units, so world x and y are screen
// pixels (origin bottom-left, y up).

#include <optional>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {
class RectTransform;
}

namespace Zelt::Engine::Ui::RectMath {

// Nothing when the rectangle is turned edge-on and the point cannot be mapped.
std::optional<Vector2> ScreenToLocal(const RectTransform& rect, Vector2 screen);
Vector2 LocalToScreen(const RectTransform& rect, Vector2 local);
bool ContainsScreenPoint(const RectTransform& rect, Vector2 screen);
// The screen rectangle spanned by the corners.
Rect ScreenRect(const RectTransform& rect);

}  // namespace Zelt::Engine::Ui::RectMath
