/*
 * Keeps one process-wide record of the output's size and window mode and signals listeners when
 * either changes. SetResolution passes a request through the backend, if there is one, and
 * NotifySize takes sizes reported from outside; both end in Store, which compares and signals.
 * Reset writes the fields directly, so it signals nobody.
 */
#include "engine/render/Screen.h"

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

namespace {

struct ScreenState {
    Resolution size = Screen::kDefaultSize;
    FullScreenMode mode = FullScreenMode::Windowed;
    IScreenBackend* backend = nullptr;
    Signal<> changed;
};

ScreenState& S() {
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit.
    static auto* state = new ScreenState();
    return *state;
}

void Store(Resolution size, FullScreenMode mode) {
    auto& s = S();
    // A NotifySize that repeats the stored size stops here and fires no second signal.
    if (s.size == size && s.mode == mode) return;
    s.size = size;
    s.mode = mode;
    s.changed.Invoke();
}

}  // namespace

int Screen::Width() { return S().size.width; }
int Screen::Height() { return S().size.height; }
FullScreenMode Screen::Mode() { return S().mode; }

void Screen::SetResolution(int width, int height, FullScreenMode mode) {
    if (width <= 0 || height <= 0) {
        throw ArgumentOutOfRangeError("Screen::SetResolution: the size must be positive.");
    }
    Resolution size{width, height};
    // The backend's answer replaces the request: asking for 1920 × 1080 and getting 1280 × 720
    // stores 1280 × 720.
    if (S().backend) size = S().backend->Apply(size, mode);
    Store(size, mode);
}

const std::vector<Resolution>& Screen::Presets() {
    static const std::vector<Resolution> presets{{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return presets;
}

std::vector<Resolution> Screen::Resolutions() {
    if (S().backend) {
        auto modes = S().backend->DisplayModes();
        if (!modes.empty()) return modes;
    }
    return Presets();
}

Signal<>& Screen::Changed() { return S().changed; }

void Screen::SetBackend(IScreenBackend* backend) { S().backend = backend; }

void Screen::NotifySize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Store({width, height}, S().mode);
}

void Screen::Reset() {
    auto& s = S();
    s.size = kDefaultSize;
    s.mode = FullScreenMode::Windowed;
    s.backend = nullptr;
    s.changed.DisconnectAll();
}

}  // namespace Zelt::Engine
