/*
 * Gives the settings environment a callback that passes its frame rate straight on to the
 * application; installing again replaces the callback.
 */
#include "app/boot/PlatformHooks.h"

#include "engine/app/Application.h"
#include "save/records/SettingParameter.h"

namespace Zelt::App {

void InstallSettingEnvironment() {
    auto& environment = Save::Parameter::SettingEnvironment::Current();
    environment.setTargetFrameRate = [](int framesPerSecond) { Engine::Application::SetTargetFrameRate(framesPerSecond); };
}

}  // namespace Zelt::App
