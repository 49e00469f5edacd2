#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/stubs/PlayerThinkingDeckTopViewAction.h"
#include "battle/flow/stubs/PlayerThinkingHandDiscardAction.h"
#include "battle/flow/stubs/PlayerThinkingHandSelectAction.h"

namespace Zelt::App::Battle {

namespace {

// The focused card while it is in the hand, else the first hand card.
BattleCardPtr ChosenHandCard(BattleActionContext& context, BattleCardPtr& focus) {
    BattleCardPtr chosen = std::move(focus);
    focus = nullptr;
    if (chosen && context.Hand().Contains(*chosen)) return chosen;
    return context.Hand().Count() > 0 ? context.Hand()[0] : nullptr;
}

}  // namespace

Engine::Task<InputResultStatus> PlayerThinkingHandSelectAction::ExecuteAsync(
    Mst::Class::CardAbility::CardAbilityType cardAbilityType) {
    m_onAbilityEntry.OnNext(cardAbilityType);
    BattleCardPtr card = ChosenHandCard(*m_context, m_focus);
    if (!card) co_return InputResultStatus::Retry;
    LastSelectCard = card;
    m_onSubmit.OnNext(card);
    co_return InputResultStatus::Completed;
}

Engine::Task<InputResultStatus> PlayerThinkingHandDiscardAction::ExecuteAsync(
    Mst::Class::CardAbility::CardAbilityType cardAbilityType) {
    m_onAbilityEntry.OnNext(cardAbilityType);
    BattleCardPtr card = ChosenHandCard(*m_context, m_focus);
    if (!card) co_return InputResultStatus::Retry;
    if (auto* affect = m_context->GetAction<CardAbilityAffectAction>()) {
        for (const auto& ability : card->MstCardAbilities()) {
            auto run = affect->ExecuteCardAbilityTask(Mst::Class::CardAbility::CardAbilityCondition::DumpSelf, ability,
                                                      card, 1, nullptr);
            co_await run;
        }
    }
    m_context->Hand().Remove(card);
    if (auto* discard = m_context->GetAction<CardDiscardAction>()) {
        auto move = discard->ExecuteAsync(CardDiscardAction::DiscardType::CardAbility, card);
        co_await move;
    }
    m_onSubmit.OnNext(card);
    co_return InputResultStatus::Completed;
}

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
