/*
 * Declares the ability chosen by the CardUsing condition and the DrawLock type. The class adds no
 * field for the lock, so the lock's state does not live in this object.
 */
#pragma once
// No card is drawn until the next player turn starts.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingDrawLockCardAbility final : public CardAbilityActionBaseOf<UsingDrawLockCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::DrawLock;

    explicit UsingDrawLockCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    // The card, record and reaction data arrive as pointers by value, while context is a plain
    // reference that must stay valid until the task ends.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
