/*
 * Runs the player's choice of a special card as one awaitable step that ends in an input status.
 * Key handlers on an input layer and icon messages lead to the same handlers, which move the focus
 * held by PlayerFocusSpecialCardAction. Submit and cancel answer with a status: Retry keeps the
 * wait in ExecuteAsync going, and any other value ends it. A submitted card is played to its end
 * inside the submit handler, before Completed is returned.
 */
#include "battle/input/PlayerThinkingSpecialCardAction.h"

#include <typeindex>

#include "battle/flow/CardMenuActions.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Battle {

PlayerThinkingSpecialCardAction::PlayerThinkingSpecialCardAction(BattleActionContext& context,
                                                                 Battle::BattleInputData& battleInputData)
    : PlayerThinkingActionBase(context, battleInputData) {
    auto& layer = RegisterLayer();
    layer.OnTriggerLeftSelect.Add([this] { return OnTriggerLeft(); });
    layer.OnTriggerRightSelect.Add([this] { return OnTriggerRight(); });
    layer.OnTriggerSubmit.Add([this] { return OnTriggerSubmit(); });
    layer.OnTriggerCancel.Add([this] { return OnTriggerCancel(); });
    layer.OnTriggerScrollVertical.Add([this](float value) { OnTriggerScrollVertical(value); });

    using Msg = UIInputMessage;
    using StatusFn = std::function<Engine::Task<InputResultStatus>()>;
    const auto& ct = context.DestroyCancelToken;
    // Submit and Unfocus messages run the same handlers as the keys, so an Unfocus cancels the
    // whole choice rather than just clearing the focus.
    battleInputData.SubscribeStatusUpdateMessageInput<Msg::SpecialCardIcon::Submit>(
        *this, StatusFn([this] { return OnTriggerSubmit(); }), ct);
    battleInputData.SubscribeMessageInput<Msg::SpecialCardIcon::Select>(
        *this, std::function<void(const Msg::SpecialCardIcon::Select&)>([this](const Msg::SpecialCardIcon::Select& m) {
            // A pointer over the icon that already has the focus changes nothing.
            if (auto* focus = m_context->GetAction<PlayerFocusSpecialCardAction>()) focus->Focus(m.Index, true);
        }),
        ct);
    battleInputData.SubscribeStatusUpdateMessageInput<Msg::SpecialCardIcon::Unfocus>(
        *this, StatusFn([this] { return OnTriggerCancel(); }), ct);
}

PlayerThinkingSpecialCardAction::~PlayerThinkingSpecialCardAction() {
    // The layer's handlers capture this object, so they must come off before it is gone. If the
    // layer no longer exists, there is nothing to remove.
    if (auto layer = m_layerHandle.lock()) {
        layer->OnTriggerLeftSelect.Remove();
        layer->OnTriggerRightSelect.Remove();
        layer->OnTriggerSubmit.Remove();
        layer->OnTriggerCancel.Remove();
        layer->OnTriggerScrollVertical.Remove();
    }
}

// A negative index means no particular card: -1 focuses the first one, while 2 focuses index 2.
Engine::Task<InputResultStatus> PlayerThinkingSpecialCardAction::ExecuteAsync(int index) {
    auto* focus = m_context->GetAction<PlayerFocusSpecialCardAction>();
    if (focus) {
        if (index < 0)
            focus->Focus(FocusType::First, false);
        else
            // Focused again even when it already is, so the views hear of it.
            focus->Focus(index, false);
    }
    InputResultStatus status = InputResultStatus::Invalid;
    {
        ScopeGuard guard(CreateInputLayerScope(status));
        do {
            auto wait = guard.Scope().InputWaitTask();
            status = co_await wait;
        } while (status == InputResultStatus::Retry);
        // Clears the focus while the layer scope is still open. After a played card the submit
        // handler has already done so; after a cancel this is the only clearing.
        if (focus) focus->Focus(FocusType::NonSelect, false);
    }
    co_return status;
}

// Left and right return no status, so moving the focus does not itself end the choice.
Engine::Task<> PlayerThinkingSpecialCardAction::OnTriggerLeft() {
    if (auto* focus = m_context->GetAction<PlayerFocusSpecialCardAction>()) focus->Focus(FocusType::Prev, false);
    co_return;
}

Engine::Task<> PlayerThinkingSpecialCardAction::OnTriggerRight() {
    if (auto* focus = m_context->GetAction<PlayerFocusSpecialCardAction>()) focus->Focus(FocusType::Next, false);
    co_return;
}

Engine::Task<InputResultStatus> PlayerThinkingSpecialCardAction::OnTriggerSubmit() {
    auto* focus = m_context->GetAction<PlayerFocusSpecialCardAction>();
    SpecialCardFocusItem card;
    // With no focused card the submit is answered with Retry and the player goes on choosing.
    if (!focus || !focus->TryGetFocusData(card) || !card) co_return InputResultStatus::Retry;
    if (card->IsActive()) {
        ZELT_LOG_INFO(ShortName() + " > このカードは使用中です");
        co_return InputResultStatus::Retry;
    }
    auto* use = m_context->GetAction<SpecialCardUsingAction>();
    // Without the use there is nothing to play: the choice goes on rather than claim a use.
    if (!use) co_return InputResultStatus::Retry;
    // Comes after every check, so a refused submit keeps its focus. The card was read into a local
    // beforehand, so the use still has it once the focus is cleared.
    focus->Focus(FocusType::NonSelect, false);
    auto run = use->ExecuteAsync(card);
    co_await run;
    co_return InputResultStatus::Completed;
}

Engine::Task<InputResultStatus> PlayerThinkingSpecialCardAction::OnTriggerCancel() {
    co_return InputResultStatus::Canceled;
}

void PlayerThinkingSpecialCardAction::OnTriggerScrollVertical(float value) {
    // The type passed along tells the scroll action which menu the value belongs to.
    if (auto* scroll = m_context->GetAction<CardScrollAction>())
        scroll->ScrollVertical(std::type_index(typeid(PlayerThinkingSpecialCardAction)), value);
}

}  // namespace Zelt::App::Battle
