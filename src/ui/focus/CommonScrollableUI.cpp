/*
 * Scrolls a text block by tweening its content's anchored y to a target clamped against the
 * measured overhang.
 */
#include "ui/focus/CommonScrollableUI.h"

#include "engine/anim/Tween.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::App::UI {

using namespace Engine;

void CommonScrollableUI::RemapHandles(const HandleRemapper& remapper) { remapper.Remap(m_scrollArea); }

float CommonScrollableUI::CachedUpperLimit() {
    if (m_upperLimit <= -1.0f) {
        Ui::ScrollRect* area = m_scrollArea.Get();
        if (area && area->Content())
            m_upperLimit = area->Content()->Rect().height - area->Viewport().Rect().height;
    }
    return m_upperLimit;
}

void CommonScrollableUI::ScrollVertical(float value) {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area || !area->Content()) return;
    RectTransform& content = *area->Content();
    // A new step during a tween first jumps to the old target, so quick inputs add up in full
    // instead of starting from a half-way position.
    if (m_currentTweener.IsActive() && m_currentTweener.IsPlaying()) {
        m_currentTweener.Kill();
        content.SetAnchoredPosition(m_currentTargetPosition);
    }
    // With y at 100 and an overhang of 120, a value of 1 gives 50, while -1 gives 150, cut to 120.
    Vector2 target = content.AnchoredPosition() + Vector2{0.0f, -k_scrollUnit * value};
    const float upper = CachedUpperLimit();
    if (target.y < m_lowerLimit) target.y = m_lowerLimit;
    if (target.y > upper) target.y = upper;
    m_currentTargetPosition = target;
    m_currentTweener = Tween::AnchorPosY(content, target.y, k_scrollDuration).SetEase(Ease::OutQuad).Ref();
}

}  // namespace Zelt::App::UI
