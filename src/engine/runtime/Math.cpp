/*
 * Implements the float math that is not inline: rounding, quaternion rotations and 4x4 matrices
 * for column vectors. Products of both kinds apply the right-hand operand first, so chains of
 * rotations or transforms read from right to left. Angles, axes and directions become unit
 * quaternions, and the code that rotates vectors or fills matrices relies on that length without
 * normalizing again. Degenerate input gives a fixed result instead of an error: identity for a
 * quaternion, the zero matrix for an inverse. The functions share no state and return new values.
 */
#include "engine/runtime/Math.h"

#include <climits>

namespace Zelt::Engine {

namespace Math {

float Round(float value) {
    // Infinities and NaN leave early because the fraction computed below would be NaN for them.
    if (!std::isfinite(value)) return value;
    float lower = std::floor(value);
    float fraction = value - lower;  // exact for every float
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    // A tie goes to the even neighbour: 2.5 has lower 2 and stays 2, while 3.5 has lower 3 and
    // becomes 4. For -2.5 lower is -3, fmod gives -1, and the result is -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int RoundToInt(float value) {
    float r = Round(value);
    // 2^31 is exactly representable; anything at or beyond it (or NaN) does not fit.
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return INT_MIN;
    // The cast is defined only for values that fit, so the range test must come first. Its negated
    // form also catches NaN, for which both comparisons are false.
    return static_cast<int>(r);
}

}  // namespace Math

namespace {

// Degrees into [0, 360); a tiny negative angle would otherwise round up to 360 itself.
float Wrap360(float degrees) {
    // fmod keeps the sign of its first argument: -450 gives -90 here, and the next step turns that
    // into 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d = 0.0f;
    return d;
}

// The rotation whose matrix has the given orthonormal columns.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    // The trace equals 4w^2 - 1. Each branch divides by s, which is four times one component, and
    // the tests pick a component that is not close to zero. A half turn about y has diagonal (-1,
    // 1, -1) and trace -1, so w is 0 and the m11 branch runs with s = 4, giving y = 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    float hx = xDegrees * Math::kDeg2Rad * 0.5f;
    float hy = yDegrees * Math::kDeg2Rad * 0.5f;
    float hz = zDegrees * Math::kDeg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    // The vector meets qz first, then qx, then qy. EulerAngles and its matrix elements assume this
    // order, so both must change together.
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Matrix elements of R = Ry * Rx * Rz that identify the three angles.
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // m10 and m11 are cos(x) times the sine and cosine of z, so this root is |cos(x)| and x always
    // lands within 90 degrees of zero before wrapping. The angles can therefore differ from those
    // given to Euler while describing the same rotation: (100, 0, 0) reads back as about (80, 180,
    // 180).
    float cosX = std::sqrt(m10 * m10 + m11 * m11);
    float ax, ay, az;
    if (cosX > 1e-5f) {
        ax = std::atan2(-m12, cosX);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z takes none of it.
        ax = m12 < 0.0f ? Math::kPi / 2.0f : -Math::kPi / 2.0f;
        // With x at 90 degrees only y - z can be recovered, and with x at -90 only y + z.
        // Euler(90, 30, 10) therefore reads back as about (90, 20, 0).
        ay = std::atan2(-m20, m00);
        az = 0.0f;
    }
    return {Wrap360(ax * Math::kRad2Deg), Wrap360(ay * Math::kRad2Deg), Wrap360(az * Math::kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    float length = axis.Magnitude();
    // The axis may have any length, but one too short to give a direction means no rotation.
    if (length < kNormalizeEpsilon) return Identity();
    Vector3 n = axis / length;
    float half = degrees * Math::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    // The operand order fixes the handedness: up along y and forward along z give right along x.
    // Swapping them would mirror the basis, and FromBasis could not express it as a rotation.
    Vector3 right = Vector3::Cross(up, f);
    if (right.Magnitude() < kNormalizeEpsilon) {
        // Up is parallel to forward: any other up will do.
        Vector3 other = std::fabs(f.x) < 0.9f ? Vector3::Right() : Vector3::Up();
        right = Vector3::Cross(other, f);
    }
    right = right.Normalized();
    // Recomputing up makes the basis orthonormal even when the given up leans towards forward. f
    // and right are perpendicular unit vectors, so the result needs no normalizing.
    Vector3 u = Vector3::Cross(f, right);
    return FromBasis(right, u, f);
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives the same result as q * v * conjugate(q) with two cross products instead of two quaternion
// products. This holds for a unit q only.
Vector3 operator*(const Quaternion& q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The cap stops rounding from
    // pushing the dot product above 1, where acos returns NaN.
    float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Close to 1, acos magnifies rounding noise, so angles below about 0.16 degrees are reported
    // as 0.
    if (dot > 1.0f - 1e-6f) return 0.0f;
    return std::acos(dot) * 2.0f * Math::kRad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Math::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosom = Dot(a, b);
    // Negating one end keeps its rotation but makes the blend take the shorter way round. It also
    // leaves cosom non-negative, which the threshold below depends on.
    if (cosom < 0.0f) {
        cosom = -cosom;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    if (cosom > 0.9995f) {
        // Nearly the same rotation: a normalized lerp is as exact and avoids dividing by ~0.
        wa = 1.0f - t;
        wb = t;
    } else {
        // omega is half the angle between the two rotations. Here it is at least about 0.03
        // radians and at most a quarter turn, so sinom stays well away from zero.
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        wa = std::sin((1.0f - t) * omega) / sinom;
        wb = std::sin(t * omega) / sinom;
    }
    Quaternion r{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb};
    // The lerp weights cut across the arc and leave r slightly shorter than 1, so this step is
    // required for that branch.
    return r.Normalized();
}

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(Dot(*this, *this));
    if (length < kNormalizeEpsilon) return Identity();
    return {x / length, y / length, z / length, w / length};
}

Matrix4 Matrix4::Translate(Vector3 t) {
    Matrix4 r = Identity();
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Rotate(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r = Identity();
    r(0, 0) = 1.0f - 2.0f * (yy + zz);
    r(0, 1) = 2.0f * (xy - wz);
    r(0, 2) = 2.0f * (xz + wy);
    r(1, 0) = 2.0f * (xy + wz);
    r(1, 1) = 1.0f - 2.0f * (xx + zz);
    r(1, 2) = 2.0f * (yz - wx);
    r(2, 0) = 2.0f * (xz - wy);
    r(2, 1) = 2.0f * (yz + wx);
    r(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4 Matrix4::Scale(Vector3 s) {
    // Starts from all zeros, unlike Translate and Rotate, so the last diagonal element has to be
    // set too or w would be lost.
    Matrix4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    r(3, 3) = 1.0f;
    return r;
}

Matrix4 Matrix4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
    Matrix4 r = Rotate(q);
    // Scaling the columns of the rotation equals multiplying by Scale(s) on the right, without a
    // full matrix product. The bottom row stays (0, 0, 0, 1) from Rotate.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(row, col) =
                a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return r;
}

Vector4 operator*(const Matrix4& a, Vector4 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // For an affine matrix r.w is 1 and the result matches MultiplyPoint3x4; the division matters
    // for projections.
    return Vector3{r.x, r.y, r.z} / r.w;
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    const Matrix4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    const Matrix4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

namespace {

// Cofactor expansion; inv receives the adjugate, the return value is the determinant.
float Adjugate(const std::array<float, 16>& m, std::array<float, 16>& inv) {
    // m is still being read while inv is filled, so the two arrays must not be the same one.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first column of m times the first row of the adjugate, reusing cofactors already
    // computed.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

float Matrix4::Determinant() const {
    std::array<float, 16> adj{};
    return Adjugate(m, adj);
}

Matrix4 Matrix4::Inverse() const {
    Matrix4 r;
    float det = Adjugate(m, r.m);
    // Only an exact zero or a non-finite determinant is refused, so a nearly singular matrix still
    // yields very large elements. The determinant can also leave the float range: a uniform scale
    // of 1e13 overflows it and returns Zero(). In the normal case, Scale (2, 4, 5) has determinant
    // 40 and first cofactor 20, giving 0.5.
    if (det == 0.0f || !std::isfinite(det)) return Zero();
    for (float& v : r.m) v /= det;
    return r;
}

Matrix4 Matrix4::Transpose() const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    }
    return r;
}

}  // namespace Zelt::Engine
