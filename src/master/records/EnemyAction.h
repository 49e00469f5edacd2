/*
 * Builds an enemy action record and its table from macro lists: the value lists become nested
 * enums and their names, the field list becomes the record's accessors. Three text fields can hold
 * several entries each; their getters pass the raw text to a cache kept in the record and return
 * the resulting list. The enums must come before the record and the record before the table,
 * because the later ones use types the earlier ones declare.
 */
#pragma once
// One action an enemy can perform, with the values its type needs.

#include <cstdint>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// Feeds both the nested enum and its names below, so a value added here reaches both. A new
// damaging type must also join the switch in IsPlayerDamageAction, whose default is false.
#define ZELT_MST_SEQ_EnemyActionType                                                             \
    (InValid, -1)(None)(Charge)(Attack)(LifeDrain)(ArmorPenetration)(Sacrifice)(Heal)(BuffDebuff) \
    (AddCard)(Summon)(Cure)(Release)(Escape)(Steal)(SelfDestruction)
#define ZELT_MST_SEQ_EnemyAttackOptionType (Invalid, -1)(LifeDrain)(Penetration)(Sacrifice)
#define ZELT_MST_SEQ_EnemyTargetType (Invalid, -1)(Player)(Self)(RandomEnemy)(AllEnemy)
// Has no Invalid entry, unlike the other lists here, so Heal cannot say that no heal type applies;
// that has to be read from Type.
#define ZELT_MST_SEQ_EnemyHealType (Fixed, 0)(Percent)
#define ZELT_MST_SEQ_EnemyCardEntryPointType (Invalid, -1)(Deck)(Hand)(Cemetery)

class EnemyAction {
public:
    ZELT_MST_NESTED_ENUM(ActionType, ZELT_MST_SEQ_EnemyActionType);
    ZELT_MST_NESTED_ENUM(AttackOptionType, ZELT_MST_SEQ_EnemyAttackOptionType);
    ZELT_MST_NESTED_ENUM(TargetType, ZELT_MST_SEQ_EnemyTargetType);
    ZELT_MST_NESTED_ENUM(HealType, ZELT_MST_SEQ_EnemyHealType);
    ZELT_MST_NESTED_ENUM(CardEntryPointType, ZELT_MST_SEQ_EnemyCardEntryPointType);

// Each entry gives a type and then the accessor's name, as in Type() or AddCardID().
#define ZELT_MST_FIELDS_EnemyAction(F)           \
    F(MstString, ID)                             \
    F(ActionType, Type)                          \
    F(double, PowerPercent)                      \
    F(AttackOptionType, AttackOption)            \
    F(TargetType, Target)                        \
    F(MstString, TargetValue)                    \
    F(HealType, Heal)                            \
    F(std::int32_t, HealValue)                   \
    F(MstString, BuffID)                         \
    F(CardEntryPointType, CardEntryPoint)        \
    F(MstString, AddCardID)                      \
    F(MstString, SummonEnemyID)                  \
    F(MstString, SummonPosition)                 \
    F(MstString, EnemyReactionGroupID)           \
    F(MstString, TargetReactionGroupID)          \
    F(MstString, VoiceGroupID)

    ZELT_MST_RECORD(EnemyAction, ZELT_MST_FIELDS_EnemyAction)
public:
    // Entries kept as they are: duplicates and spaces stay.
    const std::vector<std::string>& GetAddCardIDs() const { return m_cachedAddCardIDs.Get(AddCardID()); }
    // Comes from its own field, independently of SummonPosition, so whether the two lists have
    // equal length is a matter of the data, not of this class.
    const std::vector<std::string>& GetSummonEnemyIDs() const {
        return m_cachedSummonEnemyIDs.Get(SummonEnemyID());
    }
    // Still as text; the summon reads each as a slot number.
    const std::vector<std::string>& GetSummonPositions() const {
        return m_cachedSummonPosition.Get(SummonPosition());
    }

    // Attack, LifeDrain, ArmorPenetration, Sacrifice and SelfDestruction.
    bool IsPlayerDamageAction() const;

private:
    // One cache belongs to one field: each getter passes its own text to its own member, so a new
    // list field needs another cache.
    Detail::CachedList m_cachedAddCardIDs;
    Detail::CachedList m_cachedSummonEnemyIDs;
    Detail::CachedList m_cachedSummonPosition;
};

ZELT_ENUM_NAMES(EnemyAction::ActionType, ZELT_MST_SEQ_EnemyActionType);
ZELT_ENUM_NAMES(EnemyAction::AttackOptionType, ZELT_MST_SEQ_EnemyAttackOptionType);
ZELT_ENUM_NAMES(EnemyAction::TargetType, ZELT_MST_SEQ_EnemyTargetType);
ZELT_ENUM_NAMES(EnemyAction::HealType, ZELT_MST_SEQ_EnemyHealType);
ZELT_ENUM_NAMES(EnemyAction::CardEntryPointType, ZELT_MST_SEQ_EnemyCardEntryPointType);
// These dotted names are plain strings, so renaming an enum does not change them.
ZELT_MST_ENUM_TYPE_NAME(EnemyAction::ActionType, "EnemyAction.ActionType");
ZELT_MST_ENUM_TYPE_NAME(EnemyAction::AttackOptionType, "EnemyAction.AttackOptionType");
ZELT_MST_ENUM_TYPE_NAME(EnemyAction::TargetType, "EnemyAction.TargetType");
ZELT_MST_ENUM_TYPE_NAME(EnemyAction::HealType, "EnemyAction.HealType");
ZELT_MST_ENUM_TYPE_NAME(EnemyAction::CardEntryPointType, "EnemyAction.CardEntryPointType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class EnemyActionTable final : public MasterTable<EnemyActionTable, Class::EnemyAction> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
