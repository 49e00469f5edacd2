#pragma once
// RenderLoop: the frame's render step for an application. While it has a window or a screenshot ahead, it
// asks every frame for the sprites active images name (so they are ready when a frame is drawn); it draws
// into the window renderer when there is one, and takes the screenshots due in this frame with an
// offscreen software renderer, so a screenshot has the same pixels with or without a display. PNG captures
// asked during a frame draw that frame the same way and complete at its EndOfFrame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {

class Renderer;
class SoftwareRenderer;
class SpriteCache;
class Texture;

// The texture's pixels as PNG bytes; failure: InvalidOperationError.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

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

    // Hooks Step() on the frame loop's render step, and EndOfFrame() on its last step, for as long as the
    // connection lives (it must not outlive the loop). Hooking again replaces the hooks (FrameLoop::Reset()
    // may have dropped them): the steps run once a frame however many connections are live.
    [[nodiscard]] Connection Hook();
    void Step();
    // Coming frames in which Step would draw nothing (fast-forward).
    int IdleFrames() const;
    // Completes the PNG captures asked so far.
    void EndOfFrame();

    // The PNG bytes of this frame as a screenshot would draw it, at this frame's EndOfFrame (asked between
    // frames: the next one's). Cancelled by `ct` until then; a drawing or encoding failure faults it.
    Task<std::vector<std::uint8_t>> CapturePngAsync(CancellationToken ct = {});

    // Draws the scene as it is now and writes it as PNG; false (logged as an error) when writing fails.
    bool Screenshot(const std::string& path);
    // Warns about screenshots whose frame never came.
    void ReportMissed(int lastFrame);

    const std::shared_ptr<SpriteCache>& Sprites() const { return m_sprites; }
    // The offscreen renderer of the last screenshot (made on first use, remade when the screen's layout
    // size changes).
    SoftwareRenderer& Offscreen();

private:
    struct Capture {
        TaskCompletionSource<std::vector<std::uint8_t>> completion;
        CancellationRegistration cancel;
        std::uint64_t id = 0;
    };
    // Draws offscreen and encodes; failure: InvalidOperationError.
    std::vector<std::uint8_t> DrawPng();

    std::shared_ptr<SpriteCache> m_sprites;
    std::vector<std::unique_ptr<Capture>> m_captures;
    std::uint64_t m_nextCapture = 0;
    int m_drawnFrame = -1;  // the frame m_drawn holds, or -1
    std::vector<std::uint8_t> m_drawn;
    std::unique_ptr<SoftwareRenderer> m_offscreen;
    Renderer* m_window = nullptr;
    std::vector<ScreenshotRequest> m_pending;
    // Last, so they go first: the hooks end before what they use. Kept here, not in the connection
    // Hook() returns, so the hook once a frame allocates only what the frame loop's AddHook does.
    int m_hookUsers = 0;
    Connection m_renderHook;
    Connection m_endHook;
};

}  // namespace Zelt::Engine
