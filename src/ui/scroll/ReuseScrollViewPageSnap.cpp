/*
 * Turns a drag on a recycling list into an animated move to a single page. OnBeginDrag records the
 * page and pointer position, OnDrag watches for a fast movement, and OnEndDrag picks the page and
 * hands it to GoToPage. GoToPage only stores the end points and start time; LateUpdate then drives
 * the scroll area until the content arrives. Awake looks up both the scroll area and the list on
 * the same node, so they must sit beside this component.
 */
#include "ui/scroll/ReuseScrollViewPageSnap.h"

#include <cmath>

#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::UI {

using namespace Engine;

void ReuseScrollViewPageSnap::Awake() {
    m_scrollArea = GetNode().GetComponent<Ui::ScrollRect>();
    m_list = GetNode().GetComponent<ReuseScrollView>();
}

float ReuseScrollViewPageSnap::Axis(Vector2 v) const {
    // With no list the horizontal axis is the fallback.
    return m_list && !m_list->IsHorizontal() ? v.y : v.x;
}

float ReuseScrollViewPageSnap::NormalizedAlongAxis() const {
    return m_list && !m_list->IsHorizontal() ? m_scrollArea->VerticalNormalizedPosition()
                                             : m_scrollArea->HorizontalNormalizedPosition();
}

int ReuseScrollViewPageSnap::GetIndex() const {
    if (!m_list || !m_list->Content()) return 0;
    // The anchored position: it is the local one when the content hangs from the viewport's start edge.
    const Vector2 position = m_list->Content()->AnchoredPosition();
    const float along = m_list->IsHorizontal() ? position.x : position.y;
    // Rounds to the nearest page, not down: with no padding and size 100, an offset of -240 gives
    // 2.4 and so page 2, while -260 gives page 3.
    const int i = Math::RoundToInt((-along - m_list->PaddingData().start) / m_list->ItemSize());
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs a low bound
    // no greater than the high one.
    return std::clamp(i, 0, std::max(m_list->ItemCount() - 1, 0));
}

void ReuseScrollViewPageSnap::OnBeginDrag(Ui::PointerEvent& e) {
    indexChangeTriggered = false;
    startIdx = GetIndex();
    startPos = lastPos = e.position;
}

void ReuseScrollViewPageSnap::OnDrag(Ui::PointerEvent& e) {
    // Measured on the horizontal movement, for either axis.
    const float speed = std::abs((e.position.x - lastPos.x) / (Time::UnscaledDeltaTime() * 1000.0f));
    // Speed is in pointer units per millisecond: 32 units in a 0.016 s frame is 2, above the
    // default of 1. A zero frame time gives infinity or NaN, which isfinite rejects. One fast
    // event is enough, as the flag stays set until the next drag begins.
    if (std::isfinite(speed) && speed > triggerAcceleration) indexChangeTriggered = true;
    lastPos = e.position;
}

void ReuseScrollViewPageSnap::OnEndDrag(Ui::PointerEvent&) {
    if (!m_list || !m_scrollArea) return;
    const float normalized = NormalizedAlongAxis();
    // Released while pulled past either end: no snap is started from here.
    if (normalized < 0.0f || normalized > 1.0f) return;
    const float diff = Axis(lastPos) - Axis(startPos);
    if (!indexChangeTriggered) {
        // The drag length as a percentage of one page: with size 400 and the default 5, it takes
        // more than 20 units to leave the page.
        if (std::abs(diff) / m_list->ItemSize() * 100.0f > triggerPercent) {
            indexChangeTriggered = true;
        } else {
            GoToPage(startIdx);
            return;
        }
    }
    // Stays on the starting page when the drag ended where it began, or when there is no page
    // beyond it.
    int target = startIdx;
    if (diff > 0.0f) {
        target = std::max(startIdx - 1, 0);
    } else if (diff < 0.0f && startIdx + 1 != m_list->ItemCount()) {
        target = startIdx + 1;
    }
    GoToPage(target);
}

void ReuseScrollViewPageSnap::GoToPage(int page) {
    if (!m_list || !m_list->Content()) return;
    // The tween starts from where the content is now, so a release halfway between pages does not
    // jump. The page is used as given, with no clamp.
    releasedPosition = m_list->Content()->AnchoredPosition();
    targetPosition = releasedPosition;
    const float along = -(m_list->PaddingData().start + m_list->ItemSize() * static_cast<float>(page));
    if (m_list->IsHorizontal()) {
        targetPosition.x = along;
    } else {
        targetPosition.y = along;
    }
    // Unscaled time, matching LateUpdate, keeps the snap independent of the game's time scale.
    lerpStartedAt = Time::UnscaledTime();
    isLerping = true;
}

void ReuseScrollViewPageSnap::LateUpdate() {
    if (!isLerping || !m_list || !m_scrollArea || !m_list->Content()) return;
    const float elapsed = static_cast<float>((Time::UnscaledTime() - lerpStartedAt) * 1000.0);
    const float t = Math::Clamp01(elapsed / lerpTimeMilliSeconds);
    RectTransform& content = *m_list->Content();
    RectTransform& own = *GetNode().GetRectTransform();
    if (m_list->IsHorizontal()) {
        const float x = releasedPosition.x + t * (targetPosition.x - releasedPosition.x);
        // Converts an offset to the 0 to 1 range of the scroll area: content 1200 wide in a 400
        // wide view has 800 to travel, so x = -400 gives 0.5.
        m_scrollArea->SetHorizontalNormalizedPosition(-x / (content.Rect().width - own.Rect().width));
        // The end is judged by where the content really is, not by t reaching 1, so the position
        // goes on being written until it lands.
        if (std::abs(content.AnchoredPosition().x - targetPosition.x) < 0.001f) isLerping = false;
    } else {
        const float y = releasedPosition.y + t * (targetPosition.y - releasedPosition.y);
        m_scrollArea->SetVerticalNormalizedPosition(-y / (content.Rect().height - own.Rect().height));
        if (std::abs(content.AnchoredPosition().y - targetPosition.y) < 0.001f) isLerping = false;
    }
}

}  // namespace Zelt::UI
