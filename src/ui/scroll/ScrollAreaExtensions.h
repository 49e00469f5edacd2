#pragma once
// Scrolling utilities: continuous scrolling of a scroll area driven by an input stream, and tweens of
// its normalized positions.

#include "engine/anim/Tweener.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::App::UI {

class ScrollAreaScroller {
public:
    // Content units per second at full input, whatever the content's length.
    static constexpr float k_scrollDPS = 3000.0f;

    class VerticalScroller {
    public:
        explicit VerticalScroller(Engine::Ui::ScrollRect& scrollArea) : m_scrollArea(&scrollArea) {}
        // Positive values scroll towards the top.
        void Scroll(float value);

    private:
        float m_contentHight = 0.0f;
        float m_scrollSize = 0.0f;
        float m_scrollSpeed = 0.0f;
        bool m_measured = false;
        Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    };

    class HorizontalScroller {
    public:
        explicit HorizontalScroller(Engine::Ui::ScrollRect& scrollArea) : m_scrollArea(&scrollArea) {}
        // Positive values scroll towards the right end.
        void Scroll(float value);

    private:
        float m_contentWidrh = 0.0f;
        float m_scrollSize = 0.0f;
        float m_scrollSpeed = 0.0f;
        bool m_measured = false;
        Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    };
};

namespace ScrollAreaExtensions {

inline constexpr float k_defaultScrollDuration = 0.3f;

[[nodiscard]] Engine::Subscription VerticalScroll(Engine::Ui::ScrollRect& scrollArea,
                                                  const Engine::Observable<float>& values);
[[nodiscard]] Engine::Subscription HorizontalScroll(Engine::Ui::ScrollRect& scrollArea,
                                                    const Engine::Observable<float>& values);
// Alignment scrolls: tween the area so the target shows at the viewport's top, centre, bottom, left or
// right; nothing when it is already there (vertical) or the content is shorter than the viewport.
// The canvas is accepted for its camera; overlay canvases map world to screen one to one.
void ScrollToBeTop(Engine::Ui::ScrollRect& scrollArea, const Engine::RectTransform& target,
                   const Engine::Ui::Canvas* canvas = nullptr, float offset = 0.0f,
                   float duration = k_defaultScrollDuration);
void ScrollToCentering(Engine::Ui::ScrollRect& scrollArea, const Engine::RectTransform& target,
                       const Engine::Ui::Canvas* canvas = nullptr, float offset = 0.0f,
                       float duration = k_defaultScrollDuration);
void ScrollToBeBottom(Engine::Ui::ScrollRect& scrollArea, const Engine::RectTransform& target,
                      const Engine::Ui::Canvas* canvas = nullptr, float offset = 0.0f,
                      float duration = k_defaultScrollDuration);
void ScrollToBeLeft(Engine::Ui::ScrollRect& scrollArea, const Engine::RectTransform& target,
                    const Engine::Ui::Canvas* canvas = nullptr, float offset = 0.0f,
                    float duration = k_defaultScrollDuration);
void ScrollToBeRight(Engine::Ui::ScrollRect& scrollArea, const Engine::RectTransform& target,
                     const Engine::Ui::Canvas* canvas = nullptr, float offset = 0.0f,
                     float duration = k_defaultScrollDuration);
// Screen rectangle from the top-left and bottom-right world corners.
Engine::Rect ScreenRect(const Engine::RectTransform& rect, const Engine::Ui::Canvas* canvas = nullptr);

Engine::Tweener& VerticalScrollTo(Engine::Ui::ScrollRect& scrollArea, float normalizedPosition,
                                  float duration = k_defaultScrollDuration);
Engine::Tweener& HorizontalScrollTo(Engine::Ui::ScrollRect& scrollArea, float normalizedPosition,
                                    float duration = k_defaultScrollDuration);

}  // namespace ScrollAreaExtensions

}  // namespace Zelt::App::UI
