/*
 * Guards the pixels-per-unit setter: zero, negative, NaN and infinite values throw and leave the
 * old scale in place.
 */
#include "engine/render/SpriteView.h"

#include <cmath>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

void SpriteView::SetPixelsPerUnit(float value) {
    if (!(value > 0.0f) || !std::isfinite(value)) throw ArgumentOutOfRangeError("Pixels per unit must be positive.");
    m_pixelsPerUnit = value;
}

}  // namespace Zelt::Engine
