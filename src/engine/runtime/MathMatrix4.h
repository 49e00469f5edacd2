#pragma once
// 4x4 float matrix for column vectors: M * p, translation in the last column.

#include <array>

#include "engine/runtime/MathQuaternion.h"
#include "engine/runtime/MathVector.h"

namespace Zelt::Engine {

struct Matrix4 {
    // Column-major: element (row, col) at m[col * 4 + row].
    std::array<float, 16> m{};

    static constexpr Matrix4 Zero() { return {}; }
    static constexpr Matrix4 Identity() {
        Matrix4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static Matrix4 Translate(Vector3 t);
    static Matrix4 Rotate(const Quaternion& q);
    static Matrix4 Scale(Vector3 s);
    // Translation * rotation * scale.
    static Matrix4 TRS(Vector3 t, const Quaternion& r, Vector3 s);

    constexpr float operator()(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    constexpr float& operator()(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    Vector4 GetColumn(int col) const {
        return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
    }
    Vector4 GetRow(int row) const {
        return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
    }
    Vector3 GetPosition() const { return {(*this)(0, 3), (*this)(1, 3), (*this)(2, 3)}; }

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
    friend Vector4 operator*(const Matrix4& a, Vector4 v);
    constexpr bool operator==(const Matrix4&) const = default;

    // Full projective transform: divides by the resulting w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Direction: no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    float Determinant() const;
    // A singular matrix gives Zero().
    Matrix4 Inverse() const;
    Matrix4 Transpose() const;
};

}  // namespace Zelt::Engine
