/*
 * Turns a resolution preset into a width and height and hands them to the engine's screen.
 * ChangeScreen checks the preset, remembers the first screen size and lets TryResolve choose the
 * size, using FitTo for the fitted presets. Both public paths end in SetResolution, which drops
 * sizes that are not positive.
 */
#include "sound_settings/settings/ScreenOptions.h"

namespace Zelt::App::Settings {

Engine::Resolution ScreenOptions::FitTo(int screenWidth, int screenHeight, int width, int height) {
    // Whole-number quotients on purpose: 16:9 and 16:10 both give 1, a 21:9 screen 2, a portrait one 0.
    const int screenAspect = screenHeight != 0 ? screenWidth / screenHeight : 0;
    const int targetAspect = height != 0 ? width / height : 0;
    // The smaller aspect matches the widths, otherwise the heights match. For a 1280 by 720
    // target, a 3440 by 1440 screen has aspect 2 against 1, so the scale is 1440 / 720 = 2 and the
    // result 1720 by 720. A 1080 by 1920 screen has aspect 0, so the scale is 0.84375 and the
    // result 1280 by 2275.
    const float scale = screenAspect < targetAspect
                            ? static_cast<float>(screenWidth) / static_cast<float>(width)
                            : static_cast<float>(screenHeight) / static_cast<float>(height);
    const float newWidth = static_cast<float>(screenWidth) / scale;
    const float newHeight = static_cast<float>(screenHeight) / scale;
    return {static_cast<int>(newWidth), static_cast<int>(newHeight)};
}

bool ScreenOptions::TryResolve(ScreenSize screenSize, Engine::Resolution screen, Engine::Resolution start,
                               Engine::Resolution& out) {
    switch (screenSize) {
        case ScreenSize::HD: out = start; return true;
        case ScreenSize::FullHD: out = FitTo(screen.width, screen.height, 1280, 720); return true;
        case ScreenSize::WQHD: out = {2560, 1440}; return true;
        case ScreenSize::UltraHD: out = {3840, 2160}; return true;
        case ScreenSize::SmartphoneHD: out = FitTo(screen.width, screen.height, 1920, 1080); return true;
    }
    return false;
}

void ScreenOptions::ChangeScreen(ScreenSize screenSize, bool isFullscreen) {
    const int value = static_cast<int>(screenSize);
    // The range test relies on the presets having consecutive values from HD to SmartphoneHD.
    if (value < static_cast<int>(ScreenSize::HD) || value > static_cast<int>(ScreenSize::SmartphoneHD)) return;
    // Must come before the first change of size, and only fills an empty memory. A screen starting
    // at 1600 by 900 becomes 1280 by 720 with FullHD, and HD later brings back 1600 by 900.
    if (s_originalWidth <= 0 || s_originalHeight <= 0) {
        s_originalWidth = Engine::Screen::Width();
        s_originalHeight = Engine::Screen::Height();
    }
    Engine::Resolution size;
    if (!TryResolve(screenSize, {Engine::Screen::Width(), Engine::Screen::Height()}, {s_originalWidth, s_originalHeight}, size))
        return;
    SetResolution(size.width, size.height, isFullscreen);
}

void ScreenOptions::SetResolution(int width, int height, bool isFullscreen) {
    // A degenerate screen (zero side) would give no size the engine takes.
    if (width <= 0 || height <= 0) return;
    Engine::Screen::SetResolution(width, height, isFullscreen);
}

void ScreenOptions::SetResolutionMod(int width, int height, bool isFullscreen) {
    // Fits to the current screen size and leaves the remembered start-up size alone.
    const Engine::Resolution size = FitTo(Engine::Screen::Width(), Engine::Screen::Height(), width, height);
    SetResolution(size.width, size.height, isFullscreen);
}

}  // namespace Zelt::App::Settings
