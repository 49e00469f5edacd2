/*
 * Colours images according to whether a watched node is selected, polling the event system on
 * every update. A highlight watches its own node or its parent, and tints its own image or four
 * given ones. AddFocusFrame uses the second form of both: one highlight on the frame node watches
 * the ringed widget and lights the four edges.
 */
#include "ui/common/FocusHighlight.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Zelt::App::UI {

void FocusHighlight::Tint(Engine::Color color) {
    if (!m_tintsOthers) {
        if (auto* image = GetNode().GetComponent<Engine::Ui::Image>()) image->SetColor(color);
        return;
    }
    for (const auto& tinted : m_tinted)
        if (auto* image = tinted.Get()) image->SetColor(color);
}

void FocusHighlight::Update() {
    const Engine::SceneNode* watched = m_watchParent ? GetNode().Parent() : &GetNode();
    // Checked before the focus, so a locked widget shows the locked colour even while it is
    // selected.
    if (m_hasLocked && watched) {
        if (auto* widget = watched->GetComponent<Engine::Ui::Selectable>(); widget && !widget->Interactable()) {
            Tint(m_locked);
            return;
        }
    }
    // With no watched node, as when the parent is missing, the normal colour is used.
    const bool focused = watched && Engine::Ui::EventSystem::Instance().CurrentSelected() == watched;
    Tint(focused ? m_focused : m_normal);
}

void AddFocusFrame(Engine::SceneNode& parent, float border, Engine::Color focused) {
    Engine::SceneNode& frame = Engine::SceneNode::CreateUi("FocusFrame", &parent);
    Engine::RectTransform& outer = *frame.GetRectTransform();
    outer.SetAnchorMin({0, 0});
    outer.SetAnchorMax({1, 1});
    // The anchors stretch with the parent, so this is added to its size: a 100 by 40 parent with
    // border 4 gets a 108 by 48 frame.
    outer.SetSizeDelta({border * 2, border * 2});
    // The sides stand between the top and the bottom, so that no corner is drawn twice.
    struct Edge {
        const char* name;
        Engine::Vector2 anchorMin, anchorMax, sizeDelta, position;
    };
    const float b = border;
    // In that example the top and bottom are 108 by 4, and the sides are 4 wide and 48 - 8 = 40
    // high, filling the gap between them.
    const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {0, b}, {0, -b * 0.5f}},
                          {"Bottom", {0, 0}, {1, 0}, {0, b}, {0, b * 0.5f}},
                          {"Left", {0, 0}, {0, 1}, {b, -b * 2}, {b * 0.5f, 0}},
                          {"Right", {1, 0}, {1, 1}, {b, -b * 2}, {-b * 0.5f, 0}}};
    const Engine::Color hidden{focused.r, focused.g, focused.b, 0.0f};
    std::array<Engine::Ui::Image*, 4> images{};
    for (std::size_t i = 0; i < std::size(edges); ++i) {
        const Edge& edge = edges[i];
        Engine::SceneNode& node = Engine::SceneNode::CreateUi(edge.name, &frame);
        Engine::RectTransform& rect = *node.GetRectTransform();
        rect.SetAnchorMin(edge.anchorMin);
        rect.SetAnchorMax(edge.anchorMax);
        rect.SetSizeDelta(edge.sizeDelta);
        rect.SetAnchoredPosition(edge.position);
        auto& image = node.AddComponent<Engine::Ui::Image>();
        // The edges must not catch pointer events around the widget they ring.
        image.SetRaycastTarget(false);
        image.SetColor(hidden);
        images[i] = &image;
    }
    // The frame node has no image of its own, hence TintImages; the true makes the highlight watch
    // the parent, which is what gets selected.
    frame.AddComponent<FocusHighlight>(hidden, focused, true).TintImages(images);
}

}  // namespace Zelt::App::UI
