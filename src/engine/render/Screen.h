#pragma once
// Screen: the output's size in pixels and its window mode. The window application installs a backend that
// applies changes to its window; without one (headless) the values are only remembered. The canvases keep
// laying out in RectTransform::ScreenRect(), which the renderer scales onto the output.

#include <string>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

enum class FullScreenMode { Windowed, FullScreen, Borderless };

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

class IScreenBackend {
public:
    virtual ~IScreenBackend() = default;
    // Applies the request; returns the size the output really has afterwards.
    virtual Resolution Apply(Resolution size, FullScreenMode mode) = 0;
    // The sizes the display offers, ascending; empty when unknown.
    virtual std::vector<Resolution> DisplayModes() const = 0;
};

class Screen {
public:
    static constexpr Resolution kDefaultSize{1920, 1080};

    static int Width();
    static int Height();
    static FullScreenMode Mode();
    static bool FullScreen() { return Mode() != FullScreenMode::Windowed; }

    // Width and height must be positive (ArgumentOutOfRangeError).
    static void SetResolution(int width, int height, FullScreenMode mode);
    static void SetResolution(int width, int height, bool fullScreen) {
        SetResolution(width, height, fullScreen ? FullScreenMode::FullScreen : FullScreenMode::Windowed);
    }
    static void SetMode(FullScreenMode mode) { SetResolution(Width(), Height(), mode); }

    // The display's sizes when the backend knows them, else the usual presets (720p, 1080p, 1440p, 2160p).
    static std::vector<Resolution> Resolutions();
    static const std::vector<Resolution>& Presets();

    // Fired after the size or the mode changed.
    static Signal<>& Changed();

    // The window application: its backend (nullptr: none) and the sizes its window reports.
    static void SetBackend(IScreenBackend* backend);
    static void NotifySize(int width, int height);

    // For tests: the default size, windowed, no backend, no listeners.
    static void Reset();
};

}  // namespace Zelt::Engine
