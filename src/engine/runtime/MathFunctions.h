#pragma once
// Scalar helpers of the engine's single-precision math.

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelt::Engine::Math {

// The smallest positive float; Approximately uses eight of them as its absolute floor.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Half to even. NaN and values outside int give INT_MIN, as the hardware conversion does.
int RoundToInt(float value);
// Half to even, staying float.
float Round(float value);

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * kEpsilon).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

inline float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

inline int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// t is clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// Moves current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// t wrapped into [0, length].
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// t bounced between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference from current to target, in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

}  // namespace Zelt::Engine::Math
