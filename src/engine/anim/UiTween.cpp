/*
 * Builds the canvas tweens on the generic Float and Color factories, giving each a getter for the
 * start value and a setter for the values that follow. The lambdas hold raw pointers to the
 * target; passing the target along as well ties the tween's life to it, so they are not called
 * once it is dead.
 */
#include "engine/anim/UiTween.h"

#include <memory>

#include "engine/anim/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::Engine::Tween {

Tweener& Fade(Ui::Graphic& target, float to, float duration) {
    Ui::Graphic* g = &target;
    return Float(
        target, [g] { return g->GetColor().a; },
        [g](float a) {
            // The colour is read afresh at each step, so RGB changes made elsewhere during the
            // fade survive.
            Engine::Color c = g->GetColor();
            c.a = a;
            g->SetColor(c);
        },
        to, duration);
}

Tweener& Fade(Ui::CanvasGroup& target, float to, float duration) {
    Ui::CanvasGroup* group = &target;
    return Float(
        target, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration);
}

// Drives alpha as well, so a Fade running on the same graphic would write over the same channel.
Tweener& Color(Ui::Graphic& target, Engine::Color to, float duration) {
    Ui::Graphic* g = &target;
    return Color(
        target, [g] { return g->GetColor(); }, [g](Engine::Color c) { g->SetColor(c); }, to, duration);
}

Tweener& FillAmount(Ui::Image& target, float to, float duration) {
    Ui::Image* image = &target;
    return Float(
        target, [image] { return image->FillAmount(); }, [image](float v) { image->SetFillAmount(v); }, to,
        duration);
}

Tweener& NormalizedPos(Ui::ScrollRect& target, Vector2 to, float duration) {
    Ui::ScrollRect* rect = &target;
    // Shared because the start function and the setter are separate closures that need the same
    // vector. The tweened float is only progress: from (0, 1) to (1, 0), p 0.25 sets (0.25, 0.75).
    // At exactly 1 the setter writes the target itself, free of rounding.
    auto from = std::make_shared<Vector2>();
    // Progress runs 0 to 1 (beyond for incremental loops); the start is read when the tween starts.
    return Float(
        target,
        [rect, from] {
            *from = rect->NormalizedPosition();
            return 0.0f;
        },
        [rect, from, to](float p) { rect->SetNormalizedPosition(p == 1.0f ? to : *from + (to - *from) * p); },
        1.0f, duration);
}

Tweener& HorizontalNormalizedPos(Ui::ScrollRect& target, float to, float duration) {
    Ui::ScrollRect* rect = &target;
    return Float(
        target, [rect] { return rect->HorizontalNormalizedPosition(); },
        [rect](float v) { rect->SetHorizontalNormalizedPosition(v); }, to, duration);
}

Tweener& VerticalNormalizedPos(Ui::ScrollRect& target, float to, float duration) {
    Ui::ScrollRect* rect = &target;
    return Float(
        target, [rect] { return rect->VerticalNormalizedPosition(); },
        [rect](float v) { rect->SetVerticalNormalizedPosition(v); }, to, duration);
}

}  // namespace Zelt::Engine::Tween
