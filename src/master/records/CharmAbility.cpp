/*
 * Turns a charm ability's text parameters into bounded numbers, a random target or the buff
 * concerned.
 */
#include "master/records/CharmAbility.h"

#include <algorithm>

#include "engine/runtime/Random.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

// Zero, negative and unreadable texts all become 1, so a heal has an effect of at least one point.
std::int32_t CharmAbility::ParseHealValue() const { return std::max(ParseTypeValue<std::int32_t>(0), 1); }
std::int32_t CharmAbility::ParseEnergy() const { return std::max(ParseTypeValue<std::int32_t>(0), 0); }

std::int32_t CharmAbility::ParseProcessTurn() const {
    // Widened so that the smallest int cannot wrap when one is taken off.
    std::int64_t turn = static_cast<std::int64_t>(ParseTimingValue<std::int32_t>(0)) - 1;
    // "3" gives 2, while "1", "0" and unreadable text give 0. The result fits 32 bits again
    // because the subtraction only lowers it.
    return static_cast<std::int32_t>(std::max<std::int64_t>(turn, 0));
}

std::int32_t CharmAbility::ParseProcessStep() const { return std::max(ParseTimingValue<std::int32_t>(0), 1); }
std::int32_t CharmAbility::ParseProcessCount() const { return std::max(ParseTimingValue<std::int32_t>(0), 0); }

std::optional<std::string> CharmAbility::GetRandomTargetID(Engine::IGameRandom& random) const {
    const auto& ids = GetTargetIDs();
    int index = random.Range(0, static_cast<int>(ids.size()));
    // Guards the access when the list is empty, where no index is valid whatever Range() returns.
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) return std::nullopt;
    return ids[static_cast<std::size_t>(index)];
}

bool CharmAbility::TryGetBuff(std::shared_ptr<const Buff>& buff) const {
    return MstMemoryManager::Buff()->TryFindByID(TypeValue(), buff);
}

Buff::BuffType CharmAbility::TryGetBuffType() const {
    // For these two types TypeValue is a buff ID, so the type comes from the buff's record; an
    // unknown ID gives InValid.
    if (Type() == AbilityType::BuffDebuff || Type() == AbilityType::DuringConditionBuffDebuff) {
        std::shared_ptr<const Buff> buff;
        return TryGetBuff(buff) ? buff->Type() : Buff::BuffType::InValid;
    }
    // Here TargetValue names the buff type itself and no record is read. Text that does not
    // convert gives AttackUp, not InValid.
    if (Type() == AbilityType::EnhanceBuffDebuff && Target() == AbilityTarget::BuffDebuff) {
        return ParseTargetValue(Buff::BuffType::AttackUp);
    }
    return Buff::BuffType::InValid;
}

}  // namespace Zelt::App::Mst::Class
