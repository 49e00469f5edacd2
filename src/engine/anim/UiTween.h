#pragma once
// Tweens of canvas values: graphic and canvas-group alpha, image fill, scroll positions. They live
// here rather than in ui because the animation module sits above ui. Like every tween they die with
// their target, are awaited with ToTask() and ended with Kill(complete).

#include "engine/anim/Tweener.h"
#include "engine/runtime/Math.h"

namespace Zelt::Engine::Ui {
class CanvasGroup;
class Graphic;
class Image;
class ScrollRect;
}  // namespace Zelt::Engine::Ui

namespace Zelt::Engine::Tween {

// The graphic's colour alpha (its RGB stays).
Tweener& Fade(Ui::Graphic& target, float to, float duration);
Tweener& Fade(Ui::CanvasGroup& target, float to, float duration);
Tweener& Color(Ui::Graphic& target, Engine::Color to, float duration);
Tweener& FillAmount(Ui::Image& target, float to, float duration);
// Normalized scroll positions (0 left or bottom, 1 right or top).
Tweener& NormalizedPos(Ui::ScrollRect& target, Vector2 to, float duration);
Tweener& HorizontalNormalizedPos(Ui::ScrollRect& target, float to, float duration);
Tweener& VerticalNormalizedPos(Ui::ScrollRect& target, float to, float duration);

}  // namespace Zelt::Engine::Tween
