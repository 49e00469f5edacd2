/*
 * Declares the ability keyed by the CardUsing condition and the DeckTopView type. Both are
 * compile-time constants, and the class passes itself to its base as a template argument, so
 * shared base code can read them without an instance.
 */
#pragma once
// The player is shown up to three cards from the top of the deck.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingDeckTopViewCardAbility final : public CardAbilityActionBaseOf<UsingDeckTopViewCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::DeckTopView;
    // Zero is the lower bound, so a view of no cards still lies within the range 0 to 3.
    static constexpr int k_minViewCount = 0;
    static constexpr int k_maxViewCount = 3;

    explicit UsingDeckTopViewCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
