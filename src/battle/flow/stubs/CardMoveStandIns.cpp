/*
 * Carries out card moves directly on the context's piles, without waiting. Each move first checks
 * the card and its place, so a null card or a repeated request changes nothing.
 */
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/stubs/CardToAssignmentAction.h"
#include "battle/flow/stubs/CardToCemeteryAction.h"

namespace Zelt::App::Battle {

Engine::Task<bool> CardToCemeteryAction::ExecuteAsync(std::shared_ptr<BattleCardData> card) {
    if (!card || m_context.Cemetery().Contains(*card)) co_return false;
    // Only adds: the card is not taken out of the pile it came from, which is left to the caller.
    m_context.Cemetery().Add(std::move(card));
    co_return true;
}

Engine::Task<bool> CardToAssignmentAction::ExecuteAsync(std::shared_ptr<BattleCardData> card) {
    if (!card || m_context.Assignment().Contains(*card)) co_return false;
    m_context.Assignment().Add(std::move(card));
    co_return true;
}

}  // namespace Zelt::App::Battle

#include "battle/flow/stubs/CardChoiceLayers.h"

namespace Zelt::App::Battle {

void CardDestroyAction::DestroyToHand(const std::shared_ptr<BattleCardData>& card) {
    if (card && m_context.Hand().Contains(*card)) m_context.Hand().Remove(card);
}

}  // namespace Zelt::App::Battle

#include "battle/flow/stubs/CardDiscardAction.h"

namespace Zelt::App::Battle {

Engine::Task<> CardDiscardAction::ExecuteAsync(DiscardType discardType, BattleCardPtr card) {
    if (!card || !m_context.Hand().Contains(*card)) co_return;
    m_context.Hand().Remove(card);
    m_context.Cemetery().Add(card);
    // A turn-end discard keeps the card from the last ability discard.
    if (discardType == DiscardType::CardAbility) m_latestDumpCard = card;
    // Published last, so subscribers see the hand and discard pile already updated.
    m_onDiscard.OnNext(discardType);
}

}  // namespace Zelt::App::Battle
