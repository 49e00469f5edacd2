/*
 * Defines a charm as a shop product with a price, a rarity, an unlock condition and references to
 * its abilities. The row stores ability IDs only; the abilities themselves are CharmAbility
 * records, found separately.
 */
#pragma once
// Charms: equipment held through a run, with their main abilities and sub-ability lotteries.

#include <cstdint>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Card.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_SEQ_CharmUnlockCondition (Invalid, -1)(StyleUnlock)(CommissionUnlock)(DLC)

// Deriving from IShopProduct lets code that handles products take a charm through that interface.
class Charm final : public IShopProduct {
public:
    ZELT_MST_NESTED_ENUM(CharmUnlockCondition, ZELT_MST_SEQ_CharmUnlockCondition);

// CharmUnlockCondition is used unqualified, so the enum has to stay above the record macro.
// UnlockValue is plain text that is read according to UnlockCondition.
#define ZELT_MST_FIELDS_Charm(F)                \
    F(MstString, ID)                            \
    F(std::int32_t, Rarity)                     \
    F(MstString, AbilityID)                     \
    F(MstString, SubAbilityLotteryID)           \
    F(MstString, Image)                         \
    F(std::int32_t, Price)                      \
    F(MstString, StyleID)                       \
    F(CharmUnlockCondition, UnlockCondition)    \
    F(MstString, UnlockValue)

    ZELT_MST_RECORD(Charm, ZELT_MST_FIELDS_Charm)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }
    // The main abilities' IDs.
    const std::vector<std::string>& AbilityIDs() const { return m_abilityIDs.Get(AbilityID()); }

private:
    // Holds the split form of AbilityID. AbilityIDs() returns a reference, so the charm must
    // outlive its use.
    Detail::CachedList m_abilityIDs;
};

ZELT_ENUM_NAMES(Charm::CharmUnlockCondition, ZELT_MST_SEQ_CharmUnlockCondition);
ZELT_MST_ENUM_TYPE_NAME(Charm::CharmUnlockCondition, "Charm.CharmUnlockCondition");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharmTable final : public MasterTable<CharmTable, Class::Charm> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
