#pragma once
// Shopkeepers: who may tend a shop, with model and animation states.

#include <cstdint>
#include <string_view>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_ShopChara(F) \
    F(MstString, ID)                 \
    F(MstString, CharacterID)        \
    F(std::int32_t, Priority)        \
    F(float, PositionY)              \
    F(MstString, Prefab)             \
    F(MstString, Animator)           \
    F(MstString, Prefab2)            \
    F(MstString, EnterAnime)         \
    F(MstString, PurchaseAnime)      \
    F(MstString, TimeAnime)          \
    F(MstString, LeaveAnime)

class ShopChara {
    ZELT_MST_RECORD(ShopChara, ZELT_MST_FIELDS_ShopChara)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class ShopCharaTable final : public MasterTable<ShopCharaTable, Class::ShopChara> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The keeper of a shop: the lowest Priority among those who are not the playable character,
    // the smaller ID among equals; null when nobody may tend the shop.
    Ptr SelectShopKeeper(std::string_view playableCharacterID) const;
};

}  // namespace Zelt::App::Mst::Tables
