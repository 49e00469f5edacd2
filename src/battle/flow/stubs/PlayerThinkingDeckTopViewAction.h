#pragma once
// Stand-in until the battle input lands: the deck-top view. It fills the list, announces it and
// closes at once, as if the player closed the view straight away.

#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/input/InputResultStatus.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class PlayerThinkingDeckTopViewAction final : public IAction<BattleActionContext> {
public:
    explicit PlayerThinkingDeckTopViewAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<InputResultStatus> ExecuteAsync(int viewCount);
    const std::vector<BattleCardPtr>& ViewCards() const { return m_viewCardDataList; }
    Engine::Observable<Engine::Unit> OnCardSetAsObservable() const { return m_onCardSet.AsObservable(); }
    // The top viewCount deck cards, the top card first.
    void SetViewCard(int viewCount);
    InputResultStatus OnTriggerExit();

private:
    BattleActionContext* m_context;
    std::vector<BattleCardPtr> m_viewCardDataList;
    Engine::Subject<Engine::Unit> m_onCardSet;
};

}  // namespace Zelt::App::Battle
