#pragma once
// Test doubles of the engine's injectable sources.

#include <cstdint>
#include <deque>
#include <variant>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/Random.h"

namespace Zelt::Engine::Test {

// Passes every call to an inner generator and counts the calls per overload.
class CountingRandom final : public IGameRandom {
public:
    explicit CountingRandom(int seed = 0) : m_inner(seed) {}
    int Range(int min, int max) override {
        ++intRangeCalls;
        return m_inner.Range(min, max);
    }
    float Range(float min, float max) override {
        ++floatRangeCalls;
        return m_inner.Range(min, max);
    }
    float Value() override {
        ++valueCalls;
        return m_inner.Value();
    }
    void Seed(int seed) override {
        ++seedCalls;
        m_inner.Seed(seed);
    }
    int Draws() const { return intRangeCalls + floatRangeCalls + valueCalls; }
    void ResetCounts() { intRangeCalls = floatRangeCalls = valueCalls = seedCalls = 0; }

    int intRangeCalls = 0;
    int floatRangeCalls = 0;
    int valueCalls = 0;
    int seedCalls = 0;

private:
    XorShiftRandom m_inner;
};

// Returns queued results in order; a draw with nothing queued throws InvalidOperationError.
// Int draws take queued ints, float draws (Range(float) and Value) queued floats.
class ScriptedRandom final : public IGameRandom {
public:
    ScriptedRandom& PushInt(int value);
    ScriptedRandom& PushFloat(float value);
    int Range(int min, int max) override;
    float Range(float min, float max) override;
    float Value() override;
    void Seed(int) override {}
    std::size_t Remaining() const { return m_queue.size(); }

private:
    std::deque<std::variant<int, float>> m_queue;
};

// A wall clock that moves only when told.
class FakeWallClock final : public IWallClock {
public:
    explicit FakeWallClock(DateTime utc = DateTime::FromParts(2026, 1, 1), std::int64_t localOffsetTicks = 0)
        : m_utc(utc.ticks), m_offset(localOffsetTicks) {}
    std::int64_t UtcNowTicks() override { return m_utc; }
    std::int64_t LocalOffsetTicks() override { return m_offset; }
    void Set(DateTime utc) { m_utc = utc.ticks; }
    void AdvanceSeconds(double seconds) {
        m_utc += static_cast<std::int64_t>(seconds * static_cast<double>(DateTime::kTicksPerSecond));
    }

private:
    std::int64_t m_utc;
    std::int64_t m_offset;
};

}  // namespace Zelt::Engine::Test
