// Counts every operator new of a benchmark program (AllocCount.cpp replaces the global operators).
#pragma once

#include <cstdint>

namespace Bench {
// Plain counter: the benchmarks run on one thread, and an atomic would tax what they measure.
std::uint64_t& Allocations();
}  // namespace Bench
