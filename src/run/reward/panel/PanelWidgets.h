#pragma once
// The panels' plain widgets: a focusable button with a caption, a caption's text in the player's
// language, and a choice's name.

#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "run/reward/RewardData.h"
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
// The card's name at that level; its ID when it has none.
std::string CardName(const std::string& cardID, int level);
// The name of a candidate's card, special card or charm; its ID when it has none.
std::string ElementName(const Run::RewardItems::RewardDataElement& element);

}  // namespace Zelt::App::Reward::Widgets
