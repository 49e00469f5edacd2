#pragma once
// The application without a window: fixed 1/60 s frames that never sleep.

#include <functional>
#include <optional>

namespace Zelt::Engine {

class HeadlessApplication {
public:
    HeadlessApplication() = default;
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    void StepFrame();
    void StepFrames(int count);
    // Tests pred before each frame; true as soon as it holds, false after maxFrames frames without.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames);

    // Runs until a quit is requested or, when given, `frames` frames have run. Returns the frames run.
    int Run(std::optional<int> frames);

    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    int FramesRun() const { return m_framesRun; }

private:
    bool m_quitRequested = false;
    int m_framesRun = 0;
};

}  // namespace Zelt::Engine
