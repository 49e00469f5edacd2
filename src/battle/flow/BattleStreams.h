#pragma once
// The purposes a battle draws for, each from a stream of its own, so that a draw of one purpose
// never shifts another's: shuffles, random discards and cost shifts, made cards, charm targets,
// the enemies' choices and the player policy of a tool.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/runtime/Random.h"

namespace Zelt::App::Battle {

enum class BattleStream : std::uint8_t { Shuffles, Discards, MadeCards, CharmTargets, EnemyAi, Policy };
inline constexpr std::size_t k_battleStreamCount = 6;

// One battle's streams, all derived from one seed.
class BattleStreams {
public:
    explicit BattleStreams(int seed = 0) { Seed(seed); }
    void Seed(int seed);
    Engine::XorShiftRandom& operator[](BattleStream stream) { return m_streams[static_cast<std::size_t>(stream)]; }

private:
    std::array<Engine::XorShiftRandom, k_battleStreamCount> m_streams;
};

}  // namespace Zelt::App::Battle
