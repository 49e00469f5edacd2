#include "engine/runtime/Random.h"

namespace Zelt::Engine {

void XorShiftRandom::Seed(int seed) {
    // The engine's seeding: each word from the previous by the Mersenne Twister initialiser step.
    std::uint32_t s = static_cast<std::uint32_t>(seed);
    m_state.x = s;
    m_state.y = m_state.x * 1812433253u + 1u;
    m_state.z = m_state.y * 1812433253u + 1u;
    m_state.w = m_state.z * 1812433253u + 1u;
}

std::uint32_t XorShiftRandom::NextUInt() {
    std::uint32_t t = m_state.x ^ (m_state.x << 11);
    m_state.x = m_state.y;
    m_state.y = m_state.z;
    m_state.z = m_state.w;
    m_state.w = m_state.w ^ (m_state.w >> 19) ^ t ^ (t >> 8);
    return m_state.w;
}

float XorShiftRandom::Value() {
    return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f);
}

int XorShiftRandom::Range(int min, int max) {
    if (min == max) return min;
    if (min < max) {
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + NextUInt() % span);
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(static_cast<std::int64_t>(min) - NextUInt() % span);
}

float XorShiftRandom::Range(float min, float max) {
    float t = Value();
    // Exact at both ends, so that equal bounds give the bound and t = 1 gives max.
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

namespace Random {
namespace {

struct RandomState {
    XorShiftRandom game{0};
    XorShiftRandom aux{1};
    IGameRandom* gameOverride = nullptr;
    IGameRandom* auxOverride = nullptr;
};

RandomState& State() {
    static RandomState state;
    return state;
}

}  // namespace

IGameRandom& Game() { return State().gameOverride ? *State().gameOverride : State().game; }
IGameRandom& Aux() { return State().auxOverride ? *State().auxOverride : State().aux; }
void SetGame(IGameRandom* random) { State().gameOverride = random; }
void SetAux(IGameRandom* random) { State().auxOverride = random; }

void SeedAll(int seed) {
    State().game.Seed(seed);
    State().aux.Seed(static_cast<int>(static_cast<std::uint32_t>(seed) + 1u));
}

}  // namespace Random
}  // namespace Zelt::Engine
