#pragma once
// The whole hand goes to the discard pile without counting as discards.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingDiscardAllCardAbility final : public CardAbilityActionBaseOf<UsingDiscardAllCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::DiscardAll;
    static constexpr float k_executeDelay = 1.0f;
    // The hand's size at the latest discard-all of the battle.
    int LatestDiscardCount = 0;

    explicit UsingDiscardAllCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
