#pragma once
// The application with an SDL window: real clock (deltas capped at 1/3 s) or the headless frame clock,
// window events, the scene drawn by the window renderer every frame, mouse and touch into the UI's
// pointer input, frames paced to the target frame rate, the screen's size and mode applied to the window.

#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderLoop.h"

namespace Zelt::Engine {

class SdlInputSource;
class WindowRenderer;
class WindowScreenBackend;

class WindowedApplication {
public:
    WindowedApplication();
    ~WindowedApplication();
    WindowedApplication(const WindowedApplication&) = delete;
    WindowedApplication& operator=(const WindowedApplication&) = delete;

    // Opens the window; false (with the reason in Error()) when no display or video driver is usable.
    bool Open(const std::string& title, int width, int height);
    const std::string& Error() const { return m_error; }
    // SDL's id of the window (0 before Open).
    unsigned WindowId() const;

    // Runs until the window closes, a quit is requested or `frames` frames have run.
    int Run(std::optional<int> frames);
    void RequestQuit() { m_quitRequested = true; }
    // On: every frame advances the clocks by a headless frame's 1/60 s, however long it really took, so
    // an input script's steps fall on the same game time in a window as headless.
    void SetFrameClock(bool on) { m_frameClock = on; }

    void ScheduleScreenshot(int frame, std::string path) { m_render.ScheduleScreenshot(frame, std::move(path)); }
    bool Screenshot(const std::string& path) { return m_render.Screenshot(path); }
    RenderLoop& Render() { return m_render; }

private:
    void PumpEvents();
    void ApplySleepTimeout();

    std::unique_ptr<SdlInputSource> m_input;
    std::unique_ptr<WindowRenderer> m_renderer;
    std::unique_ptr<WindowScreenBackend> m_screen;
    RenderLoop m_render;
    void* m_window = nullptr;  // SDL_Window
    bool m_sdlStarted = false;
    bool m_quitRequested = false;
    bool m_frameClock = false;
    int m_appliedSleepTimeout = 0;
    std::string m_error;
};

}  // namespace Zelt::Engine
