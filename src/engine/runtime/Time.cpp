#include "engine/runtime/Time.h"

#include <chrono>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Time {

constinit detail::TimeState detail::g_state{};

void SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) throw ArgumentOutOfRangeError("Time scale must be zero or positive.");
    detail::g_state.scale = scale;
}

double RealTime() { return detail::g_state.realTime(); }

namespace {

inline void AdvanceClock(detail::TimeState& s, float unscaledDelta) {
    if (unscaledDelta != s.unscaledDelta || s.scale != s.frameScale) ++s.stepEpoch;
    s.frameScale = s.scale;
    ++s.frameCount;
    s.unscaledDelta = unscaledDelta;
    s.delta = unscaledDelta * s.scale;
    s.unscaledTime += static_cast<double>(s.unscaledDelta);
    s.time += static_cast<double>(s.delta);
}

}  // namespace

void BeginFrame(float unscaledDelta) { AdvanceClock(detail::g_state, unscaledDelta); }

void BeginFrames(int frames, float unscaledDelta) {
    if (frames <= 0) return;
    auto& s = detail::g_state;
    AdvanceClock(s, unscaledDelta);
    // The frames after the first step by the same amounts: only the sums go on, one frame at a time.
    const auto unscaledStep = static_cast<double>(s.unscaledDelta);
    const auto step = static_cast<double>(s.delta);
    double unscaledTime = s.unscaledTime;
    double time = s.time;
    for (int i = 1; i < frames; ++i) {
        unscaledTime += unscaledStep;
        time += step;
    }
    s.unscaledTime = unscaledTime;
    s.time = time;
    s.frameCount += frames - 1;
}

void Reset() {
    auto& s = detail::g_state;
    const auto source = s.realTime;
    const auto epoch = s.stepEpoch;
    s = detail::TimeState{};
    s.realTime = source;
    s.stepEpoch = epoch + 1;
}

void SetRealTimeSource(RealTimeSource source) { detail::g_state.realTime = source ? source : &SteadyClockSeconds; }

double SteadyClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace Zelt::Engine::Time
