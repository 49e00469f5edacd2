#pragma once
// RenderLoop: the frame's render step for an application. While it has a window or a screenshot ahead, it
// asks every frame for the sprites active images name (so they are ready when a frame is drawn); it draws
// into the window renderer when there is one, and takes the screenshots due in this frame with an
// offscreen software renderer, so a screenshot has the same pixels with or without a display.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class Renderer;
class SoftwareRenderer;
class SpriteCache;

struct ScreenshotRequest {
    int frame = 0;  // Time::FrameCount() of the frame drawn
    std::string path;
    bool operator==(const ScreenshotRequest&) const = default;
};

class RenderLoop {
public:
    RenderLoop();
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // The renderer drawn into every frame (nullptr: none, as headless); not owned.
    void SetWindowRenderer(Renderer* renderer) { m_window = renderer; }

    void ScheduleScreenshot(int frame, std::string path);
    const std::vector<ScreenshotRequest>& PendingScreenshots() const { return m_pending; }

    // Hooks Step() on the frame loop's render step for as long as the connection lives.
    [[nodiscard]] Connection Hook();
    void Step();

    // Draws the scene as it is now and writes it as PNG; false (logged as an error) when writing fails.
    bool Screenshot(const std::string& path);
    // Warns about screenshots whose frame never came.
    void ReportMissed(int lastFrame);

    const std::shared_ptr<SpriteCache>& Sprites() const { return m_sprites; }
    // The offscreen renderer of the last screenshot (made on first use, remade when the screen's layout
    // size changes).
    SoftwareRenderer& Offscreen();

private:
    std::shared_ptr<SpriteCache> m_sprites;
    std::unique_ptr<SoftwareRenderer> m_offscreen;
    Renderer* m_window = nullptr;
    std::vector<ScreenshotRequest> m_pending;
};

}  // namespace Zelt::Engine
