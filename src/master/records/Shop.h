#pragma once
// Shops: rack layout, card-removal prices and the discount allowance of a visit.

#include <cstdint>

#include "engine/runtime/Random.h"
#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Shop(F)             \
    F(MstString, ID)                        \
    F(MstString, RackID)                    \
    F(MstString, TimelineName)              \
    F(std::int32_t, BaseCardRemovalPrice)   \
    F(std::int32_t, UpdateCardRemovalPrice) \
    F(std::int32_t, MaxDiscountNum)

class Shop {
    ZELT_MST_RECORD(Shop, ZELT_MST_FIELDS_Shop)
public:
    // How many products of a visit may be discounted: drawn from 1 to MaxDiscountNum inclusive; a
    // MaxDiscountNum below 1 gives 1. The draw comes from random.
    std::int32_t DrawDiscountAllowance(Engine::IGameRandom& random) const;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class ShopTable final : public MasterTable<ShopTable, Class::Shop> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
