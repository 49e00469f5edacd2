#pragma once
// The application without a window: fixed 1/60 s frames that never sleep. It draws only when a screenshot
// is due, with the offscreen software renderer, so screenshots need no display.

#include <optional>
#include <string>

#include "engine/render/RenderLoop.h"
#include "engine/scene/HeadlessFrames.h"

namespace Zelt::Engine {

class HeadlessApplication : public HeadlessFrames {
public:
    // A new run: an earlier quit request is forgotten.
    HeadlessApplication();
    ~HeadlessApplication() override;
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    // Runs until a quit is requested (here or through Application::Quit) or, when given, `frames` frames
    // have run; then fires Application::Quitting if a quit ended it, and warns about screenshots never
    // taken. Returns the frames run. With fast-forward on, idle frames pass unrun, as in StepFrames.
    int Run(std::optional<int> frames);

    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const;

    // A PNG of the frame whose Time::FrameCount() is `frame`, written after it is drawn.
    void ScheduleScreenshot(int frame, std::string path);
    // A PNG of the scene as it is now; false (logged) when it cannot be written.
    bool Screenshot(const std::string& path) { return m_render.Screenshot(path); }
    RenderLoop& Render() { return m_render; }

private:
    void BeforeFrame() override;

    bool m_quitRequested = false;
    RenderLoop m_render;
    Connection m_renderHook;
    bool m_renderHooked = false;
    unsigned m_hookedAtReset = 0;
};

}  // namespace Zelt::Engine
