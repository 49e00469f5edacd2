#pragma once
// The object templates of the deck window, its card button and the enhance preview, built in C++ and
// registered under their asset keys.

#include "engine/scene/SceneNode.h"
#include "ui/deck/CardPreviewWindows.h"
#include "ui/deck/DeckWindow.h"
#include "ui/deck/SpecialCardPanel.h"

namespace Zelt::App::UI::DeckTemplates {

inline constexpr const char* k_deckWindowKey = "UI/Deck/DeckWindow";
inline constexpr const char* k_deckCardKey = "UI/Deck/DeckCardUI";
inline constexpr const char* k_enhancePreviewKey = "UI/Deck/DeckCardEnhancePreview";
inline constexpr const char* k_specialCardPanelKey = "UI/Deck/SpecialCardPanel";
inline constexpr const char* k_specialCardIconKey = "UI/Deck/SpecialCardIconView";
inline constexpr const char* k_specialCardPanelFaceKey = "UI/Deck/SpecialCardPanelFace";
inline constexpr int k_columnCount = 5;
// A deck card's focus frame and the room the grid leaves round its cards for it.
inline constexpr float k_focusFrameBorder = 10.0f;
inline constexpr float k_focusFrameMargin = k_focusFrameBorder + 4.0f;
// The string table of the seven titles.
inline constexpr const char* k_titleTable = "UI_TextTable";

// Registers these templates and the face templates they use (a second call does nothing).
void Register();

DeckCardUI& BuildDeckCard(Engine::SceneNode& root);
DeckCardEnhancePreview& BuildEnhancePreview(Engine::SceneNode& root);
DeckWindow& BuildDeckWindow(Engine::SceneNode& root);
// Where the familiars' tiles stand in the panel: slot i's centre is first + i * step; the lines that join
// the slots of an active combination lie beside the tiles, toward side (a unit vector across step).
struct SpecialCardIconRow {
    Engine::Vector2 first{-120.0f, -200.0f};
    Engine::Vector2 step{120.0f, 0.0f};
    Engine::Vector2 side{0.0f, -1.0f};
};
SpecialCardPanel& BuildSpecialCardPanel(Engine::SceneNode& root, const SpecialCardIconRow& row = {});
SpecialCardIconView& BuildSpecialCardIcon(Engine::SceneNode& root);

}  // namespace Zelt::App::UI::DeckTemplates
