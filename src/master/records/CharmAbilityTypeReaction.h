/*
 * Maps a charm ability's type and target to the reaction groups that present it in battle. Callers
 * pass the Type() and Target() of a CharmAbility as the key.
 */
#pragma once
// The staging of a battle charm ability, by its type and target.

#include "master/db/MasterTable.h"
#include "master/records/CharmAbility.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// The enums belong to CharmAbility and therefore need qualifying here.
#define ZELT_MST_FIELDS_CharmAbilityTypeReaction(F) \
    F(MstString, ID)                                \
    F(CharmAbility::AbilityType, Type)              \
    F(CharmAbility::AbilityTarget, Target)          \
    F(MstString, BattleReactionGroupID)             \
    F(MstString, BattleTargetReactionGroupID)

class CharmAbilityTypeReaction {
    ZELT_MST_RECORD(CharmAbilityTypeReaction, ZELT_MST_FIELDS_CharmAbilityTypeReaction)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharmAbilityTypeReactionTable final
    : public MasterTable<CharmAbilityTypeReactionTable, Class::CharmAbilityTypeReaction> {
public:
    using MasterTable::MasterTable;
    // Only the pair is unique: BuffDebuff may have one row for Player and another for AllEnemy,
    // but not two for Player.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(Unique, Type, Target)
};

}  // namespace Zelt::App::Mst::Tables
