#include "battle/abilities/card/UsingRemoveCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/HUDChangeAction.h"

namespace Zelt::App::Battle::CardAbility {

Engine::Task<> UsingRemoveCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                Engine::CancellationToken, BattleCardPtr battleCardData,
                                                                CardAbilityRecordPtr, int,
                                                                std::shared_ptr<CardAbilityReactionData>) {
    if (!battleCardData) co_return;
    // The exclusion move itself (with its view hand-off) belongs to the exclusion action; until that
    // has its move, the pile, the mark and the count are set here.
    if (!context.Exclude().Contains(*battleCardData)) context.Exclude().Add(battleCardData);
    battleCardData->IsFixedExclude = true;
    if (auto* exclude = context.GetAction<CardToExcludeAction>()) exclude->AddExcludeCount();
}

}  // namespace Zelt::App::Battle::CardAbility
