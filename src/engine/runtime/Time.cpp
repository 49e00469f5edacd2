#include "engine/runtime/Time.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/TimeSteps.h"

namespace Zelt::Engine::Time {

constinit detail::TimeState detail::g_state{};

void SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) throw ArgumentOutOfRangeError("Time scale must be zero or positive.");
    detail::g_state.scale = scale;
}

double RealTime() { return detail::g_state.realTime(); }

namespace {

// sum plus step, count times, one addition at a time.
inline double AddSteps(double sum, double step, int count) {
    if (StepsAreExact(sum, step, count)) return sum + static_cast<double>(count) * step;
    for (int i = 0; i < count; ++i) sum += step;
    return sum;
}

}  // namespace

void BeginFrames(int frames, float unscaledDelta) {
    if (frames <= 0) return;
    auto& s = detail::g_state;
    detail::AdvanceClock(s, unscaledDelta);
    // The frames after the first step by the same amounts: only the sums go on. Their additions are
    // exact as long as the clocks stay far below 2^53 of their step's lowest bit (some hundred days of
    // headless frames), and then one multiplication gives the same sums; else they go frame by frame.
    const int rest = frames - 1;
    if (rest == 0) return;
    // At scale 1 both clocks usually hold the same sum and step (to the bit): they are summed once.
    const bool same = std::bit_cast<std::uint64_t>(s.time) == std::bit_cast<std::uint64_t>(s.unscaledTime) &&
                      std::bit_cast<std::uint32_t>(s.delta) == std::bit_cast<std::uint32_t>(s.unscaledDelta);
    s.unscaledTime = AddSteps(s.unscaledTime, static_cast<double>(s.unscaledDelta), rest);
    s.time = same ? s.unscaledTime : AddSteps(s.time, static_cast<double>(s.delta), rest);
    s.frameCount += rest;
}

bool detail::LearnStep(double step) {
    const auto bits = std::bit_cast<std::uint64_t>(step);
    const auto field = static_cast<int>(bits >> 52);  // the sign bit makes a negative step's too large
    if (field == 0 || field >= 0x7ff) return false;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int zeros = std::countr_zero(m);
    const int exponent = field - 1075 + zeros;
    // A step that is a multiple of 2 is left to the loop, so that the scaling never underflows.
    if (exponent > 0) return false;
    auto& known = t_stepGrid;
    known.step = step;
    known.units = static_cast<std::int64_t>(m >> zeros);
    known.inverse = std::ldexp(1.0, -exponent);
    return true;
}

void Reset() {
    auto& s = detail::g_state;
    const auto source = s.realTime;
    const auto epoch = s.stepEpoch;
    s = detail::TimeState{};
    s.realTime = source;
    s.stepEpoch = epoch + 1;
}

void Exchange(detail::TimeState& other) {
    std::swap(detail::g_state, other);
    ++detail::g_state.stepEpoch;
    ++other.stepEpoch;
}

void SetRealTimeSource(RealTimeSource source) { detail::g_state.realTime = source ? source : &SteadyClockSeconds; }

double SteadyClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace Zelt::Engine::Time
