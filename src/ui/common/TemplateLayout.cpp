/*
 * Builds UI nodes in code: a Make function creates a child under parent, places it, adds its
 * components and returns a reference for further set-up. Texts, panels and scroll areas are the
 * bases, and labels, titles, content texts and the money icon are made from them with a few
 * settings more. Placing and stretching go through RectOf, which throws when a node has no
 * rectangle.
 */
#include "ui/common/TemplateLayout.h"

#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::UI::TemplateLayout {

using namespace Engine;

namespace {

RectTransform& RectOf(SceneNode& node) {
    RectTransform* rect = node.GetRectTransform();
    if (!rect) {
        throw InvalidOperationError("The UI template node '" + node.Name() +
                                    "' has no rectangle: instantiate it under a canvas.");
    }
    return *rect;
}

}  // namespace

SceneNode& Place(SceneNode& node, Vector2 position, Vector2 size) {
    // The anchors and pivot are left alone, so position counts from whatever anchors the node has.
    RectTransform& rect = RectOf(node);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return node;
}

SceneNode& Stretch(SceneNode& node) {
    RectTransform& rect = RectOf(node);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    // With the anchors on the parent's corners, a zero size delta means exactly the parent's size.
    // The anchored position is not touched.
    rect.SetSizeDelta({0, 0});
    return node;
}

Ui::Text& MakeText(const std::string& name, SceneNode& parent, Vector2 position, Vector2 size, float fontSize) {
    SceneNode& node = Place(SceneNode::CreateUi(name, &parent), position, size);
    Ui::Text& text = node.AddComponent<Ui::Text>();
    text.SetFontSize(fontSize);
    text.SetRichText(true);
    text.SetRaycastTarget(false);
    return text;
}

SceneNode& MakePanel(const std::string& name, SceneNode& parent, Vector2 position, Vector2 size, Color color,
                     bool blocksPointer) {
    SceneNode& node = Place(SceneNode::CreateUi(name, &parent), position, size);
    auto& image = node.AddComponent<Ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(blocksPointer);
    return node;
}

SceneNode& MakeMoneyIcon(SceneNode& parent, Vector2 position) {
    return MakePanel("Coin", parent, position, k_moneyIconSize, k_moneyIconColor);
}

Ui::Text& MakeLabel(const std::string& name, SceneNode& parent, const std::string& text, Vector2 position, Vector2 size,
                    float fontSize, Ui::TextAnchor anchor) {
    Ui::Text& label = MakeText(name, parent, position, size, fontSize);
    label.SetAlignment(anchor);
    label.SetText(text);
    return label;
}

Ui::Text& MakeScreenTitle(SceneNode& parent, const std::string& text, const std::string& name) {
    // The constants put the title's centre at x = -960 + 50 + 700 / 2 = -560, so with a centred
    // pivot its left edge is at -910.
    return MakeLabel(name, parent, text, k_screenTitlePosition, k_screenTitleSize, k_screenTitleFontSize, Ui::TextAnchor::MiddleLeft);
}

Ui::Text& MakeContentText(const std::string& name, SceneNode& content, Vector2 position, Vector2 size,
                          float fontSize) {
    Ui::Text& text = MakeText(name, content, position, size, fontSize);
    // Only the anchors move, to the content's top centre; the position set by MakeText keeps its
    // value and now counts from there, so {0, -100} is 100 below the top edge.
    RectTransform& rect = RectOf(text.GetNode());
    rect.SetAnchorMin({0.5f, 1});
    rect.SetAnchorMax({0.5f, 1});
    return text;
}

VerticalScrollArea MakeVerticalScrollArea(const std::string& name, SceneNode& parent, Vector2 position, Vector2 size,
                                          float contentHeight) {
    SceneNode& viewport = Place(SceneNode::CreateUi(name, &parent), position, size);
    viewport.AddComponent<Ui::RectClip>();
    auto& scroll = viewport.AddComponent<Ui::ScrollRect>();
    SceneNode& content = SceneNode::CreateUi("Content", &viewport);
    RectTransform& rect = RectOf(content);
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    // With the pivot on the top edge, a change of height grows the content downwards and its top
    // stays put.
    rect.SetPivot({0.5f, 1});
    // The anchors span the viewport's width, so 0 means full width, while the height is taken as
    // given.
    rect.SetSizeDelta({0, contentHeight});
    scroll.SetContent(&rect);
    scroll.SetHorizontal(false);
    scroll.SetMovement(Ui::MovementType::Clamped);
    scroll.SetScrollSensitivity(k_wheelNotchStep);
    return {&viewport, &scroll, &content};
}

}  // namespace Zelt::App::UI::TemplateLayout
