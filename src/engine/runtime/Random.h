#pragma once
// Injectable randomness. Random::Game() is the shared game generator; Random::Aux() serves only
// GUIDs and shuffles, so that neither ever advances the game generator.

#include <cstdint>
#include <memory>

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
    std::uint32_t NextUInt();

    struct State {
        std::uint32_t x, y, z, w;
        bool operator==(const State&) const = default;
    };
    State GetState() const { return m_state; }
    void SetState(State s) { m_state = s; }

private:
    State m_state{};
};

namespace Random {
IGameRandom& Game();
IGameRandom& Aux();
// Replace a generator (tests); nullptr restores the built-in one. Not owned.
void SetGame(IGameRandom* random);
void SetAux(IGameRandom* random);
// Seeds the built-in generators: game = seed, aux = seed + 1.
void SeedAll(int seed);
}  // namespace Random

}  // namespace Zelt::Engine
