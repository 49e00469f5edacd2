/*
 * Declares the master record for one style ability and its table, which is keyed by a unique ID.
 * The field list and the enum sequence are macros, expanded once by the record and enum macros.
 * The record carries no display text of its own: Name and Text look it up in the glossary under
 * the record's ID.
 */
#pragma once
// What a style level grants: a permanent unlock or a bonus for the next run.

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// One sequence feeds both the enum and its names. Invalid is -1 and the rest count up from 0, so
// an entry put in the middle shifts the values after it.
#define ZELT_MST_SEQ_StyleAbilityType                                                             \
    (Invalid, -1)(MaxHP)(CharmActivate)(CardActivate)(CostumeActivate)(EnemyHp1)(FreeBuy)(Revival) \
    (AddRareCard)(AddMoney)(BattleStartBuff)(SwapCard)(CardUpgrade)(RestRateUP)(EnergyPlus)

class StyleAbility {
public:
    ZELT_MST_NESTED_ENUM(AbilityType, ZELT_MST_SEQ_StyleAbilityType);

#define ZELT_MST_FIELDS_StyleAbility(F) \
    F(MstString, ID)                    \
    F(bool, IsPermanent)                \
    F(AbilityType, Type)                \
    F(MstString, TypeValue)             \
    F(MstString, TypeValue2)

    ZELT_MST_RECORD(StyleAbility, ZELT_MST_FIELDS_StyleAbility)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }
};

ZELT_ENUM_NAMES(StyleAbility::AbilityType, ZELT_MST_SEQ_StyleAbilityType);
ZELT_MST_ENUM_TYPE_NAME(StyleAbility::AbilityType, "StyleAbility.AbilityType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class StyleAbilityTable final : public MasterTable<StyleAbilityTable, Class::StyleAbility> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
