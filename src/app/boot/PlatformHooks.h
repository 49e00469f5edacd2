#pragma once
// The saved frame rate reaches the main loop's cap through the settings environment (the screen
// options are the settings' own, the language keeps its hook).

namespace Zelt::App {

// Installs the frame-rate hook of SettingEnvironment.
void InstallSettingEnvironment();

}  // namespace Zelt::App
