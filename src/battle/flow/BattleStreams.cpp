#include "battle/flow/BattleStreams.h"

#include <string_view>

namespace Zelt::App::Battle {

namespace {

// The shuffle and enemy streams keep the names of the run's streams: a battle seeded like the run
// deals and chooses as the run's streams would.
constexpr std::array<std::string_view, k_battleStreamCount> k_names = {
    "shuffles", "battle-discards", "battle-made-cards", "battle-charm-targets", "battle-ai", "battle-policy",
};

}  // namespace

void BattleStreams::Seed(int seed) {
    for (std::size_t i = 0; i < k_battleStreamCount; ++i)
        m_streams[i].SetState(Engine::RandomStreams::DeriveState(seed, k_names[i]));
}

}  // namespace Zelt::App::Battle
