#include "ui/common/FocusHighlight.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::UI {

void FocusHighlight::Update() {
    auto* image = GetNode().GetComponent<Engine::Ui::Image>();
    if (!image) return;
    const bool focused = Engine::Ui::EventSystem::Instance().CurrentSelected() == &GetNode();
    image->SetColor(focused ? m_focused : m_normal);
}

}  // namespace Zelt::App::UI
