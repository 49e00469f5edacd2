/*
 * Pairs the CardUsing condition with the MagnificationBuffDebuff type and declares the one task
 * that carries out the effect. No multiplier or buff type is stored as a member, so one object
 * keeps nothing of its own from one record to the next.
 */
#pragma once
// The partner's effect of one buff type is multiplied (single precision, truncated).

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingMagnificationBuffDebuffCardAbility final : public CardAbilityActionBaseOf<UsingMagnificationBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::MagnificationBuffDebuff;

    explicit UsingMagnificationBuffDebuffCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    // A suspended task still refers to context, so the battle context must outlive it.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
