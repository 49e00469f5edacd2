#pragma once
// Missions (areas): their map content, music, background, area name and divination group.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Mission(F)  \
    F(MstString, MissionID)         \
    F(MstString, BgmID)             \
    F(MstString, Prefab)            \
    F(MstString, DivinationGroupID) \
    F(MstString, Background)        \
    F(MstString, AreaNameID)

class Mission {
    ZELT_MST_RECORD(Mission, ZELT_MST_FIELDS_Mission)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MissionTable final : public MasterTable<MissionTable, Class::Mission> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, MissionID)
};

}  // namespace Zelt::App::Mst::Tables
