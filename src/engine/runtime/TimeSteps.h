#pragma once
// Sums of equal clock steps without a loop, for code that lets many frames pass at once.

namespace Zelt::Engine::Time {

// Whether adding step to sum count times, one addition at a time, never rounds, so that the k-th sum is
// exactly sum + k * step for every k up to count. False when it cannot tell (a negative or huge sum, or
// one finer than the step).
bool StepsAreExact(double sum, double step, int count);

}  // namespace Zelt::Engine::Time
