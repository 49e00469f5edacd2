#include "engine/scene/HeadlessFrames.h"

#include <algorithm>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/task/FrameScheduler.h"

namespace Zelt::Engine {

void HeadlessFrames::StepFrame() {
    BeforeFrame();
    if (m_kind == Kind::Waits) FrameLoop::RunWaitsFrame(Time::kHeadlessFrameSeconds);
    else FrameLoop::RunFrame(Time::kHeadlessFrameSeconds);
    ++m_framesRun;
}

int HeadlessFrames::Advance(int maxFrames) {
    int skipped = 0;
    // A long idle stretch is taken a minute at a time, so the frame count cannot overflow in one go.
    constexpr int kMaxSkip = 3600;
    if (m_fastForward && maxFrames > 1) {
        const int most = std::min(maxFrames - 1, kMaxSkip);
        skipped = m_kind == Kind::Waits ? FrameScheduler::Instance().IdleFrames(most, Time::kHeadlessFrameSeconds)
                                        : FrameLoop::IdleFrames(most, Time::kHeadlessFrameSeconds);
        if (skipped > 0) {
            m_framesRun += skipped;
            m_skippedFrames += skipped;
        }
    }
    if (m_kind == Kind::Waits) {
        // The frames let pass and the one that runs take the clock in one step.
        BeforeFrame();
        FrameLoop::RunWaitsFrame(Time::kHeadlessFrameSeconds, skipped);
        ++m_framesRun;
    } else {
        if (skipped > 0) FrameLoop::SkipIdleFrames(skipped, Time::kHeadlessFrameSeconds);
        StepFrame();
    }
    return skipped + 1;
}

void HeadlessFrames::StepFrames(int count) {
    if (count < 0) throw ArgumentOutOfRangeError("StepFrames: the frame count must not be negative.");
    for (int done = 0; done < count;) done += Advance(count - done);
}

}  // namespace Zelt::Engine
