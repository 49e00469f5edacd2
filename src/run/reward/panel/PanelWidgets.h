#pragma once
// The panels' plain widgets: a focusable button with a caption, and a caption's text in the player's
// language.

#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Reward::Widgets {

// A hover button that a resting pointer does not take: a panel that opens under the pointer keeps the
// focus it gives its first control, and the pointer chooses once it moves on the button.
class RestingPointerHoverButton : public UI::SelectableButtonHover, public Engine::Ui::IPointerMoveHandler {
public:
    static constexpr bool kCloneable = false;
    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerExit(Engine::Ui::PointerEvent& e) override;
    void OnPointerMove(Engine::Ui::PointerEvent& e) override;

private:
    Engine::Ui::RestingPointerGuard m_pointer;
};

template <class TButton>
struct Labeled {
    TButton* button;
    Engine::Ui::Text* text;
};

// A button node with its look, focus frame, engine button and widget of type TButton.
Engine::SceneNode& ButtonNode(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                              Engine::Vector2 size, Engine::Color color);
Engine::Ui::Text& Caption(Engine::SceneNode& parent, Engine::Vector2 size, float fontSize);

// The button that ends a panel: apart from the focus colour, so that a panel never seems to light two
// things at once (its first row and this).
inline constexpr Engine::Color k_nextButtonColor{0.2f, 0.46f, 0.38f, 1.0f};

template <class TButton>
Labeled<TButton> MakeButton(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                            Engine::Vector2 size, Engine::Color color, float fontSize) {
    Engine::SceneNode& node = ButtonNode(name, parent, position, size, color);
    auto& button = node.AddComponent<TButton>();
    return {&button, &Caption(node, {size.x - 24.0f, size.y}, fontSize)};
}

// A dark veil over the whole screen, made before a panel's plate so that it lies behind it: what the
// scene shows round the panel (a portrait's frame, a story's text box) stays back. It takes no clicks.
Engine::SceneNode& MakeScreenDim(Engine::SceneNode& panelNode);

// The UI text of the key; the key itself when the tables have none.
std::string UiText(const std::string& key);

}  // namespace Zelt::App::Reward::Widgets
