#pragma once
// A screen-wide canvas with a 200x100 button in one corner, counting its clicks: where a pointer (the
// window's mouse, a script's) lands is read off the count.

#include "engine/runtime/MathVector.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Test {

struct CornerButton {
    int clicks = 0;
    Connection connection;

    // corner: (1, 0) the bottom right, (1, 1) the top right.
    explicit CornerButton(Vector2 corner) {
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.GetRectTransform()->SetAnchorMin({0, 0});
        canvas.GetRectTransform()->SetAnchorMax({1, 1});
        canvas.GetRectTransform()->SetSizeDelta({0, 0});
        canvas.AddComponent<Ui::Canvas>();
        SceneNode& node = SceneNode::CreateUi("Button", &canvas);
        auto& rect = *node.GetRectTransform();
        rect.SetAnchorMin(corner);
        rect.SetAnchorMax(corner);
        rect.SetPivot(corner);
        rect.SetAnchoredPosition({0, 0});
        rect.SetSizeDelta({200, 100});
        node.AddComponent<Ui::Image>().SetColor(Color(0, 1, 0, 1));
        connection = node.AddComponent<Ui::Button>().OnClick().Connect([this] { ++clicks; });
    }
    CornerButton(const CornerButton&) = delete;
    CornerButton& operator=(const CornerButton&) = delete;
};

}  // namespace Zelt::Engine::Test
