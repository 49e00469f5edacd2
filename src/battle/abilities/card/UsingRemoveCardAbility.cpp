/*
 * Marks the used card as excluded, then moves it through CardToExcludeAction, or straight into the
 * exclude list when the context has no such action.
 */
#include "battle/abilities/card/UsingRemoveCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"

namespace Zelt::App::Battle::CardAbility {

Engine::Task<> UsingRemoveCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                Engine::CancellationToken, BattleCardPtr battleCardData,
                                                                CardAbilityRecordPtr, int,
                                                                std::shared_ptr<CardAbilityReactionData>) {
    if (!battleCardData) co_return;
    // Set before the move, so the flag is already up while ExecuteAsync runs.
    battleCardData->IsFixedExclude = true;
    if (auto* exclude = context.GetAction<CardToExcludeAction>()) {
        auto move = exclude->ExecuteAsync(battleCardData);
        co_await move;
    } else if (!context.Exclude().Contains(*battleCardData)) {
        // The Contains check above keeps the card from being listed twice.
        context.Exclude().Add(battleCardData);
    }
}

}  // namespace Zelt::App::Battle::CardAbility
