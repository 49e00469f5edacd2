/*
 * Describes one card effect as a row of enum columns and text columns, where the enum chosen
 * decides how the text beside it is to be read. Callers look at the enum first, then turn the text
 * into a value through the matching Parse template or a ready-made reader such as
 * EffectValueInt(). The enum sequences at the top feed both the nested enums and the name
 * registrations near the end, and the field list feeds the record macro. The table finds rows by
 * ID, one at a time or for a whole list of IDs.
 */
#pragma once
// Card abilities: what an effect does, when, for how long, on whom, and its text parameters.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/db/StringToStructConverter.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Buff.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// Each sequence is used twice, for the nested enum and for its name registration after the class,
// so a member added here reaches both. Only the first element states a number; add new members at
// the end so that the positions of the others do not shift.
#define ZELT_MST_SEQ_CardAbilityType                                                                 \
    (InValid, -1)(AttackUp)(BuffDebuff)(CostDown)(Heal)(Exclude)(Discard)(RandomDiscard)(Draw)(Reload) \
    (Damage)(CardMake)(CopyBuffDebuff)(PersonalityUsingDamage)(AddEnergy)(SetCost)(CardMakeStyle)     \
    (CostChange)(ProgressValueBuffDebuff)(AttackChange)(FirstHand)(DrawLock)(DeckTopView)             \
    (EnhanceBuffDebuff)(Clear)(ReduceHP)(MaxHPUp)(CardLock)(ProgressReduceHP)(MoveDeckTop)            \
    (MagnificationBuffDebuff)(CardMakeCemetery)(Search)(BuffDebuffDamage)(CardMakeDeck)(DiscardAll)   \
    (AddAbilityExecuteCount)(CopyCard)(SuppressDamage)(SelectExclude)
// The record has no value column for Condition, so a member here cannot carry a parameter of its
// own. SecondaryCondition has two.
#define ZELT_MST_SEQ_CardAbilityCondition                                                          \
    (InValid, -1)(CardUsing)(PersonalityAttack)(DumpSelf)(PlayerTurnEnd)(Passive)(EnemyKillSelf) \
    (EnemyDamageSelf)(PlayerDamage)(AddToHandSelf)(CardMakeSelf)(DrawSelf)(FormedUnit)
#define ZELT_MST_SEQ_CardAbilitySecondaryCondition                                                  \
    (InValid, -1)(PlayerProtectionEmpty)(EveryPlayerTurn)(NextPlayerTurn)(DiscardTurn)             \
    (EnemyBuffCondition)(LastUsedCardCategory)(TurnUsedCardCategoryCountBorder)                    \
    (DrawCardCategorySelf)(EveryCardUsing)(EveryDiscard)(EnemyNextAttack)(PlayerAffectBuff)        \
    (EveryPlayerTurnEnd)(EveryHeal)(BattleEnd)(HandCategoryOtherThan)(UsingAssignmentStep)         \
    (EveryBeforePersonalityUsing)(PlayerDamageGreaterThanOrEqual)(EveryDrawStep)                   \
    (PlayerDamageLessThanOrEqual)(EveryEnemyDamage)(EnemyDamageGreaterThanOrEqual)                 \
    (EveryPersonalityUsing)
#define ZELT_MST_SEQ_CardAbilityLife                                                           \
    (InValid, -1)(Turn)(DuringBattle)(NextAttackTurn)(DuringDungeon)(TargetCardUsing)(TurnCount) \
    (TurnOrAnyCardUsing)(EnemyTurnCount)(DisbandUnit)
#define ZELT_MST_SEQ_CardAbilityTarget                                                              \
    (InValid, -1)(Player)(SelectedEnemy)(RandomEnemy)(PersonalityCard)(Self)(AllEnemy)(AllCard)   \
    (SelectedHand)(RandomHand)(Hand)(LatestSelectHand)(NextUsingCard)(CategoryCard)(IDCard)
#define ZELT_MST_SEQ_CardAbilityReference                                                          \
    (InValid, -1)(TurnCardDumpNum)(TurnCardUseNum)(EnemyNum)(HandNum)(CemeteryNum)                \
    (TotalCardDumpNum)(DecreasePlayerHP)(LatestAbilityDamage)(ProtectionNum)                      \
    (SelectedEnemyProtectionNum)(HandCardCategoryNum)(LatestDumpCardCost)(DeckNum)(ExcludeNum)    \
    (LatestDiscardAllNum)(DeckCardBundleNum)(DeckPersonalityCardNum)
// The -1 member is spelled Invalid here but InValid in the six sequences above, so code that names
// it must follow the spelling of the enum at hand.
#define ZELT_MST_SEQ_CardAbilityAttackOption (Invalid, -1)(Penetration)

class CardAbility {
public:
    // The enums must be declared before the record macro, because the field list names them
    // without qualification and is expanded inside this class.
    ZELT_MST_NESTED_ENUM(CardAbilityType, ZELT_MST_SEQ_CardAbilityType);
    ZELT_MST_NESTED_ENUM(CardAbilityCondition, ZELT_MST_SEQ_CardAbilityCondition);
    ZELT_MST_NESTED_ENUM(CardAbilitySecondaryCondition, ZELT_MST_SEQ_CardAbilitySecondaryCondition);
    ZELT_MST_NESTED_ENUM(CardAbilityLife, ZELT_MST_SEQ_CardAbilityLife);
    ZELT_MST_NESTED_ENUM(CardAbilityTarget, ZELT_MST_SEQ_CardAbilityTarget);
    ZELT_MST_NESTED_ENUM(CardAbilityReference, ZELT_MST_SEQ_CardAbilityReference);
    // Not a field: read from EffectValue2.
    ZELT_MST_NESTED_ENUM(AttackOption, ZELT_MST_SEQ_CardAbilityAttackOption);

// Each F(type, name) is one column and gives an accessor of that name, such as EffectValue(), on
// which the helpers below rely. Macros ignore class scope, so the record's name is part of the
// macro's name to keep it distinct from other records' lists.
#define ZELT_MST_FIELDS_CardAbility(F)                        \
    F(MstString, ID)                                          \
    F(CardAbilityType, AbilityType)                           \
    F(MstString, EffectValue)                                 \
    F(MstString, EffectValue2)                                \
    F(CardAbilityCondition, Condition)                        \
    F(CardAbilitySecondaryCondition, SecondaryCondition)      \
    F(MstString, SecondaryConditionValue)                     \
    F(MstString, SecondaryConditionValue2)                    \
    F(CardAbilityLife, Life)                                  \
    F(MstString, LifeValue)                                   \
    F(CardAbilityTarget, Target)                              \
    F(MstString, TargetValue)                                 \
    F(CardAbilityReference, Reference)                        \
    F(MstString, ReferenceValue)                              \
    F(MstString, TargetReactionGroupID)                       \
    F(MstString, CommentaryGlossaryID)

    ZELT_MST_RECORD(CardAbility, ZELT_MST_FIELDS_CardAbility)
public:
    // The caller picks T to suit AbilityType(), since the same column can hold a number or a buff
    // ID. defaultValue comes back when the text does not convert, so a caller that must notice
    // this needs a default that no real row uses.
    template <class T>
    T ParseEffectValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(EffectValue(), defaultValue);
    }
    // This column is read as a number by EffectValue2Int() and as an option by
    // EffectValue2AttackOption(), which passes Invalid as the default.
    template <class T>
    T ParseEffectValue2(T defaultValue) const {
        return StringToStructConverter::Parse<T>(EffectValue2(), defaultValue);
    }
    // The two secondary condition texts are parsed separately, so one may convert while the other
    // falls back to its default.
    template <class T>
    T ParseSecondaryConditionValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(SecondaryConditionValue(), defaultValue);
    }
    template <class T>
    T ParseSecondaryConditionValue2(T defaultValue) const {
        return StringToStructConverter::Parse<T>(SecondaryConditionValue2(), defaultValue);
    }
    // Check Target() before choosing T; the text has no meaning without it.
    template <class T>
    T ParseTargetValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(TargetValue(), defaultValue);
    }
    // Goes with Reference() in the same way.
    template <class T>
    T ParseReferenceValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(ReferenceValue(), defaultValue);
    }

    // Display strings are looked up in the glossary under this row's ID on each call; the record
    // itself has no column for them.
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }

    // Invariant-culture numbers; a text that does not parse logs an error and gives 0. The integer
    // forms round half to even and throw OverflowError outside the int32 range or for NaN.
    float EffectValueFloat() const;
    std::int32_t EffectValueInt() const;
    // Shares the rounding and the OverflowError of EffectValueInt(): "2.5" gives 2 and "3.5" gives
    // 4.
    std::int32_t AttackPower() const { return EffectValueInt(); }
    float EffectValue2Float() const;
    std::int32_t EffectValue2Int() const;
    AttackOption EffectValue2AttackOption() const { return ParseEffectValue2(AttackOption::Invalid); }
    // Only read for TurnCount and EnemyTurnCount lives; 0 when absent or not a decimal integer.
    std::int32_t LifeValueInt() const;

    // The amounts of the named buff, for the buff ability types; 0 otherwise.
    std::int32_t EffectValueBuffCount() const;
    std::int32_t EffectValue2BuffCount() const;

    // EffectValue for the buff ability types, else "".
    MstString TryGetBuffID() const;
    Buff::BuffType TryGetBuffType() const;

    bool IsSelectTargetAbility() const;
    bool IsEnemySelectSecondaryCondition() const;
    bool IsAllFocusAbility() const;
    bool IsDamageCalculableAbility() const;
    bool IsPenetrationDamageAbility() const;
    bool IsCardUseEffectBeforeAbility() const;
    bool IsCardUsingExcludeAbility() const;
    bool IsTurnCountLifeAbility() const;

    // Returns a reference, not a copy. Keep the record alive for as long as the list is in use.
    const std::vector<std::string>& GetCommentaryGlossaryIDs() const {
        return m_commentaryIDs.Get(CommentaryGlossaryID());
    }

private:
    bool IsBuffDebuffAbility() const;

    // List form of the CommentaryGlossaryID text. It is reached from a const method, so callers
    // can use it on the const records a table hands out.
    Detail::CachedList m_commentaryIDs;
};

// Registration takes place outside the class with qualified names. An enum added to the class
// needs a line here and another in the group below.
ZELT_ENUM_NAMES(CardAbility::CardAbilityType, ZELT_MST_SEQ_CardAbilityType);
ZELT_ENUM_NAMES(CardAbility::CardAbilityCondition, ZELT_MST_SEQ_CardAbilityCondition);
ZELT_ENUM_NAMES(CardAbility::CardAbilitySecondaryCondition, ZELT_MST_SEQ_CardAbilitySecondaryCondition);
ZELT_ENUM_NAMES(CardAbility::CardAbilityLife, ZELT_MST_SEQ_CardAbilityLife);
ZELT_ENUM_NAMES(CardAbility::CardAbilityTarget, ZELT_MST_SEQ_CardAbilityTarget);
ZELT_ENUM_NAMES(CardAbility::CardAbilityReference, ZELT_MST_SEQ_CardAbilityReference);
ZELT_ENUM_NAMES(CardAbility::AttackOption, ZELT_MST_SEQ_CardAbilityAttackOption);
// The text joins class and enum with a dot. It is a hand-written literal, so renaming the enum
// does not update it and the compiler will not notice the difference.
ZELT_MST_ENUM_TYPE_NAME(CardAbility::CardAbilityType, "CardAbility.CardAbilityType");
ZELT_MST_ENUM_TYPE_NAME(CardAbility::CardAbilityCondition, "CardAbility.CardAbilityCondition");
ZELT_MST_ENUM_TYPE_NAME(CardAbility::CardAbilitySecondaryCondition, "CardAbility.CardAbilitySecondaryCondition");
ZELT_MST_ENUM_TYPE_NAME(CardAbility::CardAbilityLife, "CardAbility.CardAbilityLife");
ZELT_MST_ENUM_TYPE_NAME(CardAbility::CardAbilityTarget, "CardAbility.CardAbilityTarget");
ZELT_MST_ENUM_TYPE_NAME(CardAbility::CardAbilityReference, "CardAbility.CardAbilityReference");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

// FindAbilitiesByID() accepts the vector from CardLevel::GetAbilityIDs() directly. As it keeps the
// input order, the result is in execution order too, but check each entry before use.
class CardAbilityTable final : public MasterTable<CardAbilityTable, Class::CardAbility> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // One entry per ID in input order; an ID without a record gives an empty entry.
    std::vector<Ptr> FindAbilitiesByID(std::span<const std::string> masterIDs) const;
};

}  // namespace Zelt::App::Mst::Tables
