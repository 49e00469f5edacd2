// The counters of a benchmark whose iterations play whole seeded games (battles, runs): decisions,
// frames, time and heap allocations summed over the iterations and reported per game or per decision.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace Bench {

struct DecisionTally {
    long long games = 0;
    long long decisions = 0;
    long long framesRun = 0;
    long long framesSkipped = 0;
    std::uint64_t allocations = 0;
    double seconds = 0.0;

    void Report(benchmark::State& state) const {
        if (decisions == 0) return;
        const auto perDecision = [&](double total) { return benchmark::Counter(total / static_cast<double>(decisions)); };
        const auto perGame = [&](double total) { return benchmark::Counter(total / static_cast<double>(games)); };
        state.counters["decisions"] = perGame(static_cast<double>(decisions));
        state.counters["decisions_per_s"] = benchmark::Counter(seconds > 0 ? static_cast<double>(decisions) / seconds : 0.0);
        state.counters["frames_run"] = perGame(static_cast<double>(framesRun));
        state.counters["frames_skipped"] = perGame(static_cast<double>(framesSkipped));
        state.counters["us_per_decision"] = perDecision(seconds * 1e6);
        state.counters["allocs_per_decision"] = perDecision(static_cast<double>(allocations));
    }
};

}  // namespace Bench
