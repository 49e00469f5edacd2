#include "ui/common/FocusHighlight.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Zelt::App::UI {

void FocusHighlight::Update() {
    auto* image = GetNode().GetComponent<Engine::Ui::Image>();
    if (!image) return;
    const Engine::SceneNode* watched = m_watchParent ? GetNode().Parent() : &GetNode();
    if (m_hasLocked && watched) {
        if (auto* widget = watched->GetComponent<Engine::Ui::Selectable>(); widget && !widget->Interactable()) {
            image->SetColor(m_locked);
            return;
        }
    }
    const bool focused = watched && Engine::Ui::EventSystem::Instance().CurrentSelected() == watched;
    image->SetColor(focused ? m_focused : m_normal);
}

void AddFocusFrame(Engine::SceneNode& parent, float border, Engine::Color focused) {
    Engine::SceneNode& frame = Engine::SceneNode::CreateUi("FocusFrame", &parent);
    Engine::RectTransform& rect = *frame.GetRectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({border * 2, border * 2});
    auto& image = frame.AddComponent<Engine::Ui::Image>();
    image.SetRaycastTarget(false);
    const Engine::Color hidden{focused.r, focused.g, focused.b, 0.0f};
    image.SetColor(hidden);
    frame.AddComponent<FocusHighlight>(hidden, focused, true);
}

}  // namespace Zelt::App::UI
