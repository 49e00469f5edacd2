/*
 * Declares the record of one candidate node, the enum of node kinds and the table, which finds a
 * node by ID or a group's candidates by GroupID.
 */
#pragma once
// Candidate nodes of the node groups: kind, weight and what the node opens.

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// InValid has an explicit -1, which sets it apart from the real kinds after it. The enum and its
// names are both made from this list.
#define ZELT_MST_ENUM_MissionNode_NodeType (InValid, -1)(First)(Battle)(Event)(Treasure)(Shop)(Rest)

class MissionNode {
public:
    // Has to precede the record below, whose Type field uses NodeType.
    ZELT_MST_NESTED_ENUM(NodeType, ZELT_MST_ENUM_MissionNode_NodeType);

#define ZELT_MST_FIELDS_MissionNode(F) \
    F(MstString, ID)                   \
    F(MstString, GroupID)              \
    F(std::int32_t, Weight)            \
    F(NodeType, Type)                  \
    F(MstString, StageID)

    ZELT_MST_RECORD(MissionNode, ZELT_MST_FIELDS_MissionNode)
};

// Placed after the class because it needs MissionNode::NodeType to be declared.
ZELT_ENUM_NAMES(MissionNode::NodeType, ZELT_MST_ENUM_MissionNode_NodeType);
ZELT_MST_ENUM_TYPE_NAME(MissionNode::NodeType, "MissionNode.NodeType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MissionNodeTable final : public MasterTable<MissionNodeTable, Class::MissionNode> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
