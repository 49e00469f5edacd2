/*
 * Declares the record of one mission level and its table, which finds a single level by ID or the
 * levels of a mission by MissionID.
 */
#pragma once
// The levels of a mission: position, step, node group and successors.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// Each F(type, name) entry is one field. The list is handed to ZELT_MST_RECORD by name, so a
// field's type and name are written only here.
#define ZELT_MST_FIELDS_MissionLevel(F) \
    F(MstString, ID)                    \
    F(MstString, MissionID)             \
    F(std::int32_t, Index)              \
    F(std::int32_t, Level)              \
    F(MstString, GroupID)               \
    F(MstString, NextMissionLevelID)

class MissionLevel {
    ZELT_MST_RECORD(MissionLevel, ZELT_MST_FIELDS_MissionLevel)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MissionLevelTable final : public MasterTable<MissionLevelTable, Class::MissionLevel> {
public:
    using MasterTable::MasterTable;
    // ID names one row; MissionID is not unique, because several levels can belong to one mission.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, MissionID)
};

}  // namespace Zelt::App::Mst::Tables
