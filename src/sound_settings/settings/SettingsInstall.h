#pragma once
// Puts the settings menu, the music window and the screen options behind the boot's hooks: the title
// and the home open the menu and the music window through BootServices, and the saved screen options
// reach the window through the settings environment.

namespace Zelt::App::Settings {

void InstallSettings();

}  // namespace Zelt::App::Settings
