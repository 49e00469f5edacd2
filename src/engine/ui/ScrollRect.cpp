/*
 * Moves a content rectangle inside a viewport by drag, wheel, scrollbar or left-over velocity. The
 * drag and wheel handlers propose a position, CalculateOffset tells how far it leaves an edge of
 * the view uncovered, and SetContentPosition writes the result and refreshes the bars. LateUpdate
 * runs the motion after a drag, springs an overshoot back, and measures the velocity while a drag
 * lasts. Bars and content drive each other, so m_updatingBars keeps UpdateBars from feeding back
 * into SetNormalized.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Time.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Slider.h"

namespace Zelt::Engine::Ui {

namespace {

// Keeps rounding in the corner transforms from counting as an overshoot or a move.
constexpr float kBoundsSlack = 0.001f;

float& Ref(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an overshoot of `over` shows when dragged past the edge of a view `viewSize` long.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    const float sign = over < 0.0f ? -1.0f : 1.0f;
    // Levels off below viewSize: in a view of 100, an overshoot of 100 shows as about 35.5 and one
    // of 1000 as about 84.6.
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Critically damped spring towards target, settling in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (output > target)) {
        // The step crossed the target, so it lands there and the velocity becomes 0. The division
        // needs dt above 0, which LateUpdate checks before calling.
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}

}  // namespace

// Velocity, drag state, the last reported position and the bar subscriptions are not copied. The
// copied bar handles therefore do nothing for this object until RemapHandles passes them through
// the setters.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      m_content(other.m_content),
      m_viewport(other.m_viewport),
      m_horizontal(other.m_horizontal),
      m_vertical(other.m_vertical),
      m_movement(other.m_movement),
      m_elasticity(other.m_elasticity),
      m_inertia(other.m_inertia),
      m_deceleration(other.m_deceleration),
      m_sensitivity(other.m_sensitivity),
      m_barSpacing(other.m_barSpacing),
      m_horizontalBar(other.m_horizontalBar),
      m_verticalBar(other.m_verticalBar) {}

ScrollRect::~ScrollRect() = default;

void ScrollRect::RemapHandles(const HandleRemapper& remapper) {
    remapper.Remap(m_content);
    remapper.Remap(m_viewport);
    // The bars go through their setters, not straight into the fields, because the setters
    // subscribe this object to them. Content and viewport are remapped first, since the setters
    // call UpdateBars, which measures both.
    Handle<Scrollbar> horizontal = m_horizontalBar;
    Handle<Scrollbar> vertical = m_verticalBar;
    remapper.Remap(horizontal);
    remapper.Remap(vertical);
    SetHorizontalScrollbar(horizontal.Get());
    SetVerticalScrollbar(vertical.Get());
}

RectTransform& ScrollRect::Viewport() const {
    if (RectTransform* v = m_viewport.Get()) return *v;
    return *GetNode().GetRectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const Rect r = Viewport().Rect();
    return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* content = m_content.Get();
    if (!content) return {};
    const Matrix4 toView = Viewport().WorldToLocal();
    Bounds b;
    bool first = true;
    for (const Vector3& corner : content->WorldCorners()) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        const Vector2 q{p.x, p.y};
        b.min = first ? q : Vector2(std::min(b.min.x, q.x), std::min(b.min.y, q.y));
        b.max = first ? q : Vector2(std::max(b.max.x, q.x), std::max(b.max.y, q.y));
        first = false;
    }
    // Content smaller than the view behaves as if view-sized, placed by its pivot.
    const Bounds view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view 100 high, content 60 high and a pivot y of 1, the excess of 40 all goes
        // below: the top edge stays and the minimum drops by 40. Callers can thus rely on bounds
        // that cover at least the view, apart from rounding.
        const float excess = At(view.Size(), axis) - At(b.Size(), axis);
        if (excess <= 0.0f) continue;
        const float pivot = At(content->Pivot(), axis);
        Ref(b.min, axis) -= excess * pivot;
        Ref(b.max, axis) += excess * (1.0f - pivot);
    }
    return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_movement == MovementType::Unrestricted || !m_content) return offset;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? m_horizontal : m_vertical)) continue;
        const float min = At(content.min, axis) + At(delta, axis);
        const float max = At(content.max, axis) + At(delta, axis);
        // Both are 0 when the edges meet. With a view of 0..100, content moved to 20..320 gives a
        // minOffset of -20 (move back down or left), and content moved to -220..80 gives a
        // maxOffset of 20. As the bounds are at least view-sized, only one side can be uncovered
        // at a time.
        const float minOffset = At(view.min, axis) - min;
        const float maxOffset = At(view.max, axis) - max;
        if (minOffset < -kBoundsSlack) {
            Ref(offset, axis) = minOffset;
        } else if (maxOffset > kBoundsSlack) {
            Ref(offset, axis) = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    // An axis that does not scroll keeps its present coordinate, whatever the caller worked out
    // for it. Listeners are not told from here; that is left to NotifyIfMoved.
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    UpdateBars();
}

Vector2 ScrollRect::NormalizedPosition() const {
    Vector2 result;
    if (!m_content) return result;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = At(content.Size(), axis) - At(view.Size(), axis);
        // Nothing is hidden, so the division below would be by about 0; the side on which the
        // content sticks out decides between 0 and 1.
        if (hidden <= kBoundsSlack) {
            Ref(result, axis) = At(view.min, axis) > At(content.min, axis) + kBoundsSlack ? 1.0f : 0.0f;
        } else {
            // A view of 0..100 over content of -50..250 hides 200 and reads 50 / 200 = 0.25.
            // During an overshoot the result lies outside 0..1.
            Ref(result, axis) = (At(view.min, axis) - At(content.min, axis)) / hidden;
        }
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalized(0, position.x);
    SetNormalized(1, position.y);
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* content = m_content.Get();
    if (!content || std::isnan(value)) return;
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    const float hidden = At(bounds.Size(), axis) - At(view.Size(), axis);
    // The inverse of NormalizedPosition: 0.25 with 200 hidden puts the content's minimum 50 before
    // the view's. The value is not clamped, and the axis is moved even if dragging along it is
    // switched off, because the position is written without SetContentPosition.
    const float wantedMin = At(view.min, axis) - value * hidden;
    const float move = wantedMin - At(bounds.min, axis);
    if (std::fabs(move) <= kBoundsSlack) return;
    Vector2 position = content->AnchoredPosition();
    Ref(position, axis) += move;
    content->SetAnchoredPosition(position);
    UpdateBars();
    NotifyIfMoved();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    // The old bar is let go first, so it can no longer move this content; null just detaches.
    m_horizontalBarConnection.Dispose();
    m_horizontalBar = bar;
    if (!bar) return;
    m_horizontalBarConnection = bar->OnValueChanged().Connect([this](float v) {
        // Values that UpdateBars writes are ignored, otherwise showing the position could move the
        // content again.
        if (!m_updatingBars) SetNormalized(0, v);
    });
    UpdateBars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    m_verticalBarConnection.Dispose();
    m_verticalBar = bar;
    if (!bar) return;
    m_verticalBarConnection = bar->OnValueChanged().Connect([this](float v) {
        if (!m_updatingBars) SetNormalized(1, v);
    });
    UpdateBars();
}

Scrollbar* ScrollRect::HorizontalScrollbar() const { return m_horizontalBar.Get(); }
Scrollbar* ScrollRect::VerticalScrollbar() const { return m_verticalBar.Get(); }

void ScrollRect::UpdateBars() {
    // The flag also stops a nested call, should setting a bar lead back here.
    if (!m_content || m_updatingBars) return;
    m_updatingBars = true;
    const Vector2 normalized = NormalizedPosition();
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const std::array<Scrollbar*, 2> bars{m_horizontalBar.Get(), m_verticalBar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[static_cast<std::size_t>(axis)];
        if (!bar) continue;
        const float size = At(content.Size(), axis);
        // The handle's share of the track: a view of 100 over content of 400 gives 0.25.
        // Zero-sized content counts as fully visible.
        bar->SetSize(size > 0.0f ? At(view.Size(), axis) / size : 1.0f);
        bar->SetValue(At(normalized, axis));
    }
    m_updatingBars = false;
}

void ScrollRect::NotifyIfMoved() {
    const Vector2 normalized = NormalizedPosition();
    if (m_hasLast && normalized == m_lastNormalized) return;
    // Stored before the listeners run, so a listener that moves the content and comes back here is
    // compared with the new position. The first call has nothing to compare with and always
    // reports.
    m_hasLast = true;
    m_lastNormalized = normalized;
    m_valueChanged.OnNext(normalized);
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !m_content) return;
    // Pressing into a glide and dragging stops it; the velocity is then measured afresh in
    // LateUpdate.
    m_velocity = {};
    m_dragging = true;
    const auto local = RectMath::ScreenToLocal(Viewport(), e.position);
    m_pointerStart = local.value_or(Vector2{});
    m_contentStart = m_content->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEvent& e) {
    if (!m_dragging || e.button != PointerButton::Left || !m_content) return;
    const auto local = RectMath::ScreenToLocal(Viewport(), e.position);
    if (!local) return;
    // Worked out from the start of the drag, not from the previous event, so edge corrections do
    // not add up and the content meets the pointer again when it returns.
    Vector2 position = m_contentStart + (*local - m_pointerStart);
    // CalculateOffset expects a move from where the content is now, hence the difference to the
    // current position.
    const Vector2 offset = CalculateOffset(position - m_content->AnchoredPosition());
    position += offset;
    if (m_movement == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            // The offset has just put the content on the edge; this lets it out again by the
            // damped amount. An offset of -100 in a view of 100 leaves it about 35.5 past the
            // edge.
            if (At(offset, axis) != 0.0f) Ref(position, axis) -= RubberDelta(At(offset, axis), At(view.Size(), axis));
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEvent& e) {
    // The velocity is kept, and LateUpdate carries on with it from the next step.
    if (e.button == PointerButton::Left) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEvent& e) {
    if (!IsActiveAndEnabled() || !m_content) return;
    // A view whose content fits along the axes it scrolls has nothing to move: the wheel goes on to the
    // view around it (a card's description inside a list of cards).
    const Vector2 content = ContentBounds().Size(), view = ViewBounds().Size();
    const bool movesY = m_vertical && content.y > view.y + 0.5f;
    const bool movesX = m_horizontal && content.x > view.x + 0.5f;
    if (!movesY && !movesX) {
        if (SceneNode* parent = GetNode().Parent())
            Events::ExecuteHierarchy<IScrollHandler>(parent, [&](auto& h) { h.OnScroll(e); });
        return;
    }
    Vector2 delta = e.scrollDelta;
    // Wheels scroll y, and turned down they move on: down a column, and to the right along a view that
    // only scrolls sideways (which takes the wheel's turn as x, the content moving left).
    const float wheel = delta.y;
    delta.y = -delta.y;
    if (m_vertical && !m_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(wheel) > std::fabs(delta.x)) delta.x = wheel;
        delta.y = 0.0f;
    }
    Vector2 position = m_content->AnchoredPosition() + delta * m_sensitivity;
    // The wheel stops at the edge even in Elastic mode; only Unrestricted, where the offset is 0,
    // lets it run on.
    position += CalculateOffset(position - m_content->AnchoredPosition());
    SetContentPosition(position);
    NotifyIfMoved();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset({});
    // Skipped while dragging, when the pointer owns the position, and when there is neither an
    // overshoot nor speed left.
    if (!m_dragging && dt > 0.0f && (!(offset == Vector2::Zero()) || !(m_velocity == Vector2::Zero()))) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Ref(m_velocity, axis);
            if (m_movement == MovementType::Elastic && At(offset, axis) != 0.0f) {
                const float current = At(position, axis);
                // The offset is the distance back to the edge, so adding it to the current
                // coordinate gives the spring's target.
                Ref(position, axis) = SmoothDamp(current, current + At(offset, axis), v, m_elasticity, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (m_inertia) {
                // The power makes the decay independent of the frame rate: at a rate of 0.135, a
                // speed of 1000 falls to about 367 after half a second, in however many steps.
                // Below 1 unit per second it is cut to 0 so the glide ends.
                v *= std::pow(m_deceleration, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                Ref(position, axis) += v * dt;
            } else {
                v = 0.0f;
            }
        }
        if (m_movement == MovementType::Clamped) {
            // A glide may have carried the content past an edge in this step, so it is pulled back
            // before being written.
            position += CalculateOffset(position - content->AnchoredPosition());
        }
        SetContentPosition(position);
    }
    if (m_dragging && m_inertia && dt > 0.0f) {
        const Vector2 velocity = (content->AnchoredPosition() - m_prevPosition) / dt;
        // Blends towards the latest speed so one uneven frame does not set the throw: a frame of
        // 0.02 s counts for 20%, one of 0.1 s or more replaces the old value.
        m_velocity = m_velocity + (velocity - m_velocity) * Math::Clamp01(dt * 10.0f);
    }
    // Must follow the measurement above, and is also kept up outside drags so that a new drag
    // starts from a recent position.
    m_prevPosition = content->AnchoredPosition();
    // OnDrag does not notify by itself; its moves are reported here.
    NotifyIfMoved();
}

}  // namespace Zelt::Engine::Ui
