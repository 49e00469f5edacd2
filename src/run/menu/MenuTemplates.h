#pragma once
// The object templates of the in-run menu, built in C++ and registered under their asset keys: the
// persistent canvas with the run status display, the button page with the run's status panel, and the
// charm window with its rows.

#include "engine/scene/SceneNode.h"

namespace Zelt::App::DungeonMenu::MenuTemplates {

inline constexpr const char* k_canvasKey = "DungeonMenu/NewMenuCanvas";
inline constexpr const char* k_menuContentKey = "DungeonMenu/MenuContent";
inline constexpr const char* k_charmWindowKey = "DungeonMenu/CharmWindow";
inline constexpr const char* k_charmWindowItemKey = "DungeonMenu/CharmWindowItem";
inline constexpr const char* k_charmPreviewWindowKey = "DungeonMenu/CharmPreviewWindow";
// The canvas draws above the battle's and the deck window's own canvases (the dialogs stay above it).
inline constexpr int k_canvasSortingOrder = 60;

// Registers these templates and the UI framework's templates they use (a second call does nothing).
void Register();

void BuildCanvas(Engine::SceneNode& root);
void BuildMenuContent(Engine::SceneNode& root);
void BuildCharmWindow(Engine::SceneNode& root);
void BuildCharmWindowItem(Engine::SceneNode& root);
void BuildCharmPreviewWindow(Engine::SceneNode& root);

}  // namespace Zelt::App::DungeonMenu::MenuTemplates
