#pragma once
// Small builders for canvas trees in tests: a full-screen canvas and boxes placed from the parent's
// bottom-left corner, so a test can say where a rectangle is in plain coordinates.

#include <string>

#include "engine/runtime/MathBounds.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace Zelt::Engine::Test {

inline SceneNode& MakeCanvas(const std::string& name, int sortingOrder, SceneNode* parent = nullptr) {
    SceneNode& node = SceneNode::CreateUi(name, parent);
    RectTransform& rect = *node.GetRectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    node.AddComponent<Ui::Canvas>().SetSortingOrder(sortingOrder);
    return node;
}

// A rectangle at (x, y) from its parent's bottom-left corner.
inline SceneNode& Box(const std::string& name, SceneNode& parent, Rect r) {
    SceneNode& node = SceneNode::CreateUi(name, &parent);
    RectTransform& rect = *node.GetRectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(r.Size());
    rect.SetAnchoredPosition(r.Position());
    return node;
}

}  // namespace Zelt::Engine::Test
