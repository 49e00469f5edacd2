/*
 * Puts the top cards of the deck on show and waits until the player closes them. ExecuteAsync
 * enters the input layer, fills the list and then waits; the handlers attached by the constructor
 * empty the list again and answer Completed, which is the status the wait gives back.
 */
#include "battle/input/PlayerThinkingDeckTopViewAction.h"

#include <algorithm>

namespace Zelt::App::Battle {

PlayerThinkingDeckTopViewAction::PlayerThinkingDeckTopViewAction(BattleActionContext& context,
                                                                 Battle::BattleInputData& battleInputData)
    : PlayerThinkingActionBase(context, battleInputData) {
    auto& layer = RegisterLayer();
    layer.OnTriggerCancel.Add([this] { return OnTriggerExit(); });
    layer.OnTriggerSubmit.Add([this] { return OnTriggerExit(); });
    battleInputData.SubscribeStatusUpdateMessageInput<UIInputMessage::BackArea::Submit>(
        *this, std::function<Engine::Task<InputResultStatus>()>([this] { return OnTriggerExit(); }),
        context.DestroyCancelToken);
}

PlayerThinkingDeckTopViewAction::~PlayerThinkingDeckTopViewAction() {
    if (auto layer = m_layerHandle.lock()) {
        layer->OnTriggerCancel.Remove();
        layer->OnTriggerSubmit.Remove();
    }
}

Engine::Task<InputResultStatus> PlayerThinkingDeckTopViewAction::ExecuteAsync(int viewCount) {
    InputResultStatus status = InputResultStatus::Invalid;
    ScopeGuard guard(CreateInputLayerScope(status));
    // Filled after the push, so the display finds the layer current when the cards arrive.
    SetViewCard(viewCount);
    auto wait = guard.Scope().InputWaitTask();
    status = co_await wait;
    co_return status;
}

void PlayerThinkingDeckTopViewAction::SetViewCard(int viewCount) {
    const auto& deck = m_context->Deck();
    const int n = deck.Count();
    // A count beyond the deck shows the whole deck rather than reading below its bottom.
    const int first = n - std::clamp(viewCount, 0, n);
    // The deck's last index is its top. With 30 cards and a viewCount of 3, first is 27: cards 27,
    // 28 and 29 are copied, then reversed to 29, 28, 27. A negative viewCount clamps to 0 and
    // still fires m_onCardSet, with an empty list.
    m_viewCardDataList.clear();
    for (int i = first; i < n; ++i) m_viewCardDataList.push_back(deck[i]);
    std::reverse(m_viewCardDataList.begin(), m_viewCardDataList.end());
    m_onCardSet.OnNext(Engine::Unit{});
}

Engine::Task<InputResultStatus> PlayerThinkingDeckTopViewAction::OnTriggerExit() {
    // Emptied before the status is given, so ViewCards holds nothing once ExecuteAsync goes on.
    m_viewCardDataList.clear();
    co_return InputResultStatus::Completed;
}

}  // namespace Zelt::App::Battle
