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
    // Hooked per frame, so FrameLoop::Reset() between frames (as tests do) cannot drop the step.
    Connection render = m_render.Hook();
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
