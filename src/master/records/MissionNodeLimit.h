/*
 * Declares the record that bounds how many nodes of one kind a mission has, and its table, looked
 * up by MissionID.
 */
#pragma once
// Least and most nodes of one kind in a mission.

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/records/MissionNode.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// Type uses the enum nested in MissionNode, so a limit and the nodes it counts share the same
// kinds.
#define ZELT_MST_FIELDS_MissionNodeLimit(F) \
    F(MstString, MissionID)                 \
    F(MissionNode::NodeType, Type)          \
    F(std::int32_t, Min)                    \
    F(std::int32_t, Max)

class MissionNodeLimit {
    ZELT_MST_RECORD(MissionNodeLimit, ZELT_MST_FIELDS_MissionNodeLimit)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MissionNodeLimitTable final : public MasterTable<MissionNodeLimitTable, Class::MissionNodeLimit> {
public:
    using MasterTable::MasterTable;
    // Not unique: a mission can have a row for each of several kinds, so a lookup yields a group
    // to be told apart by Type.
    ZELT_MST_PRIMARY_KEY(NonUnique, MissionID)
};

}  // namespace Zelt::App::Mst::Tables
