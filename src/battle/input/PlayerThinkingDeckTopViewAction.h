#pragma once
// The deck-top view: holds the input while the next cards of the deck are on show, and hands them to
// the deck-top display. It chooses nothing and changes no pile; submit, cancel or the display's close
// button ends the showing.

#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/input/PlayerThinkingActionBase.h"
#include "battle/input/UIInputMessage.h"

namespace Zelt::App::Battle {

class PlayerThinkingDeckTopViewAction final : public PlayerThinkingActionBase<PlayerThinkingDeckTopViewAction> {
public:
    PlayerThinkingDeckTopViewAction(BattleActionContext& context, Battle::BattleInputData& battleInputData);
    ~PlayerThinkingDeckTopViewAction() override;

    // One showing, until the player closes it; always Completed.
    Engine::Task<InputResultStatus> ExecuteAsync(int viewCount);
    // The cards on show, the top card of the deck first.
    const std::vector<BattleCardPtr>& ViewCards() const { return m_viewCardDataList; }
    // Fires once the list has been filled; the display reads ViewCards then.
    Engine::Observable<Engine::Unit> OnCardSetAsObservable() const { return m_onCardSet.AsObservable(); }
    // The top viewCount deck cards, the top card first; never more than the deck holds.
    void SetViewCard(int viewCount);
    Engine::Task<InputResultStatus> OnTriggerExit();

private:
    std::vector<BattleCardPtr> m_viewCardDataList;
    Engine::Subject<Engine::Unit> m_onCardSet;
};

}  // namespace Zelt::App::Battle
