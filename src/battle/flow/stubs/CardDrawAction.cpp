/*
 * Moves cards from the end of the deck to the hand and remembers the latest card per guid for the
 * category check. The multi-draw repeats the single draw through the context's registered action.
 */
#include "battle/flow/stubs/CardDrawAction.h"

#include "battle/flow/BattleActionContext.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

Engine::Task<> CardDrawAction::DrawTask(std::string guid, DrawType /*drawType*/, Engine::CancellationToken /*ct*/) {
    auto& deck = m_context.Deck();
    // A refused draw leaves the guid's entry alone, so a card drawn earlier under that guid still
    // matches.
    if (deck.Count() == 0 || m_context.Hand().Count() >= 10) co_return;
    // The top is the last index: a deck of 5 gives up index 4.
    BattleCardPtr card = deck[deck.Count() - 1];
    deck.RemoveAt(deck.Count() - 1);
    m_context.Hand().Add(card);
    m_latestDrawCards[guid] = std::move(card);
}

bool CardDrawAction::MatchDrawCardCategory(const std::string& guid, Mst::Class::Card::CardCategory category) const {
    auto found = m_latestDrawCards.find(guid);
    return found != m_latestDrawCards.end() && found->second && found->second->MstCard() &&
           found->second->MstCard()->Category() == category;
}

Engine::Task<> CardDrawMultiAction::DrawTask(int drawCount, float delaySec, std::string guid,
                                             CardDrawAction::DrawType drawType, Engine::CancellationToken ct) {
    auto* draw = m_context.GetAction<CardDrawAction>();
    for (int i = 0; i < drawCount && draw && !ct.IsCancellationRequested(); ++i) {
        auto one = draw->DrawTask(guid, drawType, ct);
        co_await one;
        auto wait = Engine::Delay(delaySec, ct);
        // The pause follows the last draw too, so 3 draws wait 3 times.
        co_await wait;
    }
}

}  // namespace Zelt::App::Battle
