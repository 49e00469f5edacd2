/*
 * Ties a card at a given level to its cost, its abilities and its glossary keys. A caller finds
 * the row by card and level, then passes GetAbilityIDs() on to the ability table.
 */
#pragma once
// One row per card and level: cost, abilities and texts.

#include <cstdint>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// AbilityID is singular in name but holds a list, which GetAbilityIDs() returns in split form.
#define ZELT_MST_FIELDS_CardLevel(F)      \
    F(MstString, ID)                      \
    F(MstString, CardID)                  \
    F(std::int32_t, Level)                \
    F(std::int32_t, Cost)                 \
    F(MstString, AbilityID)               \
    F(MstString, TargetReactionGroupID)   \
    F(MstString, TextGlossaryID)          \
    F(MstString, BattleTextGlossaryID)

class CardLevel {
    ZELT_MST_RECORD(CardLevel, ZELT_MST_FIELDS_CardLevel)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }
    // The ability IDs in execution order.
    const std::vector<std::string>& GetAbilityIDs() const { return m_abilityIDs.Get(AbilityID()); }

private:
    Detail::CachedList m_abilityIDs;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CardLevelTable final : public MasterTable<CardLevelTable, Class::CardLevel> {
public:
    using MasterTable::MasterTable;
    // CardID and Level together must be unique, while CardID alone may repeat: levels 1 and 2 of
    // one card are two rows, but a second level 1 row would clash.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(Unique, CardID, Level)
    ZELT_MST_SECONDARY_KEY(NonUnique, CardID)
};

}  // namespace Zelt::App::Mst::Tables
