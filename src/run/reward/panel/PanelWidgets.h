#pragma once
// The panels' plain widgets: a focusable button with a caption, and a caption's text in the player's
// language.

#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Reward::Widgets {

template <class TButton>
struct Labeled {
    TButton* button;
    Engine::Ui::Text* text;
};

// A button node with its look, focus frame, engine button and widget of type TButton.
Engine::SceneNode& ButtonNode(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                              Engine::Vector2 size, Engine::Color color);
Engine::Ui::Text& Caption(Engine::SceneNode& parent, Engine::Vector2 size, float fontSize);

template <class TButton>
Labeled<TButton> MakeButton(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                            Engine::Vector2 size, Engine::Color color, float fontSize) {
    Engine::SceneNode& node = ButtonNode(name, parent, position, size, color);
    auto& button = node.AddComponent<TButton>();
    return {&button, &Caption(node, {size.x - 24.0f, size.y}, fontSize)};
}

// The UI text of the key; the key itself when the tables have none.
std::string UiText(const std::string& key);

}  // namespace Zelt::App::Reward::Widgets
