#pragma once
// Characters the player can lead, and the default one.

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/db/StringToStructConverter.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_SEQ_CharacterUnlockType (Default, 0)(DLC)(ViewOnly)

class Character {
public:
    ZELT_MST_NESTED_ENUM(CharacterUnlockType, ZELT_MST_SEQ_CharacterUnlockType);

#define ZELT_MST_FIELDS_Character(F)          \
    F(MstString, ID)                          \
    F(std::int32_t, Order)                    \
    F(CharacterUnlockType, UnlockType)        \
    F(MstString, UnlockValue)                 \
    F(MstString, Icon)                        \
    F(MstString, MapCH)

    ZELT_MST_RECORD(Character, ZELT_MST_FIELDS_Character)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    template <class T>
    T ParseUnlockValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(UnlockValue(), defaultValue);
    }
};

ZELT_ENUM_NAMES(Character::CharacterUnlockType, ZELT_MST_SEQ_CharacterUnlockType);
ZELT_MST_ENUM_TYPE_NAME(Character::CharacterUnlockType, "Character.CharacterUnlockType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharacterTable final : public MasterTable<CharacterTable, Class::Character> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The Default character of lowest Order (lower ID on a tie); absent when there is none, and
    // then searched again on the next call. Once found it never changes.
    MstString DefaultID() const;
    // The character, or the default character for an unknown or absent ID.
    Ptr GetData(const MstString& id) const;

private:
    mutable MstString m_defaultID;
};

}  // namespace Zelt::App::Mst::Tables
