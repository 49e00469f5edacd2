#pragma once
// The application without a window: fixed 1/60 s frames that never sleep. It draws only when a screenshot
// is due, with the offscreen software renderer, so screenshots need no display.

#include <functional>
#include <optional>
#include <string>

#include "engine/render/RenderLoop.h"

namespace Zelt::Engine {

class HeadlessApplication {
public:
    // A new run: an earlier quit request is forgotten.
    HeadlessApplication();
    ~HeadlessApplication();
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    // One frame. With fast-forward on, StepFrames, StepUntil and Run let frames in which nothing would
    // run pass without running them (only the clock and the frame count advance, as they would have):
    // the same steps happen in the same frames, sooner. A single StepFrame always runs its frame.
    void StepFrame();
    void StepFrames(int count);
    void SetFastForward(bool on) { m_fastForward = on; }
    bool FastForward() const { return m_fastForward; }
    // Frames that fast-forward let pass without running them.
    long long SkippedFrames() const { return m_skippedFrames; }
    // Tests pred before each frame; true as soon as it holds, false after maxFrames frames without.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames);

    // Runs until a quit is requested (here or through Application::Quit) or, when given, `frames` frames
    // have run; then fires Application::Quitting if a quit ended it, and warns about screenshots never
    // taken. Returns the frames run.
    int Run(std::optional<int> frames);

    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const;
    int FramesRun() const { return m_framesRun; }

    // A PNG of the frame whose Time::FrameCount() is `frame`, written after it is drawn.
    void ScheduleScreenshot(int frame, std::string path);
    // A PNG of the scene as it is now; false (logged) when it cannot be written.
    bool Screenshot(const std::string& path) { return m_render.Screenshot(path); }
    RenderLoop& Render() { return m_render; }

private:
    // Runs one frame, first letting up to maxFrames - 1 idle frames pass; returns the frames advanced.
    int Advance(int maxFrames);

    bool m_quitRequested = false;
    bool m_fastForward = false;
    long long m_skippedFrames = 0;
    int m_framesRun = 0;
    RenderLoop m_render;
    Connection m_renderHook;
    bool m_renderHooked = false;
    unsigned m_hookedAtReset = 0;
};

}  // namespace Zelt::Engine
