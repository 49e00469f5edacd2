/*
 * Ties clearing to Condition::CardUsing and Type::Clear; the work is done in the one task
 * override, and the class adds no state of its own.
 */
#pragma once
// Every debuff of the partner is removed.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingClearCardAbility final : public CardAbilityActionBaseOf<UsingClearCardAbility> {
public:
    // Condition and type form the pair this class is filed under; sibling abilities share
    // CardUsing and differ only by type.
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Clear;

    explicit UsingClearCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
