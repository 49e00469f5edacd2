/*
 * Declares the rows of a weighted lottery and their table, which finds one row by its ID or all
 * rows of a group by GroupID.
 */
#pragma once
// The start-of-run divination lottery: a reward group and a money drop.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// ZELT_MST_RECORD expands this list, and the table's keys name fields from it.
#define ZELT_MST_FIELDS_Divination(F) \
    F(MstString, ID)                  \
    F(MstString, GroupID)             \
    F(std::int32_t, Weight)           \
    F(MstString, RewardID)            \
    F(std::int32_t, DropMoneyWeight)  \
    F(std::int32_t, DropMoneyMin)     \
    F(std::int32_t, DropMoneyMax)

class Divination {
    ZELT_MST_RECORD(Divination, ZELT_MST_FIELDS_Divination)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class DivinationTable final : public MasterTable<DivinationTable, Class::Divination> {
public:
    using MasterTable::MasterTable;
    // No two rows may share an ID, whereas many may share a GroupID.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
