/*
 * Declares the record for one treasure row and its table, where a row is found singly by its
 * unique ID or together with others through the GroupID they share.
 */
#pragma once
// The treasure lottery: chest timeline, reward groups and money drop.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// The record macro below expands this list. The money drop has a weight of its own,
// DropMoneyWeight, apart from the row's Weight.
#define ZELT_MST_FIELDS_Treasure(F)  \
    F(MstString, ID)                 \
    F(MstString, GroupID)            \
    F(std::int32_t, Weight)          \
    F(MstString, Timeline)           \
    F(MstString, RewardID)           \
    F(std::int32_t, DropMoneyWeight) \
    F(std::int32_t, DropMoneyMin)    \
    F(std::int32_t, DropMoneyMax)

class Treasure {
    ZELT_MST_RECORD(Treasure, ZELT_MST_FIELDS_Treasure)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class TreasureTable final : public MasterTable<TreasureTable, Class::Treasure> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
