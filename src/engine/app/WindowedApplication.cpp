/*
 * Runs the game in an SDL window. Open builds the window, the renderer, the Screen backend and the
 * input source in that order, and the destructor takes them down again. Run then repeats one turn:
 * drain SDL's events, run a frame through FrameLoop with the render hook attached, present it, and
 * wait for the next frame's time. Quit requests come from this object or from Application, and
 * both are checked before a turn and again after the events.
 */
#include "engine/app/WindowedApplication.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "engine/app/Application.h"
#include "engine/app/SdlPointerFeed.h"
#include "engine/app/X11WindowFit.h"
#include "engine/input/SdlInputSource.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::Engine {

// Applies Screen's requests to the window: its size, or the display mode in full screen.
class WindowScreenBackend final : public IScreenBackend {
public:
    explicit WindowScreenBackend(SDL_Window* window) : m_window(window) {}

    // Returns the size the window really got, which may differ from the request: borderless
    // 1280x720 on a 1920x1080 desktop gives 1920x1080. A refused full screen is only logged.
    Resolution Apply(Resolution size, FullScreenMode mode) override {
        if (mode == FullScreenMode::FullScreen) {
            SDL_DisplayMode wanted{};
            wanted.w = size.width;
            wanted.h = size.height;
            SDL_DisplayMode closest{};
            // SDL answers a negative index on failure; display 0 is used then.
            const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
            // SDL finds no closest mode when the request is larger than all the display offers;
            // the window then keeps the display mode it had.
            if (SDL_GetClosestDisplayMode(display, &wanted, &closest)) SDL_SetWindowDisplayMode(m_window, &closest);
            SDL_SetWindowSize(m_window, size.width, size.height);
            if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) {
                Log::Warning(std::string("Screen: full screen refused: ") + SDL_GetError());
            }
        } else if (mode == FullScreenMode::Borderless) {
            SDL_SetWindowSize(m_window, size.width, size.height);
            if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                Log::Warning(std::string("Screen: borderless full screen refused: ") + SDL_GetError());
            }
        } else {
            // Full screen is left first, so that the size applies to the ordinary window.
            SDL_SetWindowFullscreen(m_window, 0);
            SDL_SetWindowSize(m_window, size.width, size.height);
        }
        if (mode != FullScreenMode::Windowed && FitFullScreenWindow(m_window)) {
            Log::Info("Screen: no window manager answered full screen; the window was sized to the display.");
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        // The requested size stands in when SDL reports no usable one.
        return w > 0 && h > 0 ? Resolution{w, h} : size;
    }

    std::vector<Resolution> DisplayModes() const override {
        // The set merges modes that differ only in refresh rate or pixel format, so 1920x1080 at
        // 60 and at 144 Hz is listed once, and it sorts by width, then height.
        std::set<std::pair<int, int>> sizes;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        // A failed count is negative, so the loop does not run and the list is empty.
        for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(display, i, &mode) == 0) sizes.emplace(mode.w, mode.h);
        }
        std::vector<Resolution> modes;
        for (const auto& [w, h] : sizes) modes.push_back({w, h});
        return modes;
    }

private:
    SDL_Window* m_window;
};

WindowedApplication::WindowedApplication() { Application::BeginRun(); }

// Also cleans up after an Open that failed halfway, since each step checks what exists. Order
// matters: Screen and the render loop hold plain pointers, which are cleared before their targets
// are destroyed, and the renderer goes before the window it draws to, with SDL's video last.
WindowedApplication::~WindowedApplication() {
    Screen::SetBackend(nullptr);
    m_screen.reset();
    m_render.SetWindowRenderer(nullptr);
    m_renderer.reset();
    m_input.reset();
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowedApplication::Open(const std::string& title, int width, int height) {
    // Touches come as mouse events too; the pointer feed reads only those.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    // Set only once SDL has started, so the destructor balances exactly this successful start.
    m_sdlStarted = true;
    auto* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE);
    if (!window) {
        m_error = SDL_GetError();
        return false;
    }
    // Stored before the renderer is made, so that the destructor still destroys the window if that
    // throws.
    m_window = window;
    try {
        m_renderer = std::make_unique<WindowRenderer>(window, m_render.Sprites());
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
    m_render.SetWindowRenderer(m_renderer.get());
    m_screen = std::make_unique<WindowScreenBackend>(window);
    Screen::SetBackend(m_screen.get());
    int w = 0, h = 0;
    // The window may not have got the size asked for, so Screen is told the real one.
    SDL_GetWindowSize(window, &w, &h);
    Screen::NotifySize(w, h);
    m_input = std::make_unique<SdlInputSource>();
    // With 0 as the applied value, the call below reaches SDL only if the timeout is something
    // else.
    m_appliedSleepTimeout = 0;
    ApplySleepTimeout();
    return true;
}

unsigned WindowedApplication::WindowId() const {
    return m_window ? SDL_GetWindowID(static_cast<SDL_Window*>(m_window)) : 0;
}

void WindowedApplication::PumpEvents() {
    // Read once, so this one height serves all events of the batch.
    const float screenHeight = RectTransform::ScreenRect().height;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // The queue is still drained to its end; Run looks at the request afterwards.
                Application::Quit();
                break;
            case SDL_APP_LOWMEMORY:
                // Library events reach game code in the operations step.
                FrameLoop::Post([] { Application::RaiseLowMemory(); });
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Screen::NotifySize(event.window.data1, event.window.data2);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocused(true);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetFocused(false);
                break;
            default:
                break;
        }
        // Both feeds get every event, including the window events handled above; the pointer feed
        // picks out the mouse ones itself.
        SdlPointerFeed::Feed(event, screenHeight);
        if (m_input) m_input->Feed(event);
    }
}

// Called every turn, but reaches SDL only when the value has changed. Any timeout other than
// kNeverSleep just allows the screen saver; its length is not passed on.
void WindowedApplication::ApplySleepTimeout() {
    const int timeout = Application::SleepTimeout();
    if (timeout == m_appliedSleepTimeout) return;
    m_appliedSleepTimeout = timeout;
    if (timeout == Application::kNeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

int WindowedApplication::Run(std::optional<int> frames) {
    int ran = 0;
    double last = Time::RealTime();
    double nextFrame = last;
    while (!m_quitRequested && !Application::QuitRequested() && (!frames || ran < *frames)) {
        PumpEvents();
        if (m_quitRequested || Application::QuitRequested()) break;  // the window closed meanwhile
        ApplySleepTimeout();
        // A paused turn leaves ran alone, so the frame limit counts only frames that ran. Events
        // are still pumped about 20 times a second, which lets a regained focus or a quit end the
        // pause.
        if (!Application::IsFocused() && !Application::RunInBackground()) {
            // Paused in the background: keep the window alive, run no frames, do not count the pause.
            SDL_Delay(50);
            last = Time::RealTime();
            nextFrame = last;
            continue;
        }
        double now = Time::RealTime();
        // The difference is taken in double before it is narrowed, which keeps small deltas exact
        // late in a long run. After a stall of 2 s the game advances by kMaxWindowedDelta only.
        const float delta =
            m_frameClock ? Time::kHeadlessFrameSeconds : std::min(static_cast<float>(now - last), Time::kMaxWindowedDelta);
        last = now;
        {
            // Hooked anew for each frame, so a FrameLoop::Reset() between frames cannot leave
            // later ones without drawing.
            Connection render = m_render.Hook();
            FrameLoop::RunFrame(delta);
        }
        if (m_renderer) m_renderer->Present();
        ++ran;
        // Pace to the target frame rate; without one, to the display's refresh (vsync) or about 60.
        const int target = Application::TargetFrameRate();
        const double period = target > 0 ? 1.0 / target : Time::kHeadlessFrameSeconds;
        // The next time builds on the planned one, not on the wake-up, so small delay errors do
        // not add up. It may lag by one period at most: at 50 frames a second, a stall of 1 s
        // leaves it 20 ms behind, not 1 s, and no long burst of unpaced frames follows.
        nextFrame = std::max(nextFrame + period, Time::RealTime() - period);
        const double wait = nextFrame - Time::RealTime();
        // Cut to whole milliseconds: a wait of 16.7 ms sleeps at least 16.
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    // Reaching the frame limit alone is not a quit and notifies nobody.
    if (m_quitRequested || Application::QuitRequested()) Application::NotifyQuitting();
    m_render.ReportMissed(Time::FrameCount());
    return ran;
}

}  // namespace Zelt::Engine
