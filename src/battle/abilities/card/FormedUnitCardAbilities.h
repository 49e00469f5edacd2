/*
 * Declares five abilities that share Condition::FormedUnit and differ in their Type, so the two
 * constants in each class together tell them apart. Each passes itself to its base as a template
 * argument and hands the container on through its constructor. The buff, energy, draw and
 * card-making classes build on a base for their kind of effect, while damage suppression sits
 * directly on the general action base. Each class overrides the same coroutine, whose signature
 * comes from one macro.
 */
#pragma once
// A unit's combination records: run once with no card when the unit forms, most of them again every
// player turn until the unit disbands or the battle ends.

#include "battle/abilities/card/ResourceAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// Has no trailing semicolon, so each use supplies it. The override keyword makes the build fail if
// this signature drifts from the base. Implementations must check battleCardData before using it,
// as these runs pass no card.
#define ZELT_UNIT_ABILITY_RUN                                                                                    \
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,          \
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,      \
                                            int executeCount,                                                    \
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override

class FormedUnitBuffDebuffCardAbility final : public BuffDebuffCardAbilityBase<FormedUnitBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::FormedUnit;
    static constexpr Type k_abilityType = Type::BuffDebuff;
    explicit FormedUnitBuffDebuffCardAbility(CardAbilityContainer& container) : BuffDebuffCardAbilityBase(container) {}
    ZELT_UNIT_ABILITY_RUN;
};

class FormedUnitAddEnergyCardAbility final : public AddEnergyCardAbilityBase<FormedUnitAddEnergyCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::FormedUnit;
    static constexpr Type k_abilityType = Type::AddEnergy;
    explicit FormedUnitAddEnergyCardAbility(CardAbilityContainer& container) : AddEnergyCardAbilityBase(container) {}
    ZELT_UNIT_ABILITY_RUN;
};

class FormedUnitDrawCardAbility final : public DrawCardAbilityBase<FormedUnitDrawCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::FormedUnit;
    static constexpr Type k_abilityType = Type::Draw;
    explicit FormedUnitDrawCardAbility(CardAbilityContainer& container) : DrawCardAbilityBase(container) {}
    ZELT_UNIT_ABILITY_RUN;
};

class FormedUnitCardMakeCardAbility final : public CardMakeAbilityBase<FormedUnitCardMakeCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::FormedUnit;
    static constexpr Type k_abilityType = Type::CardMake;
    explicit FormedUnitCardMakeCardAbility(CardAbilityContainer& container) : CardMakeAbilityBase(container) {}
    ZELT_UNIT_ABILITY_RUN;
};

// No base specific to this effect stands between the class and CardAbilityActionBaseOf, so its
// whole behaviour has to come from its own override.
class FormedUnitSuppressDamageCardAbility final : public CardAbilityActionBaseOf<FormedUnitSuppressDamageCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::FormedUnit;
    static constexpr Type k_abilityType = Type::SuppressDamage;
    explicit FormedUnitSuppressDamageCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    ZELT_UNIT_ABILITY_RUN;
};

}  // namespace Zelt::App::Battle::CardAbility
