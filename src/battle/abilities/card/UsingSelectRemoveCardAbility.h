/*
 * Declares the card ability that pairs the CardUsing condition with type SelectExclude.
 */
#pragma once
// The player picks hand cards one at a time; each is excluded.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// Unlike UsingRemoveCardAbility, it does not implement IRemoveOnUseCardAbility, since the cards it
// excludes are picked ones and not the used card.
class UsingSelectRemoveCardAbility final : public CardAbilityActionBaseOf<UsingSelectRemoveCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::SelectExclude;

    explicit UsingSelectRemoveCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    // Picks are asynchronous, so the context reference must stay valid until the task ends.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
