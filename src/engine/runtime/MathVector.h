/*
 * Float vectors of two, three and four components, passed by value, with component-wise arithmetic
 * and the usual geometric helpers. The compound operators go through the binary ones, and
 * Magnitude, Distance and Normalized build on SqrMagnitude, so each type has a single formula for
 * its length. Lerp clamps t through Math::Clamp01 and hands the rest to LerpUnclamped. A
 * default-constructed vector is all zeros.
 */
#pragma once
// Vector2, Vector3, Vector4: plain float vectors. == is exact; use Approximately for tolerance.

#include <cmath>

#include "engine/runtime/MathFunctions.h"

namespace Zelt::Engine {

// Below this magnitude a vector has no direction and normalizes to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;

// Widens to Vector3 only through that type's explicit constructor and comes back through
// Vector3::XY().
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not tested, and with IEEE floats a zero s gives infinities or NaN; Normalized
    // checks its length before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // A friend rather than a member, so that the scalar can stand on the left.
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
    // The sum is complete before the assignment, so v += v doubles v.
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Compares floats member by member: 0.0 equals -0.0, and a vector holding NaN does not equal
    // itself.
    constexpr bool operator==(const Vector2&) const = default;

    // Spares the root when lengths are only compared: (3, 4) gives 25, to be held against a
    // squared limit.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // (3, 4) has length 5 and gives (0.6, 0.8). A length equal to the epsilon still gives zero,
    // and so does a NaN length, because the comparison is then false.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > kNormalizeEpsilon ? *this / m : Zero();
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    // A t outside [0, 1] extrapolates: from (0, 0) to (10, 20), t = 1.5 gives (15, 30). At t = 1
    // rounding may leave the result slightly off b.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Picks per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    // If either component is NaN the test fails and b's is taken.
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
};

// The axes are x right, y up and z forward, and Cross(Right(), Up()) gives Forward().
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // With z defaulted and no explicit, a braced pair such as {1, 2} also makes a Vector3, on the
    // plane z = 0.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector2 does not turn into a Vector3 unnoticed in a call or an expression.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector2 XY() const { return {x, y}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // The cutoff applies to the length, not its square: (0, 0, 2e-5) still becomes Forward(),
    // while (0, 0, 5e-6) becomes zero. A caller that needs a direction has to handle the zero
    // result.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > kNormalizeEpsilon ? *this / m : Zero();
    }

    // For unit vectors this is the cosine of the angle between them: 1 when aligned, 0 when
    // perpendicular, -1 when opposite.
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs. Order matters: swapping a and b negates the result, and
    // parallel or zero inputs give zero, which has no direction to normalize.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
};

// Here w is an ordinary fourth component: arithmetic, length, dot product and interpolation treat
// it just like x, y and z.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w stays 0 unless given, so a caller that needs another value, such as 1 for a homogeneous
    // point, must pass it.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    friend constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
    constexpr Vector4& operator+=(Vector4 o) { return *this = *this + o; }
    constexpr Vector4& operator-=(Vector4 o) { return *this = *this - o; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr Vector4& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector4&) const = default;

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Divides w along with the rest: (1, 1, 1, 1) has length 2 and gives 0.5 in each component, so
    // the XYZ() part alone is generally not of unit length.
    Vector4 Normalized() const {
        float m = Magnitude();
        return m > kNormalizeEpsilon ? *this / m : Zero();
    }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    // w is blended too: between w = 0 and w = 1, t = 0.25 gives w = 0.25.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
};

}  // namespace Zelt::Engine
