#pragma once
// Random hand cards are discarded, each after its own discard abilities.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingRandomDiscardAbility final : public CardAbilityActionBaseOf<UsingRandomDiscardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::RandomDiscard;
    // One random hand card other than the used one; false when there is none.
    static Engine::Task<bool> TryRandomHandDiscard(BattleActionContext& context, BattleCardPtr battleCardData);

    explicit UsingRandomDiscardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
