/*
 * Declares the CardUsing ability of type ProgressReduceHP on top of a base for HP loss. The
 * override is the entry point for a used card, and the static function is the registration step
 * for the repeated loss.
 */
#pragma once
// From an assignment card: the partner loses HP at every player turn start, more each time.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingProgressReduceHPCardAbility final : public ReduceHPCardAbilityBase<UsingProgressReduceHPCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::ProgressReduceHP;
    // Works without an ability object or a record: the starting loss and the step come in as plain
    // integers, so the caller has to read both beforehand.
    static void RegisterEveryPlayerTurnReduce(BattleActionContext& context, int reduceValueBase, int progressValue);

    explicit UsingProgressReduceHPCardAbility(CardAbilityContainer& container) : ReduceHPCardAbilityBase(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
