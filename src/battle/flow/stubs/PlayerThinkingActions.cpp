#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/stubs/PlayerThinkingDeckTopViewAction.h"

namespace Zelt::App::Battle {

Engine::Task<InputResultStatus> PlayerThinkingDeckTopViewAction::ExecuteAsync(int viewCount) {
    SetViewCard(viewCount);
    co_return OnTriggerExit();
}

void PlayerThinkingDeckTopViewAction::SetViewCard(int viewCount) {
    const auto& deck = m_context->Deck();
    const int n = deck.Count();
    for (int i = std::max(0, n - viewCount); i < n && viewCount > 0; ++i) m_viewCardDataList.push_back(deck[i]);
    std::reverse(m_viewCardDataList.begin(), m_viewCardDataList.end());
    m_onCardSet.OnNext(Engine::Unit{});
}

InputResultStatus PlayerThinkingDeckTopViewAction::OnTriggerExit() {
    m_viewCardDataList.clear();
    return InputResultStatus::Completed;
}

}  // namespace Zelt::App::Battle
