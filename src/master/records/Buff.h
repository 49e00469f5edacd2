#pragma once
// Status effects that battles put on combatants: buffs, debuffs and ability effects.

#include <string>

#include "master/db/MasterTable.h"
#include "master/db/StringToStructConverter.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_SEQ_BuffType                                                                       \
    (InValid, -1)(AttackUp)(AttackDown)(Paralysis)(Antibody)(Regene)(Slow)(Poison)(Confusion)(Bind) \
    (LifeTime)(ArmorBreak)(Invincible)(Softening)(Protection)(HoundDogFang)(Strength)(Dexterity)    \
    (ToxicCalamity)(Reflection)(Provocation)(Restraint)(Sealing)(Flight)(Curse)(Endurance)          \
    (Counterplot)(Alignment)(Shielding)(AttackDownImmunity)(SofteningImmunity)(MoneyFluctuation)    \
    (SpecialDamage)(BuffDebuffGuard)(DamageSkip)(DebuffSkip)(Guts)
#define ZELT_MST_SEQ_BuffDebuffOption (InValid, -1)(IgnoreDexterity)
#define ZELT_MST_SEQ_BuffAffectType (InValid, 0)(Buff)(Debuff)(AbilityEffect)

class Buff {
public:
    ZELT_MST_NESTED_ENUM(BuffType, ZELT_MST_SEQ_BuffType);
    ZELT_MST_NESTED_ENUM(BuffDebuffOption, ZELT_MST_SEQ_BuffDebuffOption);
    // Never stored: the classification of a type.
    ZELT_MST_NESTED_ENUM(BuffAffectType, ZELT_MST_SEQ_BuffAffectType);

#define ZELT_MST_FIELDS_Buff(F)            \
    F(MstString, ID)                       \
    F(BuffType, Type)                      \
    F(MstString, EffectValue)              \
    F(MstString, EffectValue2)             \
    F(BuffDebuffOption, Option)            \
    F(MstString, TargetReactionGroupID)    \
    F(MstString, EnemyReactionGroupID)     \
    F(MstString, PlayerReactionGroupID)    \
    F(MstString, EffectGroupID)

    ZELT_MST_RECORD(Buff, ZELT_MST_FIELDS_Buff)
public:
    // Glossary texts keyed by the type's member name ("AttackUp").
    MstString BuffTypeName() const;
    MstString BuffTypeText() const;
    MstString BuffTypeIcon() const;
    // The picture named after a type: "BuffIcon/{type}.png".
    static std::string IconAddress(BuffType type);

    // The fixed classification of Type; logs an error for a type outside the table.
    BuffAffectType AffectType() const;
    bool IsBuff() const { return AffectType() == BuffAffectType::Buff; }
    bool IsDebuff() const { return AffectType() == BuffAffectType::Debuff; }

    template <class T>
    T ParseEffectValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(EffectValue(), defaultValue);
    }
    template <class T>
    T ParseEffectValue2(T defaultValue) const {
        return StringToStructConverter::Parse<T>(EffectValue2(), defaultValue);
    }

    // True only when the text names a type other than InValid. A text that names no type gives
    // AttackUp and false.
    bool TryGetBuffType(BuffType& result) const;
    bool TryGetBuffType2(BuffType& result) const;
};

ZELT_ENUM_NAMES(Buff::BuffType, ZELT_MST_SEQ_BuffType);
ZELT_ENUM_NAMES(Buff::BuffDebuffOption, ZELT_MST_SEQ_BuffDebuffOption);
ZELT_ENUM_NAMES(Buff::BuffAffectType, ZELT_MST_SEQ_BuffAffectType);
ZELT_MST_ENUM_TYPE_NAME(Buff::BuffType, "Buff.BuffType");
ZELT_MST_ENUM_TYPE_NAME(Buff::BuffDebuffOption, "Buff.BuffDebuffOption");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class BuffTable final : public MasterTable<BuffTable, Class::Buff> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
