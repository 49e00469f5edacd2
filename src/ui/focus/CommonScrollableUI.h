#pragma once
// CommonScrollableUI: base of the faces whose description text scrolls by input. Each input unit moves
// the text block 50 content units, tweened, between 0 and the measured content overhang.

#include "engine/anim/Tweener.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::App::UI {

class CommonScrollableUI : public Engine::Component {
public:
    static constexpr float k_scrollUnit = 50.0f;
    static constexpr float k_scrollDuration = 0.2f;

    CommonScrollableUI() = default;
    CommonScrollableUI(const CommonScrollableUI& other) : Component(other), m_scrollArea(other.m_scrollArea) {}

    void SetScrollArea(Engine::Ui::ScrollRect* area) { m_scrollArea = area; }
    // Positive values move the content down (towards the top of the text).
    void ScrollVertical(float value);
    // Content height minus viewport height, measured at the first scroll and kept.
    float CachedUpperLimit();
    Engine::Vector2 CurrentTargetPosition() const { return m_currentTargetPosition; }

protected:
    void RemapHandles(const Engine::HandleRemapper& remapper) override;

private:
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    Engine::Vector2 m_currentTargetPosition;
    Engine::TweenRef m_currentTweener;
    float m_lowerLimit = 0.0f;
    float m_upperLimit = -1.0f;
};

}  // namespace Zelt::App::UI
