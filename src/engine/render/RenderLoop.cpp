#include "engine/render/RenderLoop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

RenderLoop::RenderLoop() : m_sprites(std::make_shared<SpriteCache>()) {}

RenderLoop::~RenderLoop() = default;

void RenderLoop::ScheduleScreenshot(int frame, std::string path) {
    if (frame < 1) throw ArgumentOutOfRangeError("A screenshot's frame must be at least 1.");
    if (path.empty()) throw ArgumentError("A screenshot needs a file path.");
    m_pending.push_back({frame, std::move(path)});
}

Connection RenderLoop::Hook() {
    // A running game loads pictures by key even when nothing is drawn.
    RenderAssets::EnsureRegistered();
    return FrameLoop::AddHook(FrameStep::Render, [this] { Step(); });
}

void RenderLoop::Step() {
    // Only a run that will draw asks for pictures: plain headless runs (tests) stay free of loads.
    if (m_window || !m_pending.empty()) m_sprites->Prefetch();
    if (m_window) m_window->Draw();
    const int frame = Time::FrameCount();
    std::vector<ScreenshotRequest> due;
    std::erase_if(m_pending, [&](const ScreenshotRequest& r) {
        if (r.frame != frame) return false;
        due.push_back(r);
        return true;
    });
    for (const auto& request : due) Screenshot(request.path);
}

SoftwareRenderer& RenderLoop::Offscreen() {
    if (m_offscreen) {
        const Vector2 size = m_offscreen->TargetSize();
        SDL_Surface* surface = m_offscreen->Surface();
        if (!surface || static_cast<float>(surface->w) != size.x || static_cast<float>(surface->h) != size.y) {
            m_offscreen.reset();
        }
    }
    if (!m_offscreen) m_offscreen = std::make_unique<SoftwareRenderer>(m_sprites);
    return *m_offscreen;
}

bool RenderLoop::Screenshot(const std::string& path) {
    std::string error;
    try {
        SoftwareRenderer& renderer = Offscreen();
        renderer.Draw();
        if (renderer.SavePng(path, error)) {
            Log::Info("Screenshot written: " + path);
            return true;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    Log::Error("Cannot write the screenshot '" + path + "': " + error);
    return false;
}

void RenderLoop::ReportMissed(int lastFrame) {
    for (const auto& r : m_pending) {
        Log::Warning("The screenshot '" + r.path + "' of frame " + std::to_string(r.frame) +
                     " was not taken: the run ended at frame " + std::to_string(lastFrame) + ".");
    }
    m_pending.clear();
}

}  // namespace Zelt::Engine
