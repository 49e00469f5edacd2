#include "engine/app/HeadlessApplication.h"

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

void HeadlessApplication::StepFrames(int count) {
    if (count < 0) throw ArgumentOutOfRangeError("StepFrames: the frame count must not be negative.");
    for (int i = 0; i < count; ++i) StepFrame();
}

bool HeadlessApplication::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        StepFrame();
    }
    return pred();
}

int HeadlessApplication::Run(std::optional<int> frames) {
    int ran = 0;
    while (!QuitRequested() && (!frames || ran < *frames)) {
        StepFrame();
        ++ran;
    }
    if (QuitRequested()) Application::NotifyQuitting();
    m_render.ReportMissed(Time::FrameCount());
    return ran;
}

void HeadlessApplication::ScheduleScreenshot(int frame, std::string path) {
    m_render.ScheduleScreenshot(frame, std::move(path));
}

}  // namespace Zelt::Engine
