#pragma once
// Injectable randomness. Random::Game() is a shared generator for tests and tools, never for rules;
// Random::Aux() serves only GUIDs, so that ids never advance the game generator. Named streams
// (Random::Stream) give each purpose its own generator derived from the run seed, so that draws of one
// purpose (a cosmetic animation offset, say) never shift the sequence of another (the map, the battle).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Zelt::Engine {

class IGameRandom {
public:
    virtual ~IGameRandom() = default;
    // max exclusive; equal bounds give min; max < min gives [max+1, min].
    virtual int Range(int min, int max) = 0;
    // Both bounds inclusive.
    virtual float Range(float min, float max) = 0;
    // [0, 1] inclusive.
    virtual float Value() = 0;
    virtual void Seed(int seed) = 0;
};

// The engine's xorshift128 generator.
class XorShiftRandom final : public IGameRandom {
public:
    explicit XorShiftRandom(int seed = 0) { Seed(seed); }
    int Range(int min, int max) override;
    float Range(float min, float max) override;
    float Value() override;
    void Seed(int seed) override;
    std::uint32_t NextUInt() { return Step(m_state); }

    struct State {
        std::uint32_t x, y, z, w;
        bool operator==(const State&) const = default;
    };
    // One xorshift128 step on a state: the next word. A caller drawing many words in a row keeps the
    // state in locals and stores it once.
    static std::uint32_t Step(State& s) {
        const std::uint32_t t = s.x ^ (s.x << 11);
        s.x = s.y;
        s.y = s.z;
        s.z = s.w;
        s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
        return s.w;
    }
    State GetState() const { return m_state; }
    void SetState(State s) { m_state = s; }

private:
    State m_state{};
};

// The purposes that draw from a stream of their own. Presentation draws go to Cosmetics only.
enum class RandomStream : std::uint8_t { Map, Rewards, Shop, Events, BattleAi, Shuffles, Cosmetics, Commissions, CharmTargets };
inline constexpr std::size_t kRandomStreamCount = 9;

// The stream's stable name, the input of its seed derivation: "map", "rewards", "shop", "events",
// "battle-ai", "shuffles", "cosmetics", "commissions", "charm-targets".
std::string_view RandomStreamName(RandomStream stream);

// One xorshift128 generator per named stream, all derived from one seed.
class RandomStreams {
public:
    explicit RandomStreams(int seed = 0) { Seed(seed); }
    // Restarts every stream from seed.
    void Seed(int seed);
    int SeedValue() const { return m_seed; }
    XorShiftRandom& operator[](RandomStream stream) { return m_streams[static_cast<std::size_t>(stream)]; }
    const XorShiftRandom& operator[](RandomStream stream) const {
        return m_streams[static_cast<std::size_t>(stream)];
    }

    // A stream's start state: splitmix64 over (seed, FNV-1a 64 of the name) gives the four words; an
    // all-zero state (which xorshift never leaves) becomes w = 1. Stable across builds and platforms.
    static XorShiftRandom::State DeriveState(int seed, std::string_view name);

private:
    std::array<XorShiftRandom, kRandomStreamCount> m_streams;
    int m_seed = 0;
};

// All of the randomness one world draws from: the generators, the streams, the doubles and the seed.
// The process has one; a run session owns another and binds it while it runs (Random::Bind).
struct RandomWorld {
    XorShiftRandom game{0};
    XorShiftRandom aux{1};
    RandomStreams streams{0};
    IGameRandom* gameOverride = nullptr;
    IGameRandom* auxOverride = nullptr;
    std::array<IGameRandom*, kRandomStreamCount> streamOverrides{};
    int seed = 0;
    bool fixed = false;
};

namespace Random {
// Every function below works on the bound world from now on (nullptr: the process's own); returns the
// world bound before (nullptr: the process's own).
RandomWorld* Bind(RandomWorld* world);
IGameRandom& Game();
IGameRandom& Aux();
// The named stream's generator (or its injected double).
IGameRandom& Stream(RandomStream stream);
// Replace a generator (tests); nullptr restores the built-in one. Not owned.
void SetGame(IGameRandom* random);
void SetAux(IGameRandom* random);
void SetStream(RandomStream stream, IGameRandom* random);
// The built-in streams, whatever is injected (tests compare their states).
const RandomStreams& BuiltInStreams();

// Fixes the run seed: game = seed, aux = seed + 1, every named stream derived from seed.
void SeedAll(int seed);
// Seeds like SeedAll without fixing the seed; does nothing once a seed is fixed (a `--seed` given or
// a test's seed wins over the clock). Returns whether it seeded.
bool SeedFromClock(int seed);
// Whether SeedAll has run since start (or the last Reset).
bool IsSeedFixed();
// The seed the generators last started from.
int RunSeed();
// Everything back to its start: no doubles, seed 0, not fixed.
void Reset();
}  // namespace Random

}  // namespace Zelt::Engine
