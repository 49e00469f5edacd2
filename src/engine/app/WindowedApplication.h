#pragma once
// The application with an SDL window: real clock (deltas capped at 1/3 s), window events.

#include <memory>
#include <optional>
#include <string>

namespace Zelt::Engine {

class SdlInputSource;

class WindowedApplication {
public:
    WindowedApplication();
    ~WindowedApplication();
    WindowedApplication(const WindowedApplication&) = delete;
    WindowedApplication& operator=(const WindowedApplication&) = delete;

    // Opens the window; false (with the reason in Error()) when no display or video driver is usable.
    bool Open(const std::string& title, int width, int height);
    const std::string& Error() const { return m_error; }

    // Runs until the window closes, a quit is requested or `frames` frames have run.
    int Run(std::optional<int> frames);
    void RequestQuit() { m_quitRequested = true; }

private:
    void PumpEvents();
    void Present();

    std::unique_ptr<SdlInputSource> m_input;
    void* m_window = nullptr;    // SDL_Window
    void* m_renderer = nullptr;  // SDL_Renderer
    bool m_sdlStarted = false;
    bool m_quitRequested = false;
    std::string m_error;
};

}  // namespace Zelt::Engine
