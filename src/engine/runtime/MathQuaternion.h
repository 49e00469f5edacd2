#pragma once
// Rotations as unit quaternions. Angles are in degrees; Euler angles apply Z, then X, then Y.

#include "engine/runtime/MathVector.h"

namespace Zelt::Engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation around z, then x, then y (world axes), each in degrees.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of this rotation, each in [0, 360). At x = ±90 the z angle is 0.
    Vector3 EulerAngles() const;

    // A zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Looks along forward with up as near to upwards as possible; a zero forward gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    // a * b applies b first, then a.
    friend Quaternion operator*(const Quaternion& a, const Quaternion& b);
    friend Vector3 operator*(const Quaternion& q, Vector3 v);
    constexpr bool operator==(const Quaternion&) const = default;

    // Of a unit quaternion: its conjugate.
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle between two rotations in degrees, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation the short way round; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

    // Unit length; a zero quaternion gives the identity.
    Quaternion Normalized() const;
};

}  // namespace Zelt::Engine
