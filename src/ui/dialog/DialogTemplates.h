#pragma once
// The object templates of the dialogs, built in C++ and registered under their asset keys.

#include "engine/scene/SceneNode.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/PermissionDialog.h"

namespace Zelt::App::Dialog::DialogTemplates {

// A canvas holding the dialog manager and its four dialogs.
inline constexpr const char* k_dialogManagerKey = "UI/DialogManager";
// A canvas holding the consent dialog (two buttons: accept first, then decline).
inline constexpr const char* k_permissionDialogKey = "UI/PermissionDialog";
// The dialogs' canvas: above the screens and windows they ask over, whose content their veil shades.
inline constexpr int k_dialogSortingOrder = 100;

// Registers both templates (a second call does nothing).
void Register();

// The builders, for screens and tests that build the objects directly.
DialogManager& BuildDialogManager(Engine::SceneNode& root);
// The live dialog set, or, for a scene that brings none, one built on the whole screen under holder's
// top node (it goes with that node's tree).
DialogManager& EnsureDialogManager(Engine::SceneNode& holder);
PermissionDialog& BuildPermissionDialog(Engine::SceneNode& root);

}  // namespace Zelt::App::Dialog::DialogTemplates
