#pragma once
// RectTransform: a Transform laid out in its parent's rectangle by anchors, pivot, anchored position and
// size delta. Its local x and y follow from those, so they move when the parent's rectangle changes.

#include <array>
#include <cstdint>

#include "engine/scene/Transform.h"

namespace Zelt::Engine {

class RectTransform final : public Transform {
public:
    // The rectangle a RectTransform without a RectTransform parent lays itself out in.
    static Engine::Rect ScreenRect();
    static void SetScreenSize(float width, float height);

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot);
    // Position of the pivot relative to the anchors' reference point.
    Vector2 AnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 position) { m_anchoredPosition = position; }
    // Size beyond the span of the anchors.
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 size);

    // In local space: its origin is the pivot.
    Engine::Rect Rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vector3, 4> WorldCorners() const;

    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    // Layout step: OnRectTransformDimensionsChange for every rectangle that changed since last time.
    static void DispatchDimensionChanges();
    static bool HasPendingDimensionChanges();
    // Default screen size, nothing pending.
    static void ResetForTests();

protected:
    void OnParentChanged() override { MarkDimensionsDirty(); }

private:
    friend class SceneNode;
    RectTransform() = default;
    RectTransform(const RectTransform& other);

    Engine::Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // This rectangle and the ones laid out in it may have changed.
    void MarkDimensionsDirty();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100.0f, 100.0f};
    float m_localZ = 0.0f;
    bool m_hasLastRect = false;
    std::uint64_t m_dirtyEpoch = 0;  // queued for the layout step of this epoch
    Engine::Rect m_lastRect;
};

}  // namespace Zelt::Engine
