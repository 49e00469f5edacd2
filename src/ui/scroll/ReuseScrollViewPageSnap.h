#pragma once
// ReuseScrollViewPageSnap: makes a recycling list snap page by page (one entry a page) after a drag: a
// fast or long enough drag goes to the neighbouring page in its direction, anything else back.

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "ui/scroll/ReuseScrollView.h"

namespace Zelt::UI {

class ReuseScrollViewPageSnap : public Engine::Component,
                                public Engine::Ui::IBeginDragHandler,
                                public Engine::Ui::IDragHandler,
                                public Engine::Ui::IEndDragHandler {
public:
    float lerpTimeMilliSeconds = 200.0f;
    float triggerPercent = 5.0f;
    float triggerAcceleration = 1.0f;

    int GetIndex() const;
    void GoToPage(int page);
    bool IsFlickScroll() const { return indexChangeTriggered && isLerping; }

    void OnBeginDrag(Engine::Ui::PointerEvent& e) override;
    void OnDrag(Engine::Ui::PointerEvent& e) override;
    void OnEndDrag(Engine::Ui::PointerEvent& e) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float Axis(Engine::Vector2 v) const;
    float NormalizedAlongAxis() const;

    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    Engine::Handle<ReuseScrollView> m_list;
    int startIdx = 0;
    Engine::Vector2 startPos;
    Engine::Vector2 lastPos;
    bool indexChangeTriggered = false;
    bool isLerping = false;
    Engine::Vector2 releasedPosition;
    Engine::Vector2 targetPosition;
    double lerpStartedAt = 0.0;
};

}  // namespace Zelt::UI
