/*
 * Derives an enemy's health and attack from its base values and growth per level, and stores them
 * in the shared record.
 */
#include "master/records/Enemy.h"

namespace Zelt::App::Mst::Class {

namespace {

// base + growth * (level - 1) in 32-bit wrap-around arithmetic, without signed overflow.
std::int32_t AtLevel(std::int32_t base, std::int32_t growth, std::int32_t level) {
    // Level 1 gives the base itself; base 50 and growth 5 give 60 at level 3 and 45 at level 0.
    std::uint32_t steps = static_cast<std::uint32_t>(level) - 1u;
    std::uint32_t value = static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(growth) * steps;
    return static_cast<std::int32_t>(value);
}

}  // namespace

void Enemy::SetLevel(std::int32_t level) const {
    if (level == m_level) return;
    m_level = level;
    m_hp = AtLevel(BaseHP(), LvUpHP(), level);
    m_attackPower = AtLevel(BaseAttackPower(), LvUpAttackPower(), level);
}

}  // namespace Zelt::App::Mst::Class
