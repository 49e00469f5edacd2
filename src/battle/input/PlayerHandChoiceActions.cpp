/*
 * Lets the player settle on one focused hand card and hands it to the derived action's submit
 * step. Keys arrive through the input layer registered in the constructor and UI messages through
 * the battle input data, and both routes end in the same OnTriggerSubmit. ExecuteAsync keeps
 * waiting while that step answers Retry, so a submit without a usable focused card leaves the
 * choice open. The focus itself is held by PlayerFocusHandNormalCardAction, which the arrows move
 * and the submit reads.
 */
#include "battle/input/PlayerHandChoiceActions.h"

#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/PlayerFocusActions.h"

namespace Zelt::App::Battle {

template <class T>
PlayerThinkingHandChoiceBase<T>::PlayerThinkingHandChoiceBase(BattleActionContext& context,
                                                              Battle::BattleInputData& battleInputData)
    : PlayerThinkingActionBase<T>(context, battleInputData) {
    auto& layer = this->RegisterLayer();
    layer.OnTriggerLeftSelect.Add([this] { return OnTriggerLeft(); });
    layer.OnTriggerRightSelect.Add([this] { return OnTriggerRight(); });
    layer.OnTriggerSubmit.Add([this] { return OnTriggerSubmit(); });
    const auto& ct = context.DestroyCancelToken;
    // The message subscriptions are tied to the context's destroy token, whereas the layer
    // handlers above are taken off by the destructor.
    battleInputData.template SubscribeStatusUpdateMessageInput<UIInputMessage::Card::Submit>(
        *this, std::function<Engine::Task<InputResultStatus>()>([this] { return OnTriggerSubmit(); }), ct);
    battleInputData.template SubscribeMessageInput<UIInputMessage::Card::Focus>(
        *this, std::function<void(const UIInputMessage::Card::Focus&)>([this](const UIInputMessage::Card::Focus& m) {
            if (auto* focus = this->m_context->template GetAction<PlayerFocusHandNormalCardAction>())
                focus->Focus(m.Index, m.FromPointer);
        }),
        ct);
}

template <class T>
PlayerThinkingHandChoiceBase<T>::~PlayerThinkingHandChoiceBase() {
    // The handle is weak: a layer that is already gone has no handlers left to remove.
    if (auto layer = this->m_layerHandle.lock()) {
        layer->OnTriggerLeftSelect.Remove();
        layer->OnTriggerRightSelect.Remove();
        layer->OnTriggerSubmit.Remove();
    }
}

template <class T>
Engine::Task<InputResultStatus> PlayerThinkingHandChoiceBase<T>::ExecuteAsync(CardAbilityType cardAbilityType) {
    m_onAbilityEntry.OnNext(cardAbilityType);
    if (auto* focus = this->m_context->template GetAction<PlayerFocusHandNormalCardAction>())
        focus->Focus(FocusType::First, false);
    // The input scope opens only after the next frame, so the first card has its focus before any
    // submit is waited for.
    auto frame = Engine::NextFrame(this->m_context->DestroyCancelToken);
    co_await frame;
    InputResultStatus status = InputResultStatus::Invalid;
    typename PlayerThinkingActionBase<T>::ScopeGuard guard(this->CreateInputLayerScope(status));
    do {
        // Each round needs a new wait task, since a task that has answered Retry is finished.
        auto wait = guard.Scope().InputWaitTask();
        status = co_await wait;
    } while (status == InputResultStatus::Retry);
    co_return status;
}

template <class T>
Engine::Task<> PlayerThinkingHandChoiceBase<T>::OnTriggerLeft() {
    if (auto* focus = this->m_context->template GetAction<PlayerFocusHandNormalCardAction>())
        focus->Focus(FocusType::Prev, false);
    co_return;
}

template <class T>
Engine::Task<> PlayerThinkingHandChoiceBase<T>::OnTriggerRight() {
    if (auto* focus = this->m_context->template GetAction<PlayerFocusHandNormalCardAction>())
        focus->Focus(FocusType::Next, false);
    co_return;
}

template <class T>
bool PlayerThinkingHandChoiceBase<T>::TryGetFocusedCard(BattleCardPtr& card) const {
    // A focused card without MstCard data counts as no card, so submitting on one gives Retry.
    auto* focus = this->m_context->template GetAction<PlayerFocusHandNormalCardAction>();
    return focus && focus->TryGetFocusData(card) && card && card->MstCard();
}

template class PlayerThinkingHandChoiceBase<PlayerThinkingHandSelectAction>;
template class PlayerThinkingHandChoiceBase<PlayerThinkingHandDiscardAction>;

Engine::Task<InputResultStatus> PlayerThinkingHandSelectAction::OnTriggerSubmit() {
    BattleCardPtr card;
    if (!TryGetFocusedCard(card)) co_return InputResultStatus::Retry;
    // Stored before the event goes out, so a subscriber to the submit can already read it.
    LastSelectCard = card;
    m_onSubmit.OnNext(card);
    co_return InputResultStatus::Completed;
}

Engine::Task<InputResultStatus> PlayerThinkingHandDiscardAction::OnTriggerSubmit() {
    BattleCardPtr card;
    if (!TryGetFocusedCard(card)) co_return InputResultStatus::Retry;
    if (auto* affect = m_context->GetAction<CardAbilityAffectAction>()) {
        // The card's own on-discard abilities run while it is still in the hand.
        const auto records = card->MstCardAbilities();
        // The abilities run one after another, each awaited before the next starts.
        for (const auto& record : records) {
            auto run = affect->ExecuteCardAbilityTask(Mst::Class::CardAbility::CardAbilityCondition::DumpSelf, record,
                                                      card, 1, nullptr);
            co_await run;
        }
    }
    // The card leaves the hand even when there is no discard action to move it. The submit event
    // comes last, after the move has ended.
    m_context->Hand().Remove(card);
    if (auto* discard = m_context->GetAction<CardDiscardAction>()) {
        auto move = discard->ExecuteAsync(CardDiscardAction::DiscardType::CardAbility, card);
        co_await move;
    }
    m_onSubmit.OnNext(card);
    co_return InputResultStatus::Completed;
}

}  // namespace Zelt::App::Battle
