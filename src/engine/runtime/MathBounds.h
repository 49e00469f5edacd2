#pragma once
// Rect: a 2D axis-aligned rectangle by corner and size. Bounds: a 3D box by centre and extents.

#include "engine/runtime/MathVector.h"

namespace Zelt::Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }

    // Min edges inclusive, max edges exclusive.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax(); }
    // Strict: rectangles that only share an edge do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    constexpr Bounds() = default;
    // Takes the full size, as boxes are usually described.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 min, Vector3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    // Grows to include the point or box.
    constexpr void Encapsulate(Vector3 point) {
        SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
    }
    constexpr void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }
    // Faces inclusive.
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = Min();
        Vector3 hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace Zelt::Engine
