#pragma once
// ScreenOptions: the stored window-resolution preset and window mode as a screen resolution. HD keeps
// the size the screen had when the first preset was applied (the start-up size); FullHD and
// SmartphoneHD fit the screen's own aspect to a 16:9 target by the matching side; WQHD and UltraHD are
// exact sizes.

#include "engine/render/Screen.h"
#include "save/records/SettingParameter.h"

namespace Zelt::App::Settings {

class ScreenOptions {
public:
    using ScreenSize = Save::Parameter::ScreenSize;

    // A value outside the five presets changes nothing.
    static void ChangeScreen(ScreenSize screenSize, bool isFullscreen);
    static void SetResolution(int width, int height, bool isFullscreen);
    static void SetResolutionMod(int width, int height, bool isFullscreen);

    // The size SetResolutionMod gives a screen of screenWidth by screenHeight for the target: the
    // whole-number aspects decide the matched side, the scale is single precision, the sides truncate.
    static Engine::Resolution FitTo(int screenWidth, int screenHeight, int width, int height);
    // The size a preset leads to on a screen of that size, with start the remembered start-up size;
    // false for a value outside the presets.
    static bool TryResolve(ScreenSize screenSize, Engine::Resolution screen, Engine::Resolution start,
                           Engine::Resolution& out);

    static int OriginalScreenWidth() { return s_originalWidth; }
    static int OriginalScreenHeight() { return s_originalHeight; }
    // Forgets the remembered start-up size (tests).
    static void ResetForTests() { s_originalWidth = s_originalHeight = 0; }

private:
    static inline int s_originalWidth = 0;
    static inline int s_originalHeight = 0;
};

}  // namespace Zelt::App::Settings
