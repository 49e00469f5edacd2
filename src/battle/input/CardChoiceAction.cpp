#include "battle/input/CardChoiceAction.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/flow/PlayerFocusActions.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Battle {

namespace {

bool NeedsEnemy(const BattleCardData& card) {
    for (const auto& record : card.MstCardAbilities()) {
        if (record && record->Target() == Mst::Class::CardAbility::CardAbilityTarget::SelectedEnemy) return true;
    }
    return card.AnyEnemySelectSecondaryConditionAbility();
}

}  // namespace

Engine::Task<InputResultStatus> CardChoiceAction::ExecuteAsync(BattleCardPtr card) {
    if (!card) co_return InputResultStatus::Retry;
    auto* handFocus = m_context.GetAction<PlayerFocusHandCardAction>();
    if (IsDestroyedSelectCard) {
        if (handFocus) handFocus->Focus(FocusType::NonSelect, false);
        ZELT_LOG_INFO("カード抹消：" + card->Name());
        if (auto* destroy = m_context.GetAction<CardDestroyAction>()) destroy->DestroyToHand(card);
        if (handFocus) handFocus->Focus(FocusType::First, false);
        co_return InputResultStatus::Retry;
    }
    ZELT_LOG_INFO("カード使用：" + card->Name());
    // The hand has normally refused such a card already.
    if (m_context.Energy().CurrentCount() < card->Cost()) co_return InputResultStatus::Retry;

    m_onCardChoice.OnNext(card);
    if (!m_thinking) m_thinking = m_context.GetAction<PlayerThinkingHandAction>();
    if (m_thinking) m_thinking->OnCardChosen();
    InputResultStatus result = InputResultStatus::Canceled;
    if (!NeedsEnemy(*card)) {
        if (auto* confirm = m_context.GetAction<PlayerConfirmFieldAffectAction>()) {
            auto layer = confirm->ExecuteAsync();
            result = co_await layer;
        }
    } else {
        if (auto* baseTimeline = m_context.GetAction<BaseTimelineExecuteAction>()) baseTimeline->Stop();
        if (auto* thinking = m_context.GetAction<PlayerThinkingFieldAffectAction>()) {
            auto layer = thinking->ExecuteAsync();
            result = co_await layer;
        }
    }
    if (result == InputResultStatus::Canceled) m_onCardChoiceCancel.OnNext(card);
    co_return result;
}

}  // namespace Zelt::App::Battle
