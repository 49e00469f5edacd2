/*
 * Declares the card record, its enumerations and its table, along with the interface through which
 * a shop can read a record's ID and price. The field macro generates the getters, and those for ID
 * and Price override the interface's pure virtual functions. The tag list is derived from the
 * fields on demand and kept in the record.
 */
#pragma once
// Cards: what never changes with a card's level.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// The shop's view of a sellable record; the records' own ID and Price getters implement it.
class IShopProduct {
public:
    virtual ~IShopProduct() = default;
    // Both getters return references, so an implementing record has to keep these values as
    // members; a getter returning by value would not compile as an override.
    virtual const MstString& ID() const = 0;
    virtual const std::int32_t& Price() const = 0;
};

// Invalid is -1, so the following members count from 0: Attack 0, Spell 1, Assignment 2, Sabotage
// 3. Inserting a member in the middle shifts the numbers after it.
#define ZELT_MST_SEQ_CardCategory (Invalid, -1)(Attack)(Spell)(Assignment)(Sabotage)
#define ZELT_MST_SEQ_CardUnlockCondition (Invalid, -1)(StyleUnlock)(CommissionUnlock)

class Card final : public IShopProduct {
public:
    ZELT_MST_NESTED_ENUM(CardCategory, ZELT_MST_SEQ_CardCategory);
    ZELT_MST_NESTED_ENUM(CardUnlockCondition, ZELT_MST_SEQ_CardUnlockCondition);

#define ZELT_MST_FIELDS_Card(F)               \
    F(MstString, ID)                          \
    F(CardCategory, Category)                 \
    F(std::int32_t, Rarity)                   \
    F(MstString, Personality)                 \
    F(MstString, Character)                   \
    F(MstString, StyleID)                     \
    F(std::int32_t, Price)                    \
    F(CardUnlockCondition, UnlockCondition)   \
    F(MstString, Image)                       \
    F(MstString, PlayerReactionGroupID)       \
    F(MstString, TargetReactionGroupID)       \
    F(MstString, PlayerEndReactionGroupID)    \
    F(MstString, CardVoiceGroupID)            \
    F(MstString, VoiceGroupID)

    // Has to follow the two enumerations, because the field list uses them as types.
    ZELT_MST_RECORD(Card, ZELT_MST_FIELDS_Card)
public:
    // Personality is a glossary key, not text for display.
    MstString PersonalityName() const { return Detail::GlossaryName(Personality()); }
    // Personality, then Character, each when not empty.
    const std::vector<std::string>& Personalities() const;
    // Exact, case-sensitive comparison with either tag.
    bool HasPersonality(std::string_view personality) const;

private:
    // Unset means not built yet; an empty vector means that the card has no tags, and is not built
    // again.
    mutable std::optional<std::vector<std::string>> m_personalities;
};

ZELT_ENUM_NAMES(Card::CardCategory, ZELT_MST_SEQ_CardCategory);
ZELT_ENUM_NAMES(Card::CardUnlockCondition, ZELT_MST_SEQ_CardUnlockCondition);
ZELT_MST_ENUM_TYPE_NAME(Card::CardCategory, "Card.CardCategory");
ZELT_MST_ENUM_TYPE_NAME(Card::CardUnlockCondition, "Card.CardUnlockCondition");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CardTable final : public MasterTable<CardTable, Class::Card> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
