#pragma once
// Kinds of enemy: health and attack by level, reactions and the flags of the defeat sequence.

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Battle {
class EnemySpawner;
}

namespace Zelt::App::Mst::Test {
struct EnemyLevelProbe;
}

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_SEQ_EnemyCategory \
    (None, 0)(Mikan)(Kani)(Tori)(Ebi)(Yama)(Burger)(Mendako)(Hamayu)(AnimaDoll)(AnimaDoshi)(Tonosama)
#define ZELT_MST_SEQ_EnemyRank (Normal, 0)(Boss)

class Enemy {
public:
    ZELT_MST_NESTED_ENUM(EnemyCategory, ZELT_MST_SEQ_EnemyCategory);
    ZELT_MST_NESTED_ENUM(EnemyRank, ZELT_MST_SEQ_EnemyRank);

#define ZELT_MST_FIELDS_Enemy(F)            \
    F(MstString, ID)                        \
    F(EnemyCategory, Category)              \
    F(MstString, ActionPatternID)           \
    F(MstString, Prefab)                    \
    F(MstString, Icon)                      \
    F(std::int32_t, BaseHP)                 \
    F(std::int32_t, LvUpHP)                 \
    F(std::int32_t, BaseAttackPower)        \
    F(std::int32_t, LvUpAttackPower)        \
    F(EnemyRank, Rank)                      \
    F(bool, ClearTrigger)                   \
    F(MstString, Tag)                       \
    F(MstString, EntryReactionGroupID)      \
    F(MstString, DefeatReactionGroupID)     \
    F(bool, DestroyTrigger)                 \
    F(bool, UseCameraTimelineTrigger)       \
    F(bool, DefeatOperationTrigger)

    ZELT_MST_RECORD(Enemy, ZELT_MST_FIELDS_Enemy)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }
    bool IsBossEnemy() const { return Rank() == EnemyRank::Boss; }

    // Run-time values of the last spawn: level -1 and 0 health and attack until one happens.
    std::int32_t Level() const { return m_level; }
    std::int32_t HP() const { return m_hp; }
    std::int32_t AttackPower() const { return m_attackPower; }

private:
    friend class EnemyLevelAccess;
    // The one change made to a loaded record; the record is shared, so the values stay until
    // another level is set.
    void SetLevel(std::int32_t level) const;

    mutable std::int32_t m_level = -1;
    mutable std::int32_t m_hp = 0;
    mutable std::int32_t m_attackPower = 0;
};

// The battle spawn's access to an enemy record's level; nothing else may set it.
class EnemyLevelAccess {
    friend class ::Zelt::App::Battle::EnemySpawner;
    friend struct ::Zelt::App::Mst::Test::EnemyLevelProbe;
    static void SetLevel(const Enemy& enemy, std::int32_t level) { enemy.SetLevel(level); }
};

ZELT_ENUM_NAMES(Enemy::EnemyCategory, ZELT_MST_SEQ_EnemyCategory);
ZELT_ENUM_NAMES(Enemy::EnemyRank, ZELT_MST_SEQ_EnemyRank);
ZELT_MST_ENUM_TYPE_NAME(Enemy::EnemyCategory, "Enemy.EnemyCategory");
ZELT_MST_ENUM_TYPE_NAME(Enemy::EnemyRank, "Enemy.EnemyRank");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class EnemyTable final : public MasterTable<EnemyTable, Class::Enemy> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
