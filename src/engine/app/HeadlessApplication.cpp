#include "engine/app/HeadlessApplication.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

void HeadlessApplication::StepFrame() {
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
    while (!m_quitRequested && (!frames || ran < *frames)) {
        StepFrame();
        ++ran;
    }
    return ran;
}

}  // namespace Zelt::Engine
