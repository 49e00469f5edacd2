#pragma once
// What a battle spawns: the formation, the field layout and the camera timelines.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_EnemySpawn(F) \
    F(MstString, ID)                  \
    F(MstString, SpawnLayoutName)     \
    F(MstString, EnemyGroupID)        \
    F(MstString, PcamTimelineNames)

class EnemySpawn {
    ZELT_MST_RECORD(EnemySpawn, ZELT_MST_FIELDS_EnemySpawn)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class EnemySpawnTable final : public MasterTable<EnemySpawnTable, Class::EnemySpawn> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
