#pragma once
// The pieces the settings screens build their layouts from: window panels, labels that follow the
// language, buttons, toggles, sliders and the language dropdown, all focus-highlighted, and the
// confirmation dialog either screen asks through.

#include <functional>
#include <string>

#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Settings::SettingLayout {

inline constexpr Engine::Color k_windowColor{0.07f, 0.08f, 0.13f, 1.0f};
inline constexpr Engine::Color k_buttonColor{0.22f, 0.38f, 0.66f, 1.0f};
inline constexpr Engine::Color k_toggleOffColor{0.2f, 0.22f, 0.28f, 1.0f};
inline constexpr Engine::Color k_toggleOnColor{0.3f, 0.62f, 0.42f, 1.0f};
inline constexpr Engine::Color k_oddRowColor{0.12f, 0.13f, 0.19f, 1.0f};
inline constexpr Engine::Color k_evenRowColor{0.16f, 0.17f, 0.24f, 1.0f};

Engine::SceneNode& MakeWindowPanel(Engine::SceneNode& parent, const std::string& name, Engine::Vector2 position,
                                   Engine::Vector2 size);
// A label that reads its UI text key now and at every language change.
Engine::Ui::Text& MakeLocalizedLabel(Engine::SceneNode& parent, const std::string& name, const std::string& key,
                                     Engine::Vector2 position, Engine::Vector2 size, float fontSize,
                                     Engine::Ui::TextAnchor anchor = Engine::Ui::TextAnchor::MiddleCenter);

Engine::SceneNode& MakeButtonNode(Engine::SceneNode& parent, const std::string& name, const std::string& key,
                                  Engine::Vector2 position, Engine::Vector2 size);
template <class TButton, class... Args>
TButton& MakeButton(Engine::SceneNode& parent, const std::string& name, const std::string& key, Engine::Vector2 position,
                    Engine::Vector2 size, Args&&... args) {
    auto& node = MakeButtonNode(parent, name, key, position, size);
    return node.AddComponent<TButton>(std::forward<Args>(args)...);
}

// A toggle with a green mark while it is on; key empty: no caption.
Engine::SceneNode& MakeToggleNode(Engine::SceneNode& parent, const std::string& name, const std::string& key,
                                  Engine::Vector2 position, Engine::Vector2 size);
template <class TToggle, class... Args>
TToggle& MakeToggle(Engine::SceneNode& parent, const std::string& name, const std::string& key, Engine::Vector2 position,
                    Engine::Vector2 size, Args&&... args) {
    auto& node = MakeToggleNode(parent, name, key, position, size);
    return node.AddComponent<TToggle>(std::forward<Args>(args)...);
}

// A whole-number slider from 0 to 10 with its value shown beside it.
Engine::SceneNode& MakeSliderNode(Engine::SceneNode& parent, const std::string& name, Engine::Vector2 position,
                                  Engine::Vector2 size);

// The dialog of key through ask when given, else the game's system dialog (opened and closed by
// itself, focus on its first button) held under holder; answers the pressed button's index.
Engine::Task<int> AskDialog(const std::function<Engine::Task<int>(const std::string&)>& ask, Engine::SceneNode& holder,
                            const std::string& key);

}  // namespace Zelt::App::Settings::SettingLayout
