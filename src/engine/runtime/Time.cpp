#include "engine/runtime/Time.h"

#include <chrono>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Time {
namespace {

struct TimeState {
    int frameCount = 0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float scale = 1.0f;
    RealTimeSource realTime = &SteadyClockSeconds;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

int FrameCount() { return State().frameCount; }
float DeltaTime() { return State().delta; }
float UnscaledDeltaTime() { return State().unscaledDelta; }
double Time() { return State().time; }
double UnscaledTime() { return State().unscaledTime; }
float TimeScale() { return State().scale; }

void SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) throw ArgumentOutOfRangeError("Time scale must be zero or positive.");
    State().scale = scale;
}

double RealTime() { return State().realTime(); }

void BeginFrame(float unscaledDelta) {
    auto& s = State();
    ++s.frameCount;
    s.unscaledDelta = unscaledDelta;
    s.delta = unscaledDelta * s.scale;
    s.unscaledTime += static_cast<double>(s.unscaledDelta);
    s.time += static_cast<double>(s.delta);
}

void Reset() {
    auto source = State().realTime;
    State() = TimeState{};
    State().realTime = source;
}

void SetRealTimeSource(RealTimeSource source) { State().realTime = source ? source : &SteadyClockSeconds; }

double SteadyClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace Zelt::Engine::Time
