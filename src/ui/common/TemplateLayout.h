#pragma once
// Placing nodes in the object templates the UI builds in code: rectangles by anchored position and
// size, stretched rectangles, and text nodes.

#include <string>

#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Zelt::App::UI::TemplateLayout {

// A node without a rectangle (a template instantiated outside any canvas): InvalidOperationError.
Engine::SceneNode& Place(Engine::SceneNode& node, Engine::Vector2 position, Engine::Vector2 size);
Engine::SceneNode& Stretch(Engine::SceneNode& node);
// A rich text under parent that takes no pointer events.
Engine::Ui::Text& MakeText(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                           Engine::Vector2 size, float fontSize);
// A coloured rectangle under parent; it takes pointer events only when blocksPointer.
Engine::SceneNode& MakePanel(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position, Engine::Vector2 size,
                             Engine::Color color, bool blocksPointer = false);
// MakeText with its text and alignment set.
Engine::Ui::Text& MakeLabel(const std::string& name, Engine::SceneNode& parent, const std::string& text, Engine::Vector2 position,
                            Engine::Vector2 size, float fontSize,
                            Engine::Ui::TextAnchor anchor = Engine::Ui::TextAnchor::MiddleCenter);
// A text in a scroll area's content, placed from the content's top edge: its centre is position below
// the top centre (y is negative downwards).
Engine::Ui::Text& MakeContentText(const std::string& name, Engine::SceneNode& content, Engine::Vector2 position,
                                  Engine::Vector2 size, float fontSize);

// The mark beside a money figure (the run's status bar, the run status panels): a gold coin, left of
// the figure, that takes no pointer events.
inline constexpr Engine::Color k_moneyIconColor{1.0f, 0.8f, 0.2f, 1.0f};
inline constexpr Engine::Vector2 k_moneyIconSize{30.0f, 30.0f};
Engine::SceneNode& MakeMoneyIcon(Engine::SceneNode& parent, Engine::Vector2 position);

// A full-screen page's title (the books, the play records, the run record, the commissions, the
// point exchange, the closet): every page's stands at the top left on the same margin and line, so
// that moving from one page to the next the title does not jump.
inline constexpr float k_screenMargin = 50.0f;
inline constexpr Engine::Vector2 k_screenTitleSize{700.0f, 80.0f};
inline constexpr Engine::Vector2 k_screenTitlePosition{-960.0f + k_screenMargin + k_screenTitleSize.x / 2.0f, 470.0f};
inline constexpr float k_screenTitleFontSize = 52.0f;
Engine::Ui::Text& MakeScreenTitle(Engine::SceneNode& parent, const std::string& text, const std::string& name = "Title");

// The in-run menu's ≡ button in the top-right corner; the system's marks keep clear of it.
inline constexpr Engine::Vector2 k_menuButtonPosition{905.0f, 505.0f};
inline constexpr Engine::Vector2 k_menuButtonSize{90.0f, 56.0f};
// The saving mark: left of the ≡ button, on its row (over it, it hid the button). A toast in the top
// band ends left of it, or the mark hides the toast's last words while both show (a commission's toast
// comes with a save).
inline constexpr Engine::Vector2 k_savingMarkSize{220.0f, 56.0f};
inline constexpr Engine::Vector2 k_savingMarkPosition{
    k_menuButtonPosition.x - k_menuButtonSize.x / 2.0f - 16.0f - k_savingMarkSize.x / 2.0f, k_menuButtonPosition.y};

// How far one notch of the mouse wheel moves a scroll view's content, in canvas units: the pointer
// reports notches, and a view's sensitivity turns them into distance.
inline constexpr float k_wheelNotchStep = 90.0f;

// A clipped viewport at position with a vertically scrolling content of contentHeight hung from its top;
// a wheel notch moves it k_wheelNotchStep.
struct VerticalScrollArea {
    Engine::SceneNode* viewport;
    Engine::Ui::ScrollRect* scroll;
    Engine::SceneNode* content;
};
VerticalScrollArea MakeVerticalScrollArea(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                                          Engine::Vector2 size, float contentHeight);

}  // namespace Zelt::App::UI::TemplateLayout
