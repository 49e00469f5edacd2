#include "engine/app/HeadlessApplication.h"

#include <algorithm>
#include <limits>

#include "engine/app/Application.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

HeadlessApplication::HeadlessApplication() { Application::BeginRun(); }

HeadlessApplication::~HeadlessApplication() = default;

bool HeadlessApplication::QuitRequested() const { return m_quitRequested || Application::QuitRequested(); }

void HeadlessApplication::StepFrame() {
    // Hooked again after a FrameLoop::Reset() (as tests do between frames), which drops the hooks; only
    // then, so a steady frame allocates nothing for it.
    if (!m_renderHooked || m_hookedAtReset != FrameLoop::ResetCount()) {
        m_renderHook = m_render.Hook();
        m_renderHooked = true;
        m_hookedAtReset = FrameLoop::ResetCount();
    }
    FrameLoop::RunFrame(Time::kHeadlessFrameSeconds);
    ++m_framesRun;
}

int HeadlessApplication::Advance(int maxFrames) {
    int skipped = 0;
    // A long idle stretch is taken a minute at a time, so the frame count cannot overflow in one go.
    constexpr int kMaxSkip = 3600;
    if (m_fastForward && maxFrames > 1) {
        skipped = FrameLoop::IdleFrames(std::min(maxFrames - 1, kMaxSkip), Time::kHeadlessFrameSeconds);
        if (skipped > 0) {
            FrameLoop::SkipIdleFrames(skipped, Time::kHeadlessFrameSeconds);
            m_framesRun += skipped;
            m_skippedFrames += skipped;
        }
    }
    StepFrame();
    return skipped + 1;
}

void HeadlessApplication::StepFrames(int count) {
    if (count < 0) throw ArgumentOutOfRangeError("StepFrames: the frame count must not be negative.");
    for (int done = 0; done < count;) done += Advance(count - done);
}

bool HeadlessApplication::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    // Skipped frames run no code, so they cannot change what pred reads (unless it reads the clock).
    for (int i = 0; i < maxFrames;) {
        if (pred()) return true;
        i += Advance(maxFrames - i);
    }
    return pred();
}

int HeadlessApplication::Run(std::optional<int> frames) {
    int ran = 0;
    while (!QuitRequested() && (!frames || ran < *frames)) {
        ran += Advance(frames ? *frames - ran : std::numeric_limits<int>::max());
    }
    if (QuitRequested()) Application::NotifyQuitting();
    m_render.ReportMissed(Time::FrameCount());
    return ran;
}

void HeadlessApplication::ScheduleScreenshot(int frame, std::string path) {
    m_render.ScheduleScreenshot(frame, std::move(path));
}

}  // namespace Zelt::Engine
