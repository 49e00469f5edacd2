/*
 * Declares the product rows a shop slot can offer and the table that finds them. One field list
 * and one enum list feed the macros, so a column or a product type is added in a single place.
 */
#pragma once
// Candidate products of a shop slot, drawn by weight, with an optional discount range.

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_ShopProduct_ShopProductType (InValid, -1)(Card)(Charm)

class ShopProduct {
public:
    // Has to come before the record macro, whose field list uses ShopProductType as a type.
    ZELT_MST_NESTED_ENUM(ShopProductType, ZELT_MST_ENUM_ShopProduct_ShopProductType);

#define ZELT_MST_FIELDS_ShopProduct(F) \
    F(MstString, ID)                   \
    F(MstString, ProductID)            \
    F(std::int32_t, Weight)            \
    F(ShopProductType, Type)           \
    F(MstString, MasterID)             \
    F(std::int32_t, Level)             \
    F(bool, IsDiscount)                \
    F(std::int32_t, DiscountMin)       \
    F(std::int32_t, DiscountMax)

    ZELT_MST_RECORD(ShopProduct, ZELT_MST_FIELDS_ShopProduct)
};

ZELT_ENUM_NAMES(ShopProduct::ShopProductType, ZELT_MST_ENUM_ShopProduct_ShopProductType);
ZELT_MST_ENUM_TYPE_NAME(ShopProduct::ShopProductType, "ShopProduct.ShopProductType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class ShopProductTable final : public MasterTable<ShopProductTable, Class::ShopProduct> {
public:
    using MasterTable::MasterTable;
    // ID singles out one row, while rows that share a ProductID form the candidates of a slot.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, ProductID)
};

}  // namespace Zelt::App::Mst::Tables
