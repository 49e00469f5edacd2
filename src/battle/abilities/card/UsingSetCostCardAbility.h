/*
 * Declares the ability that runs on CardUsing with type SetCost, together with the static helper
 * that changes one card.
 */
#pragma once
// Hand cards get a priority cost for a while.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingSetCostCardAbility final : public CardAbilityActionBaseOf<UsingSetCostCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::SetCost;
    // Static and public, so another ability can apply the same cost and lifetime rules without an
    // instance of this class. The record supplies the Life; targetCost is passed separately and
    // need not come from it.
    static void ChangeCost(BattleActionContext& context, const CardAbilityRecordPtr& cardAbility,
                           const BattleCardPtr& battleCard, int targetCost);

    explicit UsingSetCostCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
