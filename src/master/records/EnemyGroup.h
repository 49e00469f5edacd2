#pragma once
// Enemy formations: one row per enemy with its field slot and priority.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_EnemyGroup(F) \
    F(MstString, ID)                  \
    F(MstString, GroupID)             \
    F(MstString, EnemyID)             \
    F(std::int32_t, SpawnIndex)       \
    F(std::int32_t, TargetPriority)

class EnemyGroup {
    ZELT_MST_RECORD(EnemyGroup, ZELT_MST_FIELDS_EnemyGroup)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class EnemyGroupTable final : public MasterTable<EnemyGroupTable, Class::EnemyGroup> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
