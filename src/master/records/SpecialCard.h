/*
 * Declares the special card record, its table and the getters that turn raw columns into usable
 * values. Two text columns hold lists and are read through cached lists in the record; names and
 * notification texts are resolved through the glossary helpers.
 */
#pragma once
// Special cards: summon cards whose familiar stays for some turns.

#include <cstdint>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// The same sequence feeds the enum and its name table, which keeps the two in step.
#define ZELT_MST_SEQ_SpecialCardUnlockType (Invalid, -1)(DLC)

class SpecialCard {
public:
    ZELT_MST_NESTED_ENUM(SpecialCardUnlockType, ZELT_MST_SEQ_SpecialCardUnlockType);

#define ZELT_MST_FIELDS_SpecialCard(F)            \
    F(MstString, ID)                              \
    F(MstString, AbilityID)                       \
    F(MstString, Personality)                     \
    F(MstString, Character)                       \
    F(std::int32_t, Turn)                         \
    F(MstString, Image)                           \
    F(MstString, Background)                      \
    F(MstString, ModelAddress)                    \
    F(MstString, IconAddress)                     \
    F(std::int32_t, SpawnPositionIndex)           \
    F(MstString, PlayerReactionGroupID)           \
    F(MstString, TargetReactionGroupID)           \
    F(MstString, PlayerEndReactionGroupID)        \
    F(MstString, TextGlossarySummonID)            \
    F(MstString, TextGlossaryPassiveID)           \
    F(MstString, NotificationTextGlossaryID)      \
    F(MstString, VoiceGroupID)                    \
    F(SpecialCardUnlockType, UnlockType)          \
    F(MstString, UnlockValue)                     \
    F(MstString, IsAvailableCharacters)

    // The access level is stated again after the macro, so the getters below are public whatever
    // level the macro ends on.
    ZELT_MST_RECORD(SpecialCard, ZELT_MST_FIELDS_SpecialCard)
public:
    // The result is a reference tied to this record's cached list, so use it while the record is
    // alive.
    const std::vector<std::string>& GetAbilityIDs() const { return m_abilityIDs.Get(AbilityID()); }
    // Empty: every character may receive the card.
    const std::vector<std::string>& GetAvailableCharacters() const {
        // Despite its name the column is a text that lists characters, not a flag.
        return m_availableCharacters.Get(IsAvailableCharacters());
    }
    // The card's own ID is the glossary key for the name; the notification text has a key column
    // of its own.
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString NotificationText() const { return Detail::GlossaryText(NotificationTextGlossaryID()); }

private:
    // One cache for each list column, so that the two lists are kept apart.
    Detail::CachedList m_abilityIDs;
    Detail::CachedList m_availableCharacters;
};

ZELT_ENUM_NAMES(SpecialCard::SpecialCardUnlockType, ZELT_MST_SEQ_SpecialCardUnlockType);
ZELT_MST_ENUM_TYPE_NAME(SpecialCard::SpecialCardUnlockType, "SpecialCard.SpecialCardUnlockType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class SpecialCardTable final : public MasterTable<SpecialCardTable, Class::SpecialCard> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
