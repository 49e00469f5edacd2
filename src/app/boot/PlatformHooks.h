#pragma once
// The saved screen options reach the platform through the settings environment: the screen size and
// mode go to the window, the frame rate to the main loop's cap.

#include "engine/render/Screen.h"
#include "save/records/SettingParameter.h"

namespace Zelt::App {

// The pixel size a saved screen size stands for.
Engine::Resolution ResolutionOf(Save::Parameter::ScreenSize size);

// Installs the screen and frame-rate hooks of SettingEnvironment (the language keeps its own).
void InstallSettingEnvironment();

}  // namespace Zelt::App
