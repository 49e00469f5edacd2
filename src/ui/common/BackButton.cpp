/*
 * Builds the back plate and wires its button so that a click is published as a cancel command.
 */
#include "ui/common/BackButton.h"

#include "core/input/InputActionCancelCommand.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::UI {

void BackButton::Bind(Engine::Ui::Button& button) {
    m_button = &button;
    // Reuses a publisher already on the node, so binding again does not add a second one.
    auto* publisher = GetNode().GetComponent<InputManagement::Button::InputActionCancelCommandPublisher>();
    if (!publisher) publisher = &GetNode().AddComponent<InputManagement::Button::InputActionCancelCommandPublisher>();
    Engine::Handle<InputManagement::Button::InputActionCancelCommandPublisher> target(publisher);
    // The lambda checks a handle because the button's signal could fire after the publisher has
    // gone. The connection is kept in m_click so that OnDestroy can cut it.
    m_click = button.OnClick().Connect([target] {
        if (auto* live = target.Get()) live->OnClick();
    });
}

BackButton& MakeBackButton(Engine::SceneNode& parent, Engine::Vector2 position) {
    constexpr Engine::Color k_plate{0.17f, 0.2f, 0.3f, 1.0f};
    auto& node = TemplateLayout::MakePanel("BackButton", parent, position, k_backButtonSize, k_plate, true);
    auto& caption = TemplateLayout::MakeText("Text", node, {0, 0}, {k_backButtonSize.x - 8, k_backButtonSize.y - 8}, 30);
    caption.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    caption.GetNode().AddComponent<LocalizedUiText>("Common_Back").Refresh();
    auto& button = node.AddComponent<Engine::Ui::Button>();
    // A mouse press must not move the selection here, since the keys and the pad are meant never
    // to land on this button.
    button.SetSelectsOnPress(false);
    auto& back = node.AddComponent<BackButton>();
    // Bind looks up the publisher through the component's own node, so it can only follow
    // AddComponent.
    back.Bind(button);
    return back;
}

}  // namespace Zelt::App::UI
