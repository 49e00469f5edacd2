/*
 * Declares the card ability that pairs the CardUsing condition with type Search.
 */
#pragma once
// The player picks deck cards; they go to the hand.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// The base takes this class as its own template argument; a class copied from here must name
// itself there.
class UsingSearchCardAbility final : public CardAbilityActionBaseOf<UsingSearchCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Search;

    explicit UsingSearchCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    // A task, because the player's choice takes time; callers have to await it.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
