/*
 * Moves scroll areas either continuously from a stream of input values or by a tween to a computed
 * position. The stream functions create a scroller that turns a fixed speed in content units into
 * a change of normalized position per frame. The alignment functions share one helper per axis,
 * with a fraction saying which part of the target meets the same part of the viewport. These
 * helpers work out a normalized position and pass it to VerticalScrollTo or HorizontalScrollTo,
 * which start the tween.
 */
#include "ui/scroll/ScrollAreaExtensions.h"

#include <memory>

#include "engine/anim/Tween.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Time.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::App::UI {

using namespace Engine;

void ScrollAreaScroller::VerticalScroller::Scroll(float value) {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area || !area->Content()) return;
    const float content = area->Content()->Rect().height;
    // The measurements are kept until the content length changes, as happens when entries are
    // added; the viewport is read again only at that moment. The flag forces the first measurement
    // even if the content length equals the initial 0.
    if (!m_measured || content != m_contentHight) {
        m_measured = true;
        m_contentHight = content;
        m_scrollSize = content - area->Viewport().Rect().height;
        // Normalized units per second: content 4000 in a view of 1000 leaves 3000 to travel, so
        // the speed is 1. An input of 0.5 over 0.02 s then moves 0.01, which is 30 content units.
        m_scrollSpeed = k_scrollDPS / m_scrollSize;
    }
    // Content shorter than the viewport has nothing to scroll, and its negative speed would
    // reverse the direction.
    if (m_scrollSize < 0.0f) return;
    const float position = area->VerticalNormalizedPosition() + m_scrollSpeed * value * Time::DeltaTime();
    area->SetVerticalNormalizedPosition(Math::Clamp(position, 0.0f, 1.0f));
}

void ScrollAreaScroller::HorizontalScroller::Scroll(float value) {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area || !area->Content()) return;
    const float content = area->Content()->Rect().width;
    if (!m_measured || content != m_contentWidrh) {
        m_measured = true;
        m_contentWidrh = content;
        m_scrollSize = content - area->Viewport().Rect().width;
        m_scrollSpeed = k_scrollDPS / m_scrollSize;
    }
    // Same rule as the vertical scroller: a negative travel distance leaves the position
    // untouched.
    if (m_scrollSize < 0.0f) return;
    const float position = area->HorizontalNormalizedPosition() + m_scrollSpeed * value * Time::DeltaTime();
    area->SetHorizontalNormalizedPosition(Math::Clamp(position, 0.0f, 1.0f));
}

namespace ScrollAreaExtensions {

Subscription VerticalScroll(Ui::ScrollRect& scrollArea, const Observable<float>& values) {
    // The handler shares ownership of the scroller, so it outlives this call and its measurements
    // carry over from one value to the next.
    auto scroller = std::make_shared<ScrollAreaScroller::VerticalScroller>(scrollArea);
    return values.Subscribe([scroller](const float& value) { scroller->Scroll(value); });
}

Subscription HorizontalScroll(Ui::ScrollRect& scrollArea, const Observable<float>& values) {
    auto scroller = std::make_shared<ScrollAreaScroller::HorizontalScroller>(scrollArea);
    return values.Subscribe([scroller](const float& value) { scroller->Scroll(value); });
}

// The result's y is the bottom edge and height grows upwards: corners (100, 500) and (300, 420)
// give x 100, y 420, width 200, height 80. Two opposite corners describe the rectangle fully only
// when it is not rotated.
Rect ScreenRect(const RectTransform& rect, const Ui::Canvas*) {
    const auto corners = rect.WorldCorners();
    const Vector3 topLeft = corners[1];
    const Vector3 bottomRight = corners[3];
    return Rect(topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y);
}

namespace {

// The fraction a is 1 for the top edge, 0.5 for the centre and 0 for the bottom, applied to target
// and viewport alike.
void AlignVertical(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                   float duration, float a) {
    if (!area.Content()) return;
    const float current = area.VerticalNormalizedPosition();
    const float c = area.Content()->Rect().height;
    const float v = area.Viewport().Rect().height;
    float result = current;
    if (!(c < v)) {
        const Rect view = ScreenRect(area.Viewport(), canvas);
        const Rect t = ScreenRect(target, canvas);
        const Vector2 point{t.x, t.y + t.height * a};
        // Being visible anywhere in the viewport is enough to stay put, even if the point is not
        // at the requested edge. The offset plays no part in this test.
        const bool inside = point.x >= view.x && point.x <= view.x + view.width && point.y >= view.y &&
                            point.y <= view.y + view.height;
        if (!inside) {
            const float y0 = target.LocalPosition().y + target.Rect().y;
            const float h = target.Rect().height;
            // Takes the target's position as relative to a content pivot at the top, so c + y0 is
            // the height of its bottom edge above the content's bottom. With c 2000, v 500, y0
            // -1050, h 100 and a 1, the result is 550 / 1500, about 0.37: the view spans 550 to
            // 1050 and the target's top is at 1050.
            result = Math::Clamp01((c + y0 + h * a + offset - v * a) / (c - v));
        }
    }
    // The exact comparison works because result is a plain copy of current unless a new position
    // was computed.
    if (result != current) VerticalScrollTo(area, result, duration);
}

void AlignHorizontal(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                     float duration, float a) {
    if (!area.Content()) return;
    const float current = area.HorizontalNormalizedPosition();
    const float w = area.Content()->Rect().width;
    const float vw = area.Viewport().Rect().width;
    float result = current;
    if (!(w < vw)) {
        const Rect view = ScreenRect(area.Viewport(), canvas);
        const Rect t = ScreenRect(target, canvas);
        // The vertical middle is used, so a target whose centre is above or below the viewport
        // counts as outside too.
        const Vector2 point{t.x + t.width * a, t.y + t.height * 0.5f};
        const bool inside = point.x >= view.x && point.x <= view.x + view.width && point.y >= view.y &&
                            point.y <= view.y + view.height;
        if (!inside) {
            const float x0 = target.LocalPosition().x + target.Rect().x;
            // Here the content pivot is taken to be at the left: x0 800, width 100, w 2000, vw 500
            // and a 1 give 400 / 1500, so the view spans 400 to 900 and ends at the target's right
            // edge.
            result = Math::Clamp01((x0 + target.Rect().width * a + offset - vw * a) / (w - vw));
        }
    }
    // The horizontal tween always starts, even to the current position.
    HorizontalScrollTo(area, result, duration);
}

}  // namespace

void ScrollToBeTop(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                   float duration) {
    AlignVertical(area, target, canvas, offset, duration, 1.0f);
}
void ScrollToCentering(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                       float duration) {
    AlignVertical(area, target, canvas, offset, duration, 0.5f);
}
void ScrollToBeBottom(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                      float duration) {
    AlignVertical(area, target, canvas, offset, duration, 0.0f);
}
void ScrollToBeLeft(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                    float duration) {
    AlignHorizontal(area, target, canvas, offset, duration, 0.0f);
}
void ScrollToBeRight(Ui::ScrollRect& area, const RectTransform& target, const Ui::Canvas* canvas, float offset,
                     float duration) {
    AlignHorizontal(area, target, canvas, offset, duration, 1.0f);
}

Tweener& VerticalScrollTo(Ui::ScrollRect& scrollArea, float normalizedPosition, float duration) {
    // The callbacks hold this plain pointer and run after the function returns, so the scroll area
    // has to live as long as the tween does.
    Ui::ScrollRect* area = &scrollArea;
    return Tween::Float(
        scrollArea, [area] { return area->VerticalNormalizedPosition(); },
        [area](float v) { area->SetVerticalNormalizedPosition(v); }, normalizedPosition, duration);
}

Tweener& HorizontalScrollTo(Ui::ScrollRect& scrollArea, float normalizedPosition, float duration) {
    Ui::ScrollRect* area = &scrollArea;
    return Tween::Float(
        scrollArea, [area] { return area->HorizontalNormalizedPosition(); },
        [area](float v) { area->SetHorizontalNormalizedPosition(v); }, normalizedPosition, duration);
}

}  // namespace ScrollAreaExtensions

}  // namespace Zelt::App::UI
