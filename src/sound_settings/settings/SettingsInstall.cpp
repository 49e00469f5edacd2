/*
 * Fills the hooks with lambdas that capture nothing, so code holding only the hook needs no header
 * of the menu, the music window or the screen options.
 */
#include "sound_settings/settings/SettingsInstall.h"

#include "app/boot/BootServices.h"
#include "save/records/SettingParameter.h"
#include "sound_settings/settings/BgmSetting.h"
#include "sound_settings/settings/ScreenOptions.h"
#include "sound_settings/settings/SettingMenu.h"

namespace Zelt::App::Settings {

// The hooks are plain assignments: a second call replaces them and adds no second handler.
void InstallSettings() {
    auto& boot = BootServices::Current();
    boot.settingMenuWaitCloseOpen = [](bool showLanguageSelector) { return SettingMenu::WaitCloseOpenTask(showLanguageSelector); };
    boot.bgmSettingWindowOpenAndClose = [] { return BgmSettingWindow::OpenAndCloseTask(); };
    Save::Parameter::SettingEnvironment::Current().changeScreen = [](Save::Parameter::ScreenSize size, bool isFullscreen) {
        ScreenOptions::ChangeScreen(size, isFullscreen);
    };
}

}  // namespace Zelt::App::Settings
