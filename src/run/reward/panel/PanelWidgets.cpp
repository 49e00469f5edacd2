/*
 * Supplies the reward panels' shared building blocks: buttons, captions, the dark veil and text
 * lookup. ButtonNode makes a button without text, and Caption can then be given that node as
 * parent. The hover button holds back an enter that its pointer state refuses and delivers it on a
 * later move.
 */
#include "run/reward/panel/PanelWidgets.h"

#include "core/text/TextTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Reward::Widgets {

// When m_pointer refuses the enter, the base class hears nothing yet; OnPointerMove can make up
// for it.
void RestingPointerHoverButton::OnPointerEnter(Engine::Ui::PointerEvent& e) {
    if (!m_pointer.Enter(e)) return;
    m_pointer.Taken();
    SelectableButtonHover::OnPointerEnter(e);
}

void RestingPointerHoverButton::OnPointerExit(Engine::Ui::PointerEvent& e) {
    m_pointer.Exit();
    SelectableButtonHover::OnPointerExit(e);
}

// The base receives an enter here, not a move, because it never got the one held back.
void RestingPointerHoverButton::OnPointerMove(Engine::Ui::PointerEvent& e) {
    if (!m_pointer.Untaken()) return;
    m_pointer.Taken();
    SelectableButtonHover::OnPointerEnter(e);
}

Engine::SceneNode& ButtonNode(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                              Engine::Vector2 size, Engine::Color color) {
    Engine::SceneNode& node = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi(name, &parent), position, size);
    node.AddComponent<Engine::Ui::Image>().SetColor(color);
    node.AddComponent<UI::FocusHighlight>(color, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Button>();
    return node;
}

Engine::Ui::Text& Caption(Engine::SceneNode& parent, Engine::Vector2 size, float fontSize) {
    auto& text = UI::TemplateLayout::MakeText("Text", parent, {0.0f, 0.0f}, size, fontSize);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    // The text takes no pointer hits, so they reach the button beneath it.
    text.SetRaycastTarget(false);
    return text;
}

namespace {
constexpr float k_screenDimSize = 16384.0f;
}  // namespace

Engine::SceneNode& MakeScreenDim(Engine::SceneNode& panelNode) {
    // Far larger than any screen rather than stretched: a battle hangs the panel under a node of its own
    // no bigger than a banner, and the veil must still reach every edge.
    Engine::SceneNode& dim = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("ScreenDim", &panelNode), {0.0f, 0.0f},
                                                       {k_screenDimSize, k_screenDimSize});
    auto& image = dim.AddComponent<Engine::Ui::Image>();
    image.SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
    // The veil only darkens; it does not catch pointer hits meant for what lies under it.
    image.SetRaycastTarget(false);
    return dim;
}

// A key without text is shown itself, which keeps a label from being blank.
std::string UiText(const std::string& key) {
    std::string text = TextTable::GetUIText(key);
    return text.empty() ? key : text;
}

}  // namespace Zelt::App::Reward::Widgets
