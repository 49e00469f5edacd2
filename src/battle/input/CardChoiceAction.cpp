/*
 * Turns a submitted hand card into a play and reports its result. StartAsync either removes the
 * card or announces it and hands over to the confirmation or the enemy choice; Retries then asks
 * the confirmation for further tries, and Finish announces a cancel. The steps must run in that
 * order, as ExecuteAsync does.
 */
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

// One ability aimed at the selected enemy is enough; the secondary conditions are asked only when
// no ability matched.
bool NeedsEnemy(const BattleCardData& card) {
    for (const auto& record : card.MstCardAbilities()) {
        if (record && record->Target() == Mst::Class::CardAbility::CardAbilityTarget::SelectedEnemy) return true;
    }
    return card.AnyEnemySelectSecondaryConditionAbility();
}

}  // namespace

Engine::Task<InputResultStatus> CardChoiceAction::ExecuteAsync(BattleCardPtr card) {
    BattleCardPtr confirming;
    auto choice = StartAsync(card, confirming);
    InputResultStatus result = co_await choice;
    // Finish sees only the last result, so a refused first use that succeeds on a later try
    // announces no cancel.
    if (auto retries = Retries(std::move(confirming), result)) result = co_await *retries;
    Finish(card, result);
    co_return result;
}

std::optional<Engine::Task<InputResultStatus>> CardChoiceAction::Retries(BattleCardPtr confirming,
                                                                         InputResultStatus result) {
    if (!confirming) return std::nullopt;
    auto* confirm = m_context.GetAction<PlayerConfirmFieldAffectAction>();
    return confirm ? confirm->Settle(std::move(confirming), result) : std::nullopt;
}

Engine::Task<InputResultStatus> CardChoiceAction::StartAsync(const BattleCardPtr& card, BattleCardPtr& confirming) {
    confirming = nullptr;
    if (!card) return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);
    auto* handFocus = m_context.GetAction<PlayerFocusHandCardAction>();
    // Removal comes before the energy test, so cost does not matter here, and Retry means no
    // cancel is announced.
    if (IsDestroyedSelectCard) {
        if (handFocus) handFocus->Focus(FocusType::NonSelect, false);
        ZELT_LOG_INFO("カード抹消：" + card->Name());
        if (auto* destroy = m_context.GetAction<CardDestroyAction>()) destroy->DestroyToHand(card);
        if (handFocus) handFocus->Focus(FocusType::First, false);
        return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);
    }
    ZELT_LOG_INFO("カード使用：" + card->Name());
    // The hand has normally refused such a card already.
    if (m_context.Energy().CurrentCount() < card->Cost())
        return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);

    // Announced only after the energy test: with 2 energy a card costing 3 is turned away
    // silently, while one costing 2 goes on.
    m_onCardChoice.OnNext(card);
    if (!m_thinking) m_thinking = m_context.GetAction<PlayerThinkingHandAction>();
    if (m_thinking) m_thinking->OnCardChosen();
    if (!NeedsEnemy(*card)) {
        if (auto* confirm = m_context.GetAction<PlayerConfirmFieldAffectAction>()) return confirm->StartAsync(confirming);
    } else {
        if (auto* baseTimeline = m_context.GetAction<BaseTimelineExecuteAction>()) baseTimeline->Stop();
        if (auto* thinking = m_context.GetAction<PlayerThinkingFieldAffectAction>()) return thinking->ExecuteAsync();
    }
    // Without the needed action registered the announced choice ends as Canceled, so Finish still
    // tells the observers.
    return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Canceled);
}

void CardChoiceAction::Finish(const BattleCardPtr& card, InputResultStatus result) {
    if (result == InputResultStatus::Canceled) m_onCardChoiceCancel.OnNext(card);
}

}  // namespace Zelt::App::Battle
