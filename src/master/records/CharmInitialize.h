#pragma once
// Lists of charms, one row per charm of a list.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_CharmInitialize(F) \
    F(MstString, ID)                       \
    F(MstString, CharmListID)              \
    F(MstString, CharmID)

class CharmInitialize {
    ZELT_MST_RECORD(CharmInitialize, ZELT_MST_FIELDS_CharmInitialize)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharmInitializeTable final : public MasterTable<CharmInitializeTable, Class::CharmInitialize> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, CharmListID)
};

}  // namespace Zelt::App::Mst::Tables
