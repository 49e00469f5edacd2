#pragma once
// Outfits of the characters: closet place, unlock, run bonuses, model and costume set.

#include <cstdint>
#include <memory>
#include <string_view>

#include "master/db/MasterTable.h"
#include "master/db/StringToStructConverter.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/CostumeSet.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_Costume_CostumeUnlockType (Invalid, -1)(Default)(Request)(DLC)

class Costume {
public:
    ZELT_MST_NESTED_ENUM(CostumeUnlockType, ZELT_MST_ENUM_Costume_CostumeUnlockType);

#define ZELT_MST_FIELDS_Costume(F)   \
    F(MstString, ID)                 \
    F(std::int32_t, Order)           \
    F(CostumeUnlockType, UnlockType) \
    F(MstString, UnlockValue)        \
    F(MstString, CharacterID)        \
    F(MstString, CostumeSetID)       \
    F(MstString, AddCardID)          \
    F(MstString, CharmID)            \
    F(MstString, Icon)               \
    F(MstString, Prefab)             \
    F(MstString, Animator)           \
    F(MstString, InAnime)

    ZELT_MST_RECORD(Costume, ZELT_MST_FIELDS_Costume)

    // Glossary texts of ID in the current language; empty when there is no entry.
    MstString Name() const;
    MstString Text() const;

    template <class T>
    T ParseUnlockValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(UnlockValue(), defaultValue);
    }

    // The first CostumeSet row (by ID) of this costume's set that dresses charaID; null when the
    // costume has no set or the set has no row for the character.
    std::shared_ptr<const CostumeSet> TryFindCostumeSetData(std::string_view charaID) const;
};

ZELT_ENUM_NAMES(Costume::CostumeUnlockType, ZELT_MST_ENUM_Costume_CostumeUnlockType);
ZELT_MST_ENUM_TYPE_NAME(Costume::CostumeUnlockType, "Costume.CostumeUnlockType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CostumeTable final : public MasterTable<CostumeTable, Class::Costume> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
