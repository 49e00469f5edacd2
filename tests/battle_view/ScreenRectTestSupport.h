#pragma once
// Where things stand on the screen, for the tests of what covers what.

#include "engine/scene/SceneNode.h"
#include "engine/ui/RectMath.h"

namespace Zelt::App::Battle::View::Testing {

inline Engine::Rect ScreenRectOf(Engine::SceneNode& node) {
    return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform());
}

inline bool Overlaps(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace Zelt::App::Battle::View::Testing
