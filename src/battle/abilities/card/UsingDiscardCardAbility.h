/*
 * Ties the CardUsing condition and the Discard type to one task-returning override. The amount is
 * not a field here, so the object itself holds no count between runs.
 */
#pragma once
// The player discards EffectValue hand cards, one choice at a time.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingDiscardCardAbility final : public CardAbilityActionBaseOf<UsingDiscardCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Discard;

    explicit UsingDiscardCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    // The task can suspend while a choice is pending; context comes by reference and has to
    // outlive it.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
