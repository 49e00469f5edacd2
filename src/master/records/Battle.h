#pragma once
// Battles a run can fight: level, rank, formation, entry, music and rewards.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Battle(F)       \
    F(MstString, ID)                    \
    F(std::int32_t, Level)              \
    F(std::int32_t, Rank)               \
    F(MstString, EntryReactionGroupID)  \
    F(MstString, SpawnEnemyID)          \
    F(MstString, BgmID)                 \
    F(MstString, Background)            \
    F(std::int32_t, RewardMoney)        \
    F(MstString, RewardCardID)          \
    F(MstString, RewardCharmID)         \
    F(MstString, RewardSpecialCardID)

class Battle {
    ZELT_MST_RECORD(Battle, ZELT_MST_FIELDS_Battle)
public:
    static constexpr std::int32_t k_normalBattle = 1;
    static constexpr std::int32_t k_eliteBattle = 2;
    static constexpr std::int32_t k_bossBattle = 3;

    // Equality only: a rank outside 1 to 3 is none of the three.
    bool IsNormalBattle() const { return Rank() == k_normalBattle; }
    bool IsEliteBattle() const { return Rank() == k_eliteBattle; }
    bool IsBossBattle() const { return Rank() == k_bossBattle; }
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class BattleTable final : public MasterTable<BattleTable, Class::Battle> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
