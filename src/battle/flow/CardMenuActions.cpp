/*
 * Shows a pile by publishing a rented completion handle and waiting until that handle is finished,
 * and builds the deck search on that wait. SearchAsync opens a window in which Pick accepts cards,
 * straight from a caller or through PickOwned. A pick normally arrives while the list is shown; if
 * none has come when the wait ends, the chooser gets its turn before the window closes.
 */
#include "battle/flow/CardMenuActions.h"

#include <algorithm>
#include <string>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Battle {

Engine::Task<> CardMenuActionBase::ShowAsync() {
    ZELT_LOG_INFO("<color=green>カード一覧を表示</color>");
    Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
    m_onShow.OnNext(&handler);
    co_await handler.Wait(m_context->DestroyCancelToken);
}

std::vector<BattleCardPtr> CardDeckSearchMenuAction::Candidates() const {
    std::vector<BattleCardPtr> cards;
    for (const auto& card : m_context->Deck())
        if (card) cards.push_back(card);
    return cards;
}

bool CardDeckSearchMenuAction::Pick(std::vector<BattleCardPtr> cards, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!m_searching) return refuse("no deck search is open");
    // Tracked apart from m_picked because an empty pick is valid too: it uses up the search and
    // keeps the chooser from being asked.
    if (m_pickMade) return refuse("the search has its pick already");
    if (static_cast<int>(cards.size()) > m_searchCount)
        return refuse("the search takes at most " + std::to_string(m_searchCount) + " cards");
    const auto& deck = m_context->Deck();
    // Every card is checked before m_picked changes, so a refusal leaves no partial pick.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i] || std::find(deck.begin(), deck.end(), cards[i]) == deck.end())
            return refuse("a picked card is not in the deck");
        if (std::find(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(i), cards[i]) !=
            cards.begin() + static_cast<std::ptrdiff_t>(i))
            return refuse("a card is picked twice");
    }
    m_picked = std::move(cards);
    m_pickMade = true;
    return true;
}

bool CardDeckSearchMenuAction::PickOwned(const std::vector<std::shared_ptr<Save::Parameter::CardData>>& owned) {
    // In the order of the submit.
    std::vector<BattleCardPtr> cards;
    for (const auto& data : owned) {
        for (const auto& card : m_context->Deck()) {
            if (!card || !data || card->CardData() != data) continue;
            // A deck card already taken does not end the scan. Owned data listed twice therefore
            // picks two deck cards that share it, if the deck has them; data without a match adds
            // nothing.
            if (std::find(cards.begin(), cards.end(), card) == cards.end()) {
                cards.push_back(card);
                break;
            }
        }
    }
    return Pick(std::move(cards));
}

Engine::Task<> CardDeckSearchMenuAction::SearchAsync(int count) {
    m_searchCount = count;
    m_searching = true;
    m_pickMade = false;
    m_picked.clear();
    auto show = ShowAsync();
    co_await show;
    if (!m_pickMade && m_chooser) m_chooser(*this);
    m_searching = false;
}

}  // namespace Zelt::App::Battle
