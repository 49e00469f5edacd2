/*
 * Declares the ability that runs under the CardUsing condition with type Exclude and acts on the
 * very card being used.
 */
#pragma once
// The exclude-on-use record: the used card goes to the exclusion pile instead of the discard pile.

#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/flow/CardAbilityInterfaces.h"

namespace Zelt::App::Battle::CardAbility {

// IRemoveOnUseCardAbility lets other code recognise this ability through the interface, without
// naming the class.
class UsingRemoveCardAbility final : public CardAbilityActionBaseOf<UsingRemoveCardAbility>, public IRemoveOnUseCardAbility {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Exclude;

    explicit UsingRemoveCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    // The context is held by reference across the move, so it must outlive the returned task.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
