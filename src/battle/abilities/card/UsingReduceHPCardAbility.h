/*
 * Declares the CardUsing ability of type ReduceHP, sharing its base template with the variant
 * whose loss grows. The override serves a used card, and the static function registers the loss
 * repeated each turn.
 */
#pragma once
// The partner loses HP at once, or at every player turn start from an assignment card.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingReduceHPCardAbility final : public ReduceHPCardAbilityBase<UsingReduceHPCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::ReduceHP;
    // Takes a single amount and no step, unlike the progressive variant, and needs neither an
    // ability object nor a record.
    static void RegisterEveryPlayerTurnReduce(BattleActionContext& context, int reduceValue);

    explicit UsingReduceHPCardAbility(CardAbilityContainer& container) : ReduceHPCardAbilityBase(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
