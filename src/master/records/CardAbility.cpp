/*
 * Interprets the text fields of a card ability and answers questions about its kind, target,
 * condition and life. Depending on the ability type, an effect value is read as a number, as the
 * ID of a Buff row or as the name of a buff type. The buff getters therefore check the type first
 * and then go through the Buff table, which has to be available by then.
 */
#include "master/records/CardAbility.h"

#include "engine/runtime/Log.h"
#include "engine/text/NumberParse.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

namespace {

using TypeE = CardAbility::CardAbilityType;
using TargetE = CardAbility::CardAbilityTarget;
using ConditionE = CardAbility::CardAbilityCondition;
using SecondaryE = CardAbility::CardAbilitySecondaryCondition;
using LifeE = CardAbility::CardAbilityLife;

// Absent text is logged like malformed text. Both give 0, so a caller cannot tell them from a
// stored "0" except by the log.
float ParseFloatOrLog(const MstString& text) {
    float value = 0;
    if (!text.HasValue() || !Engine::TryParseFloat(text.View(), value, Engine::NumberStyles::Float)) {
        Engine::Log::Error("次のパースに失敗しました=" + text.Str());
        return 0;
    }
    return value;
}

// Widening a float to double is exact, so the checked conversion sees the same value. A float can
// exceed the int32 range, as 3e9 does.
std::int32_t ToInt(float value) { return Engine::ToInt32Checked(static_cast<double>(value)); }

std::shared_ptr<const Buff> FindBuff(const MstString& id) {
    std::shared_ptr<const Buff> buff;
    MstMemoryManager::Buff()->TryFindByID(id, buff);
    return buff;
}

}  // namespace

float CardAbility::EffectValueFloat() const { return ParseFloatOrLog(EffectValue()); }
// Read as a float first, so a text such as "2.5" reaches the integer conversion instead of failing
// to parse.
std::int32_t CardAbility::EffectValueInt() const { return ToInt(EffectValueFloat()); }
float CardAbility::EffectValue2Float() const { return ParseFloatOrLog(EffectValue2()); }
std::int32_t CardAbility::EffectValue2Int() const { return ToInt(EffectValue2Float()); }

// Unlike the effect values, this is parsed directly as an integer, and absent or malformed text
// gives 0 without a log entry.
std::int32_t CardAbility::LifeValueInt() const {
    std::int32_t value = 0;
    if (!LifeValue().HasValue() || !Engine::TryParseInt32(LifeValue().View(), value)) return 0;
    return value;
}

bool CardAbility::IsBuffDebuffAbility() const {
    switch (AbilityType()) {
        case TypeE::BuffDebuff:
        case TypeE::CopyBuffDebuff:
        case TypeE::ProgressValueBuffDebuff:
        case TypeE::EnhanceBuffDebuff:
        case TypeE::MagnificationBuffDebuff:
        case TypeE::BuffDebuffDamage:
            return true;
        default:
            return false;
    }
}

// Takes two steps: EffectValue is the ID of a Buff row, and the count is that row's own
// EffectValue. If the row holds "3", the result is 3; a missing row or a text that is no integer
// gives 0.
std::int32_t CardAbility::EffectValueBuffCount() const {
    if (!IsBuffDebuffAbility()) return 0;
    auto buff = FindBuff(EffectValue());
    return buff ? buff->ParseEffectValue<std::int32_t>(0) : 0;
}

// Uses the second value in both steps: the row named by this ability's EffectValue2, then that
// row's EffectValue2.
std::int32_t CardAbility::EffectValue2BuffCount() const {
    if (!IsBuffDebuffAbility()) return 0;
    auto buff = FindBuff(EffectValue2());
    return buff ? buff->ParseEffectValue2<std::int32_t>(0) : 0;
}

MstString CardAbility::TryGetBuffID() const { return IsBuffDebuffAbility() ? EffectValue() : MstString(""); }

Buff::BuffType CardAbility::TryGetBuffType() const {
    // For this ability type EffectValue holds the buff type itself, not a row ID, so the Buff
    // table is not consulted. Text that does not convert gives AttackUp, whereas a failed row
    // lookup below gives InValid.
    if (AbilityType() == TypeE::BuffDebuffDamage) return ParseEffectValue(Buff::BuffType::AttackUp);
    const auto& buff = MstMemoryManager::Buff()->FindByID(TryGetBuffID());
    return buff ? buff->Type() : Buff::BuffType::InValid;
}

// An ability aimed elsewhere still counts when its secondary condition depends on an enemy's next
// attack.
bool CardAbility::IsSelectTargetAbility() const {
    TargetE t = Target();
    return t == TargetE::SelectedEnemy || t == TargetE::RandomEnemy || t == TargetE::AllEnemy ||
           IsEnemySelectSecondaryCondition();
}

bool CardAbility::IsEnemySelectSecondaryCondition() const {
    return SecondaryCondition() == SecondaryE::EnemyNextAttack;
}

// Narrower than IsSelectTargetAbility: SelectedEnemy does not count here.
bool CardAbility::IsAllFocusAbility() const {
    return Target() == TargetE::RandomEnemy || Target() == TargetE::AllEnemy;
}

// RandomEnemy is left out, so random-target damage answers false.
bool CardAbility::IsDamageCalculableAbility() const {
    return AbilityType() == TypeE::Damage &&
           (Target() == TargetE::SelectedEnemy || Target() == TargetE::AllEnemy);
}

bool CardAbility::IsPenetrationDamageAbility() const {
    return EffectValue2AttackOption() == AttackOption::Penetration;
}

// Only abilities with the CardUsing condition can qualify. Five types then do so whatever their
// target, while SetCost also needs SelectedHand.
bool CardAbility::IsCardUseEffectBeforeAbility() const {
    if (Condition() != ConditionE::CardUsing) return false;
    switch (AbilityType()) {
        case TypeE::Discard:
        case TypeE::RandomDiscard:
        case TypeE::MoveDeckTop:
        case TypeE::DiscardAll:
        case TypeE::SelectExclude:
            return true;
        case TypeE::SetCost:
            return Target() == TargetE::SelectedHand;
        default:
            return false;
    }
}

bool CardAbility::IsCardUsingExcludeAbility() const {
    return AbilityType() == TypeE::Exclude && Condition() == ConditionE::CardUsing;
}

bool CardAbility::IsTurnCountLifeAbility() const {
    return Life() == LifeE::TurnCount || Life() == LifeE::EnemyTurnCount;
}

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

// Entry i of the result belongs to masterIDs[i]. Repeated IDs give repeated entries, and a null
// lookup result is kept rather than skipped, so the positions stay aligned.
std::vector<CardAbilityTable::Ptr> CardAbilityTable::FindAbilitiesByID(
    std::span<const std::string> masterIDs) const {
    std::vector<Ptr> abilities;
    abilities.reserve(masterIDs.size());
    for (const std::string& id : masterIDs) abilities.push_back(FindByID(MstString::Borrow(id)));
    return abilities;
}

}  // namespace Zelt::App::Mst::Tables
