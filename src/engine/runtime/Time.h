#pragma once
// Frame time. Headless frames last exactly 1/60 s; only the windowed application reads the clock.

#include <cstdint>

namespace Zelt::Engine::Time {

inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
inline constexpr float kMaxWindowedDelta = 1.0f / 3.0f;

// The real-time source (monotonic seconds); tests inject their own.
using RealTimeSource = double (*)();
double SteadyClockSeconds();

namespace detail {
// Read inline by the per-frame and per-wait paths; written only by the functions below.
struct TimeState {
    int frameCount = 0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float scale = 1.0f;
    float frameScale = 1.0f;  // the scale the last frame began with
    // Changes when a frame begins with another delta or scale than the frame before, and on Reset:
    // while it stays, every frame since has advanced the clocks by the same amounts.
    std::uint64_t stepEpoch = 0;
    RealTimeSource realTime = &SteadyClockSeconds;
};
extern constinit TimeState g_state;
}  // namespace detail

inline int FrameCount() { return detail::g_state.frameCount; }  // 1 in the first frame, 0 before it
inline float DeltaTime() { return detail::g_state.delta; }      // scaled
inline float UnscaledDeltaTime() { return detail::g_state.unscaledDelta; }
inline double Time() { return detail::g_state.time; }                  // sum of the scaled deltas
inline double UnscaledTime() { return detail::g_state.unscaledTime; }  // sum of the unscaled deltas
inline float TimeScale() { return detail::g_state.scale; }
void SetTimeScale(float scale);  // negative: ArgumentOutOfRangeError
double RealTime();               // seconds from the injected real-time source

namespace detail {
// Inline: every frame that runs begins here.
inline void AdvanceClock(TimeState& s, float unscaledDelta) {
    if (unscaledDelta != s.unscaledDelta || s.scale != s.frameScale) ++s.stepEpoch;
    s.frameScale = s.scale;
    ++s.frameCount;
    s.unscaledDelta = unscaledDelta;
    s.delta = unscaledDelta * s.scale;
    s.unscaledTime += static_cast<double>(s.unscaledDelta);
    s.time += static_cast<double>(s.delta);
}
}  // namespace detail

// Called by the frame loop at the start of each frame.
inline void BeginFrame(float unscaledDelta) { detail::AdvanceClock(detail::g_state, unscaledDelta); }
// `frames` BeginFrame calls in a row (frames let pass unrun).
void BeginFrames(int frames, float unscaledDelta);
// Changes whenever the clocks stop advancing by the same amounts each frame (TimeState::stepEpoch).
inline std::uint64_t StepEpoch() { return detail::g_state.stepEpoch; }
// The scale the last frame began with.
inline float FrameScale() { return detail::g_state.frameScale; }
// Back to frame 0, time 0, scale 1.
void Reset();
// Swaps the clocks with those of another world (a run session's, bound while it runs); each side's
// step epoch moves on, so no forecast made on one clock is taken for the other.
void Exchange(detail::TimeState& other);

void SetRealTimeSource(RealTimeSource source);

}  // namespace Zelt::Engine::Time
