#pragma once
// The slots of a shop's rack layout and the product group of each.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_ShopRack(F) \
    F(MstString, ID)                \
    F(MstString, RackID)            \
    F(std::int32_t, PositionIndex)  \
    F(MstString, ProductID)

class ShopRack {
    ZELT_MST_RECORD(ShopRack, ZELT_MST_FIELDS_ShopRack)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class ShopRackTable final : public MasterTable<ShopRackTable, Class::ShopRack> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, RackID)
};

}  // namespace Zelt::App::Mst::Tables
