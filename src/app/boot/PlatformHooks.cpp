#include "app/boot/PlatformHooks.h"

#include "engine/app/Application.h"
#include "engine/runtime/Log.h"

namespace Zelt::App {

using Save::Parameter::ScreenSize;

Engine::Resolution ResolutionOf(ScreenSize size) {
    switch (size) {
        case ScreenSize::HD: return {1280, 720};
        case ScreenSize::FullHD: return {1920, 1080};
        case ScreenSize::WQHD: return {2560, 1440};
        case ScreenSize::UltraHD: return {3840, 2160};
        case ScreenSize::SmartphoneHD: return {1280, 720};
    }
    // A damaged save may hold any number: the default size, not a crash.
    return {1280, 720};
}

void InstallSettingEnvironment() {
    auto& environment = Save::Parameter::SettingEnvironment::Current();
    environment.changeScreen = [](ScreenSize size, bool isFullscreen) {
        Engine::Resolution resolution = ResolutionOf(size);
        Engine::Screen::SetResolution(resolution.width, resolution.height,
                                      isFullscreen ? Engine::FullScreenMode::FullScreen : Engine::FullScreenMode::Windowed);
    };
    environment.setTargetFrameRate = [](int framesPerSecond) { Engine::Application::SetTargetFrameRate(framesPerSecond); };
}

}  // namespace Zelt::App
