#pragma once
// A chosen hand card, or the next card used, goes on top of the deck.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingMoveDeckTopCardAbility final : public CardAbilityActionBaseOf<UsingMoveDeckTopCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::MoveDeckTop;
    static Engine::Task<> OnMoveSelectedHand(BattleActionContext& context);
    // The next card whose ability pass starts goes on top of the deck (once).
    static void RegisterNextUsingCard(BattleActionContext& context);

    explicit UsingMoveDeckTopCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
