#pragma once
// Sums of equal clock steps without a loop, for code that lets many frames pass at once.

#include <cstdint>

namespace Zelt::Engine::Time {

namespace detail {
// The step last asked about, as units * 2^e with units odd: frames keep theirs, so it is found once.
struct StepGrid {
    double step = -1.0;
    double inverse = 0.0;  // 2^-e
    std::int64_t units = 0;
};
inline constinit thread_local StepGrid t_stepGrid{};
// Makes step the known one; false (and nothing learnt) for a step the test cannot take.
bool LearnStep(double step);
}  // namespace detail

// Whether adding step to sum count times, one addition at a time, never rounds, so that the k-th sum is
// exactly sum + k * step for every k up to count. False when it cannot tell (a negative or huge sum, or
// one finer than the step). Inline: every frame let pass and every parked Delay asks it.
inline bool StepsAreExact(double sum, double step, int count) {
    if (count <= 0 || step == 0.0) return true;  // adding zero leaves a sum as it is
    auto& known = detail::t_stepGrid;
    if (step != known.step) [[unlikely]] {
        if (!detail::LearnStep(step)) return false;
    }
    // Every sum is then a multiple of 2^e, and any such multiple up to 2^53 of them is representable. A sum
    // off that grid (a finer step before) is not taken. The scaling by 2^-e is exact.
    constexpr std::int64_t kUnits = std::int64_t{1} << 53;
    const double units = sum * known.inverse;
    if (!(units >= 0.0 && units <= static_cast<double>(kUnits))) return false;
    const auto whole = static_cast<std::int64_t>(units);
    if (static_cast<double>(whole) != units) return false;
    // units * count <= kUnits - whole, without a division (a product past 2^63 is past it too).
    std::int64_t product = 0;
    if (__builtin_mul_overflow(known.units, static_cast<std::int64_t>(count), &product)) return false;
    return product <= kUnits - whole;
}

}  // namespace Zelt::Engine::Time
