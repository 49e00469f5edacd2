#include "engine/app/WindowedApplication.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/SdlInputSource.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

WindowedApplication::WindowedApplication() = default;

WindowedApplication::~WindowedApplication() {
    m_input.reset();
    if (m_renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(m_renderer));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowedApplication::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    m_sdlStarted = true;
    auto* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE);
    if (!window) {
        m_error = SDL_GetError();
        return false;
    }
    m_window = window;
    auto* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        m_error = SDL_GetError();
        return false;
    }
    m_renderer = renderer;
    m_input = std::make_unique<SdlInputSource>();
    return true;
}

void WindowedApplication::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) m_quitRequested = true;
        if (m_input) m_input->Feed(event);
    }
}

void WindowedApplication::Present() {
    auto* renderer = static_cast<SDL_Renderer*>(m_renderer);
    SDL_SetRenderDrawColor(renderer, 16, 18, 28, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

int WindowedApplication::Run(std::optional<int> frames) {
    int ran = 0;
    double last = Time::RealTime();
    while (!m_quitRequested && (!frames || ran < *frames)) {
        PumpEvents();
        double now = Time::RealTime();
        float delta = std::min(static_cast<float>(now - last), Time::kMaxWindowedDelta);
        last = now;
        FrameLoop::RunFrame(delta);
        Present();
        ++ran;
        // Without vsync, keep to about 60 frames a second.
        double spent = Time::RealTime() - now;
        if (spent < Time::kHeadlessFrameSeconds) {
            SDL_Delay(static_cast<Uint32>((Time::kHeadlessFrameSeconds - spent) * 1000.0));
        }
    }
    return ran;
}

}  // namespace Zelt::Engine
