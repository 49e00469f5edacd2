#pragma once
// Boss pictures of the map screen, keyed by the boss node.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_MapBoss(F) \
    F(MstString, ID)               \
    F(MstString, Image)

class MapBoss {
    ZELT_MST_RECORD(MapBoss, ZELT_MST_FIELDS_MapBoss)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MapBossTable final : public MasterTable<MapBossTable, Class::MapBoss> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
