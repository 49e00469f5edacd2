#pragma once
// ScrollRect: drags and scrolls a content rectangle inside a viewport. Positions are worked out in the
// viewport's space; the content is expected to be laid out in the viewport without scaling.

#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::Engine::Ui {

class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
public:
    ScrollRect() = default;
    // A copy keeps the settings; content, viewport and bars are remapped into a cloned subtree.
    ScrollRect(const ScrollRect& other);
    ~ScrollRect() override;

    RectTransform* Content() const { return m_content.Get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    // This node's rectangle unless set.
    RectTransform& Viewport() const;
    void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType Movement() const { return m_movement; }
    void SetMovement(MovementType movement) { m_movement = movement; }
    // Seconds an elastic overshoot takes to settle.
    float Elasticity() const { return m_elasticity; }
    void SetElasticity(float value) { m_elasticity = value; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    // The share of the velocity kept after one second.
    float DecelerationRate() const { return m_deceleration; }
    void SetDecelerationRate(float value) { m_deceleration = Math::Clamp01(value); }
    float ScrollSensitivity() const { return m_sensitivity; }
    void SetScrollSensitivity(float value) { m_sensitivity = value; }
    Vector2 Velocity() const { return m_velocity; }
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {}; }

    // The bars follow the position, and dragging them moves the content.
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);
    Scrollbar* HorizontalScrollbar() const;
    Scrollbar* VerticalScrollbar() const;
    float ScrollbarSpacing(int axis) const { return axis == 0 ? m_barSpacing.x : m_barSpacing.y; }
    void SetScrollbarSpacing(Vector2 spacing) { m_barSpacing = spacing; }

    // 0 = left or bottom, 1 = right or top. Content no larger than the viewport reads 0 or 1 by side.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
    // The normalized position whenever it changes.
    Observable<Vector2> OnValueChanged() { return m_valueChanged.AsObservable(); }

    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;

protected:
    void LateUpdate() override;
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 Size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move to be back inside, per axis (0 when inside or free).
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void SetNormalized(int axis, float value);
    void UpdateBars();
    void NotifyIfMoved();

    Handle<RectTransform> m_content;
    Handle<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movement = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_deceleration = 0.135f;
    float m_sensitivity = 1.0f;
    Vector2 m_barSpacing;
    Handle<Scrollbar> m_horizontalBar;
    Handle<Scrollbar> m_verticalBar;
    Connection m_horizontalBarConnection;
    Connection m_verticalBarConnection;

    Vector2 m_velocity;
    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
    bool m_hasLast = false;
    Vector2 m_lastNormalized;
    bool m_updatingBars = false;
    Subject<Vector2> m_valueChanged;
};

}  // namespace Zelt::Engine::Ui
