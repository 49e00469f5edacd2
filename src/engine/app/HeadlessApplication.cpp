#include "engine/app/HeadlessApplication.h"

#include <limits>

#include "engine/app/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

HeadlessApplication::HeadlessApplication() { Application::BeginRun(); }

HeadlessApplication::~HeadlessApplication() = default;

bool HeadlessApplication::QuitRequested() const { return m_quitRequested || Application::QuitRequested(); }

void HeadlessApplication::BeforeFrame() {
    // Hooked again after a FrameLoop::Reset() (as tests do between frames), which drops the hooks; only
    // then, so a steady frame allocates nothing for it.
    if (!m_renderHooked || m_hookedAtReset != FrameLoop::ResetCount()) {
        m_renderHook = m_render.Hook();
        m_renderHooked = true;
        m_hookedAtReset = FrameLoop::ResetCount();
    }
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
