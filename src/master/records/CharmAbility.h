/*
 * Describes a charm effect through four enum columns, for type, timing, condition and target, each
 * followed by a text column holding its parameter. Callers check the enum, then read the text
 * through a Parse template, a clamped reader or, for targets, as a list of IDs. Buff lookups go
 * through the buff table and random targets through a generator the caller supplies, so the record
 * keeps no random state. The sequences at the top supply both the enums and their registered
 * names.
 */
#pragma once
// Charm abilities: what a charm does, when, under which condition and on what.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "master/db/MasterTable.h"
#include "master/db/StringToStructConverter.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Buff.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// Only the first member has an explicit number, so add new ones at the end. It is spelled Invalid
// in this header, while Buff::BuffType, returned by TryGetBuffType(), uses InValid.
#define ZELT_MST_SEQ_CharmAbilityType                                                             \
    (Invalid, -1)(CardEnhanceCount)(BuffDebuff)(Heal)(MaxHP)(Damage)(AttackUp)(DefenseUp)         \
    (AddEnergy)(CardMake)(Draw)(AddMoney)(AttackMagnification)(DuringConditionBuffDebuff)         \
    (Discount)(RestHealLock)(RestCardEnhanceLock)(HideEnemyAction)(AddToDeck)                     \
    (OverwriteBattleRewardCard)(HPDown)(InheritEnergy)(SuppressDamage)(DisableSabotageCardLock)   \
    (SetCost)(EnhanceBuffDebuff)(ProtectionLimit)(HPMagnification)(IgnoreCharmLost)
#define ZELT_MST_SEQ_CharmAbilityTiming                                                          \
    (Invalid, -1)(Passive)(BattleTurn)(BattleTurnStep)(EnemyDead)(TurnAttack)(TurnSpell)         \
    (BattleCardDiscard)(BattleEnd)(TurnAttackNextTurn)(TurnSpellNextTurn)(UsingAttackStep)       \
    (TurnBattleCardDiscard)(BattleTurnEnd)(RestHeal)(RestArrived)(ShopArrived)(UsingCardStep)    \
    (ReduceHP)(TreasureArrived)(DeckShuffleStep)(PlayerDamage)(BattleTurnEndStep)                \
    (UsingAssignmentStep)(UsingPersonality)
#define ZELT_MST_SEQ_CharmAbilityCondition                                                         \
    (Invalid, -1)(HPPercentGreaterThanOrEqual)(HPPercentLessThanOrEqual)(CardCostGreaterThanOrEqual) \
    (CardCostLessThanOrEqual)(BossOrEliteBattle)(BossBattle)(HandZero)(DamageLessThanOrEqual)      \
    (ProtectionZero)(EliteBattle)(DamageGreaterThanOrEqual)
#define ZELT_MST_SEQ_CharmAbilityTarget                                                          \
    (Invalid, -1)(Player)(Card)(PersonalityCard)(CardCategory)(AllCard)(RandomEnemy)(AllEnemy)   \
    (CardCost)(EliteEnemy)(RandomHand)(BuffDebuff)

class CharmAbility {
public:
    // CharmAbilityTypeReaction uses AbilityType and AbilityTarget as its lookup key, so changes to
    // these two enums reach that table as well.
    ZELT_MST_NESTED_ENUM(AbilityType, ZELT_MST_SEQ_CharmAbilityType);
    ZELT_MST_NESTED_ENUM(AbilityTiming, ZELT_MST_SEQ_CharmAbilityTiming);
    ZELT_MST_NESTED_ENUM(AbilityCondition, ZELT_MST_SEQ_CharmAbilityCondition);
    ZELT_MST_NESTED_ENUM(AbilityTarget, ZELT_MST_SEQ_CharmAbilityTarget);

// Type, Timing, Condition and Target are each followed by their own value text. Keep such a pair
// together when adding a column, as the text cannot be read without its enum.
#define ZELT_MST_FIELDS_CharmAbility(F)   \
    F(MstString, ID)                      \
    F(AbilityType, Type)                  \
    F(MstString, TypeValue)               \
    F(AbilityTiming, Timing)              \
    F(MstString, TimingValue)             \
    F(AbilityCondition, Condition)        \
    F(MstString, ConditionValue)          \
    F(AbilityTarget, Target)              \
    F(MstString, TargetValue)             \
    F(MstString, CommentaryGlossaryID)

    ZELT_MST_RECORD(CharmAbility, ZELT_MST_FIELDS_CharmAbility)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }

    // T depends on Type(): a heal or energy amount is read as an integer, while TryGetBuff() takes
    // the same text as a buff ID. Unlike the clamped readers below, this returns the number as
    // written, negative ones included.
    template <class T>
    T ParseTypeValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(TypeValue(), defaultValue);
    }
    // Gives the raw number. ParseProcessTurn(), ParseProcessStep() and ParseProcessCount() read
    // this same text with different lower limits, so choose the reader that suits Timing().
    template <class T>
    T ParseTimingValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(TimingValue(), defaultValue);
    }
    template <class T>
    T ParseConditionValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(ConditionValue(), defaultValue);
    }
    // Reads the whole text as one value. When it lists several IDs, use GetTargetIDs() instead.
    template <class T>
    T ParseTargetValue(T defaultValue) const {
        return StringToStructConverter::Parse<T>(TargetValue(), defaultValue);
    }

    // Clamped readings; a text that does not convert counts as 0 before the clamp.
    std::int32_t ParseHealValue() const;     // at least 1
    std::int32_t ParseEnergy() const;        // at least 0
    // Turns a turn number counted from 1 into one counted from 0.
    std::int32_t ParseProcessTurn() const;   // the number minus 1, at least 0
    // Never 0, so it can be used as a divisor or an interval without a further check;
    // ParseProcessCount() gives no such guarantee.
    std::int32_t ParseProcessStep() const;   // at least 1
    std::int32_t ParseProcessCount() const;  // at least 0

    // Returns a reference that is valid only while this record lives. GetRandomTargetID() draws
    // from the same list, so an ID listed twice is twice as likely to be drawn.
    const std::vector<std::string>& GetTargetIDs() const { return m_targetIDs.Get(TargetValue()); }
    // One target ID drawn uniformly from the caller's stream; none for an empty list.
    std::optional<std::string> GetRandomTargetID(Engine::IGameRandom& random) const;

    // Uses TypeValue as a buff ID without looking at Type(), so call it for abilities that refer
    // to a buff. Test the result before using the pointer.
    bool TryGetBuff(std::shared_ptr<const Buff>& buff) const;
    // The buff type the ability concerns; InValid when none.
    Buff::BuffType TryGetBuffType() const;

    const std::vector<std::string>& GetCommentaryGlossaryIDs() const {
        return m_commentaryIDs.Get(CommentaryGlossaryID());
    }

private:
    // Each list column has its own cache, since the two are split from different texts and must
    // not replace each other.
    Detail::CachedList m_targetIDs;
    Detail::CachedList m_commentaryIDs;
};

// Every nested enum needs a line in this group and one in the next.
ZELT_ENUM_NAMES(CharmAbility::AbilityType, ZELT_MST_SEQ_CharmAbilityType);
ZELT_ENUM_NAMES(CharmAbility::AbilityTiming, ZELT_MST_SEQ_CharmAbilityTiming);
ZELT_ENUM_NAMES(CharmAbility::AbilityCondition, ZELT_MST_SEQ_CharmAbilityCondition);
ZELT_ENUM_NAMES(CharmAbility::AbilityTarget, ZELT_MST_SEQ_CharmAbilityTarget);
// Hand-written text that has to be changed together with the enum's name.
ZELT_MST_ENUM_TYPE_NAME(CharmAbility::AbilityType, "CharmAbility.AbilityType");
ZELT_MST_ENUM_TYPE_NAME(CharmAbility::AbilityTiming, "CharmAbility.AbilityTiming");
ZELT_MST_ENUM_TYPE_NAME(CharmAbility::AbilityCondition, "CharmAbility.AbilityCondition");
ZELT_MST_ENUM_TYPE_NAME(CharmAbility::AbilityTarget, "CharmAbility.AbilityTarget");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

// Charm::AbilityIDs() gives IDs to look up here.
class CharmAbilityTable final : public MasterTable<CharmAbilityTable, Class::CharmAbility> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
