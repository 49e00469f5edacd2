#pragma once
// Frame time. Headless frames last exactly 1/60 s; only the windowed application reads the clock.

#include <cstdint>

namespace Zelt::Engine::Time {

inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
inline constexpr float kMaxWindowedDelta = 1.0f / 3.0f;

int FrameCount();          // 1 in the first frame, 0 before it
float DeltaTime();         // scaled
float UnscaledDeltaTime();
double Time();             // sum of the scaled deltas
double UnscaledTime();     // sum of the unscaled deltas
float TimeScale();
void SetTimeScale(float scale);  // negative: ArgumentOutOfRangeError
double RealTime();         // seconds from the injected real-time source

// Called by the frame loop at the start of each frame.
void BeginFrame(float unscaledDelta);
// Back to frame 0, time 0, scale 1.
void Reset();

// The real-time source (monotonic seconds); tests inject their own.
using RealTimeSource = double (*)();
void SetRealTimeSource(RealTimeSource source);
double SteadyClockSeconds();

}  // namespace Zelt::Engine::Time
