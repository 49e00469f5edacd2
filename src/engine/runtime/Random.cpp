/*
 * Draws numbers from xorshift128 generators and decides which generator a caller gets. The
 * functions in Random reach their world through State(): the bound one, or the process's own when
 * none is bound. An injected generator goes before the built-in one. Seeding touches only the
 * built-in generators and the stored seed, so injected ones stay in place. Only pointers to bound
 * worlds and injected generators are kept, so these must outlive their use here.
 */
#include "engine/runtime/Random.h"

#include <array>
#include <utility>

namespace Zelt::Engine {

void XorShiftRandom::Seed(int seed) {
    // The engine's seeding: each word from the previous by the Mersenne Twister initialiser step.
    std::uint32_t s = static_cast<std::uint32_t>(seed);
    // No seed gives the all-zero state, which xorshift cannot leave: x = 0 makes y = 1.
    m_state.x = s;
    m_state.y = m_state.x * 1812433253u + 1u;
    m_state.z = m_state.y * 1812433253u + 1u;
    m_state.w = m_state.z * 1812433253u + 1u;
}

float XorShiftRandom::Value() {
    // Keeps the low 23 bits, which a float holds exactly; 8388607 maps to 1.
    return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f);
}

// Equal bounds return without a draw, so the sequence does not advance. The 64-bit difference
// keeps the widest span from overflowing an int.
int XorShiftRandom::Range(int min, int max) {
    if (min == max) return min;
    if (min < max) {
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + NextUInt() % span);
    }
    // Range(5, 2) has span 3 and gives 5, 4 or 3.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(static_cast<std::int64_t>(min) - NextUInt() % span);
}

float XorShiftRandom::Range(float min, float max) {
    float t = Value();
    // Exact at both ends, so that equal bounds give the bound and t = 1 gives max.
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Fnv1a64(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : text) {
        // The cast gives bytes above 127 the same hash whether char is signed or not.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// In the order of RandomStream, whose values index it. The names feed the seeds, so renaming one
// changes that stream's sequence.
constexpr std::array<std::string_view, kRandomStreamCount> k_streamNames = {
    "map", "rewards", "shop", "events", "battle-ai", "shuffles", "cosmetics", "commissions", "charm-targets",
};

}  // namespace

std::string_view RandomStreamName(RandomStream stream) {
    return k_streamNames[static_cast<std::size_t>(stream)];
}

XorShiftRandom::State RandomStreams::DeriveState(int seed, std::string_view name) {
    // The name's hash goes through the mixer once more, so that nearby seeds and similar names
    // start far apart.
    std::uint64_t mix = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) ^ Fnv1a64(name);
    // Each call advances mix, so the order of these two statements decides which words become x, y
    // and which z, w.
    const std::uint64_t a = SplitMix64(mix);
    const std::uint64_t b = SplitMix64(mix);
    XorShiftRandom::State state{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                                static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    if (state.x == 0 && state.y == 0 && state.z == 0 && state.w == 0) state.w = 1;
    return state;
}

void RandomStreams::Seed(int seed) {
    m_seed = seed;
    for (std::size_t i = 0; i < kRandomStreamCount; ++i) m_streams[i].SetState(DeriveState(seed, k_streamNames[i]));
}

namespace Random {
namespace {

RandomWorld* g_bound = nullptr;

RandomWorld& ProcessWorld() {
    static RandomWorld world;
    return world;
}

RandomWorld& State() { return g_bound ? *g_bound : ProcessWorld(); }

void SeedBuiltIns(int seed) {
    auto& state = State();
    state.seed = seed;
    state.game.Seed(seed);
    // Added as unsigned, so the largest int wraps around instead of overflowing.
    state.aux.Seed(static_cast<int>(static_cast<std::uint32_t>(seed) + 1u));
    state.streams.Seed(seed);
}

}  // namespace

// Returns the previous binding so that the caller can put it back.
RandomWorld* Bind(RandomWorld* world) { return std::exchange(g_bound, world); }

IGameRandom& Game() {
    auto& state = State();
    return state.gameOverride ? *state.gameOverride : state.game;
}
IGameRandom& Aux() {
    auto& state = State();
    return state.auxOverride ? *state.auxOverride : state.aux;
}
IGameRandom& Stream(RandomStream stream) {
    auto& state = State();
    IGameRandom* injected = state.streamOverrides[static_cast<std::size_t>(stream)];
    return injected ? *injected : state.streams[stream];
}
void SetGame(IGameRandom* random) { State().gameOverride = random; }
void SetAux(IGameRandom* random) { State().auxOverride = random; }
void SetStream(RandomStream stream, IGameRandom* random) {
    State().streamOverrides[static_cast<std::size_t>(stream)] = random;
}
const RandomStreams& BuiltInStreams() { return State().streams; }

void SeedAll(int seed) {
    SeedBuiltIns(seed);
    // From here on SeedFromClock refuses, until Reset clears the flag; SeedAll itself can still
    // reseed.
    State().fixed = true;
}

bool SeedFromClock(int seed) {
    if (State().fixed) return false;
    SeedBuiltIns(seed);
    return true;
}

bool IsSeedFixed() { return State().fixed; }
int RunSeed() { return State().seed; }

void Reset() {
    // Overwrites the contents of the current world; the binding itself stays.
    State() = RandomWorld{};
}

}  // namespace Random
}  // namespace Zelt::Engine
