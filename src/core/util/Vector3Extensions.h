#pragma once
// 3-component vector helpers; all results are new vectors.

#include <cmath>

#include "engine/runtime/MathFunctions.h"
#include "engine/runtime/MathVector.h"

namespace ZeltKit::Vector3Extensions {

using Zelt::Engine::Vector3;

inline bool IsNaN(Vector3 origin) {
    return std::isnan(origin.x) || std::isnan(origin.y) || std::isnan(origin.z);
}

// Every component equal to value; origin's components are not used.
inline Vector3 Set(Vector3 /*origin*/, float value) { return {value, value, value}; }
inline Vector3 SetX(Vector3 origin, float x) { return {x, origin.y, origin.z}; }
inline Vector3 SetY(Vector3 origin, float y) { return {origin.x, y, origin.z}; }
inline Vector3 SetZ(Vector3 origin, float z) { return {origin.x, origin.y, z}; }

inline float Distance(Vector3 origin, Vector3 target) {
    const float dx = origin.x - target.x;
    const float dy = origin.y - target.y;
    const float dz = origin.z - target.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Component-wise: |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
inline bool Approximately(Vector3 a, Vector3 b) {
    return Zelt::Engine::Math::Approximately(a.x, b.x) && Zelt::Engine::Math::Approximately(a.y, b.y) &&
           Zelt::Engine::Math::Approximately(a.z, b.z);
}

}  // namespace ZeltKit::Vector3Extensions
