#pragma once
// A graphic that draws nothing. The pointer's hit test finds only graphics, so a scroll view's
// viewport with one takes the wheel and a drag anywhere over it, between its items too, where the
// items' own pictures leave gaps.

#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::UI {

class PointerArea : public Engine::Ui::Graphic {};

// Gives node's rectangle a PointerArea (once) and returns it.
PointerArea& TakePointerOver(Engine::SceneNode& node);

}  // namespace Zelt::App::UI
