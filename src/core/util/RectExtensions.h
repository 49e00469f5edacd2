#pragma once
// Rectangle helpers.

#include "engine/runtime/MathBounds.h"
#include "engine/runtime/MathVector.h"

namespace ZeltKit::RectExtensions {

// The offset that moves inner into outer, per axis: a push to the outer minimum edge when inner sticks
// out below it, else to the outer maximum edge when it sticks out above it, else 0. When inner is wider
// than outer the minimum edge wins.
inline Zelt::Engine::Vector2 CalcInnerOffset(const Zelt::Engine::Rect& inner,
                                             const Zelt::Engine::Rect& outer) {
    auto axis = [](float innerMin, float innerMax, float outerMin, float outerMax) {
        if (innerMin < outerMin) return outerMin - innerMin;
        if (innerMax > outerMax) return outerMax - innerMax;
        return 0.0f;
    };
    return {axis(inner.XMin(), inner.XMax(), outer.XMin(), outer.XMax()),
            axis(inner.YMin(), inner.YMax(), outer.YMin(), outer.YMax())};
}

}  // namespace ZeltKit::RectExtensions
