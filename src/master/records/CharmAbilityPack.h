/*
 * Groups charm sub abilities for a lottery, one candidate per row with its weight. A draw starts
 * from GroupID, which returns the candidates of one group.
 */
#pragma once
// Lottery groups of charm sub abilities.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_CharmAbilityPack(F) \
    F(MstString, ID)                        \
    F(MstString, GroupID)                   \
    F(MstString, AbilityID)                 \
    F(std::int32_t, Weight)                 \
    F(MstString, StyleID)                   \
    F(bool, IncludeTrial)

class CharmAbilityPack {
    ZELT_MST_RECORD(CharmAbilityPack, ZELT_MST_FIELDS_CharmAbilityPack)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharmAbilityPackTable final : public MasterTable<CharmAbilityPackTable, Class::CharmAbilityPack> {
public:
    using MasterTable::MasterTable;
    // Uniqueness covers ID only, so the same AbilityID may appear in several groups, with a
    // different Weight in each.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
