#include "battle/flow/CardUsingAction.h"

#include <vector>

#include "battle/flow/CardAbilityInterfaces.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/FramePool.h"
#include "engine/text/EnumNames.h"

namespace Zelt::App::Battle {

using MstCardAbility = Mst::Class::CardAbility;
using Condition = MstCardAbility::CardAbilityCondition;

CardUsingAction::CardCategory CardUsingAction::CategoryOf(const BattleCardData& card) {
    return card.MstCard() ? card.MstCard()->Category() : CardCategory::Invalid;
}

std::string CardUsingAction::ConvertToAdditionalExecuteCountKey(CardCategory cardCategory) {
    return Engine::EnumName(cardCategory);
}

void CardUsingAction::AddAdditionalExecuteCount(CardCategory cardCategory, int count) {
    m_categoryToAdditionalExecuteCount[ConvertToAdditionalExecuteCountKey(cardCategory)] += count;
}

int CardUsingAction::GetAdditionalExecuteCount(CardCategory cardCategory) const {
    auto found = m_categoryToAdditionalExecuteCount.find(ConvertToAdditionalExecuteCountKey(cardCategory));
    return found == m_categoryToAdditionalExecuteCount.end() ? 0 : found->second;
}

void CardUsingAction::ResetAdditionalExecuteCount(CardCategory cardCategory) {
    m_categoryToAdditionalExecuteCount[ConvertToAdditionalExecuteCountKey(cardCategory)] = 0;
}

int CardUsingAction::GetTurnUsedCardCount(CardCategory category) const {
    int count = 0;
    for (const auto& card : m_turnUsedCardRC) {
        if (card && CategoryOf(*card) == category) ++count;
    }
    return count;
}

void CardUsingAction::ResetTurnData() { m_turnUsedCardRC.Clear(); }

Engine::Task<InputResultStatus> CardUsingAction::ExecuteAsync(BattleCardPtr card, bool /*isWaitCardUseVoice*/) {
    PlayingScope scope(*this);
    m_onReadyCardUsing.OnNext(card);
    if (!card) co_return InputResultStatus::Canceled;
    if (m_context.Energy().CurrentCount() < card->Cost()) {
        ZELT_LOG_INFO("<color=red>コスト不足</color>");
        co_return InputResultStatus::Canceled;
    }
    auto before = m_cardUsedBeforeStackTask.DispatchAsync(Helper::TaskDispatchOption::InOrder);
    co_await before;
    auto special = m_specialCardStackTask.DispatchAsync(Helper::TaskDispatchOption::InOrder);
    co_await special;
    // The waits for the familiars' and the partner's voices join here once combatants speak.
    m_onPlayCard.OnNext(card);
    // The cost at this moment: a raise since the check is paid as far as the energy goes.
    if (!card->IsUnplayable()) m_context.Energy().TakeEnergy(-card->Cost());
    if (auto* handFocus = m_context.GetAction<PlayerFocusHandCardAction>()) handFocus->Focus(FocusType::NonSelect, false);
    m_context.Hand().Remove(card);

    const CardCategory category = CategoryOf(*card);
    const int extra = GetAdditionalExecuteCount(category);
    auto* affect = m_context.GetAction<CardAbilityAffectAction>();
    for (int i = 0; i <= extra; ++i) {
        auto run = ExecuteAbilityAsync(affect, card, i == 0);
        co_await run;
    }
    ResetAdditionalExecuteCount(category);

    m_latestUsedCard = card;
    m_turnUsedCardRC.Add(card);
    m_onEndCardUsing.OnNext(card);
    auto after = m_cardUsedAfterStackTask.DispatchAsync(Helper::TaskDispatchOption::InOrder);
    co_await after;
    co_return InputResultStatus::Completed;
}

Engine::Task<> CardUsingAction::ExecuteAbilityAsync(CardAbilityAffectAction* action, BattleCardPtr card,
                                                    bool isFirstExecute) {
    m_onStartReserveCardUsing.OnNext(card);
    const Engine::CancellationToken ct = m_context.DestroyCancelToken;
    // A working copy for this use, in a pooled buffer (a play must not allocate for it).
    const auto& records = card->MstCardAbilities();
    Engine::PooledVector<CardAbilityRecordPtr> abilities(records.begin(), records.end());

    if (!abilities.empty() && abilities.front() && abilities.front()->IsCardUseEffectBeforeAbility()) {
        m_onBeforeCardUsingEffectAbility.OnNext(card);
        if (action) {
            auto first = action->ExecuteCardAbilityTask(Condition::CardUsing, abilities.front(), card, 1, nullptr);
            co_await first;
        }
        abilities.erase(abilities.begin());
    }

    if (isFirstExecute) {
        auto& handler = Helper::TaskHandlerPool::Rent();
        m_onStartCardUsing.OnNext(CardUsingStartEvent{card, &handler});
        if (!handler.TryFinish(ct)) {
            auto wait = handler.Wait(ct);
            co_await wait;
        }
    }

    if (auto* partner = m_context.Partner()) partner->ClearLatestDamageResults();
    auto& enemies = m_context.FieldEnemies();
    for (int i = 0; i < enemies.Count(); ++i) {
        if (enemies[i]) enemies[i]->ClearLatestDamageResults();
    }

    // How often the same record repeats back to back; the whole list being one record runs it once
    // with that count.
    int repeat = 1;
    for (std::size_t i = 1; i < abilities.size(); ++i) {
        if (abilities[i] == abilities[i - 1]) ++repeat;
    }
    CardAbilityRecordPtr lastAbility = abilities.empty() ? nullptr : abilities.back();

    CardAbilityRecordPtr excludeAbility;
    for (auto& ability : abilities) {
        if (ability && ability->IsCardUsingExcludeAbility()) {
            excludeAbility = ability;
            ability = nullptr;
            break;
        }
    }

    if (isFirstExecute) {
        const bool isAssignment = card->CardData() &&
                                  card->CardData()->GetCardCategory() == static_cast<int>(CardCategory::Assignment);
        if (isAssignment) {
            if (auto* toAssignment = m_context.GetAction<CardToAssignmentAction>()) {
                toAssignment->ExecuteAsync(card).Forget();
            }
            m_usedAssignmentCountRP.SetValue(m_usedAssignmentCountRP.Value() + 1);
        } else if (excludeAbility) {
            auto* remove = dynamic_cast<CardAbilityActionBase*>(m_context.GetActionAs<IRemoveOnUseCardAbility>());
            if (action && remove) action->ExecuteCardAbilityTask(remove->CardAbilityActionType(), excludeAbility, card, 1, nullptr).Forget();
        } else if (!card->IsFixedExclude && !card->IsFixedDeckMove) {
            if (auto* toCemetery = m_context.GetAction<CardToCemeteryAction>()) toCemetery->ExecuteAsync(card).Forget();
        }
    }

    auto reaction = PartnerReactionAsync(card);
    co_await reaction;

    if (auto* commission = m_context.Services().Commission()) {
        commission->OnUseNormalCard(card->MstCard() ? std::string(card->MstCard()->ID().View()) : std::string());
    }
    if (auto* achievement = m_context.Services().Achievement()) achievement->OnUseNormalCard();

    if (!action) co_return;
    if (repeat > 1 && repeat == static_cast<int>(abilities.size())) {
        auto run = action->ExecuteCardAbilityTask(Condition::CardUsing, lastAbility, card, repeat, nullptr);
        co_await run;
        co_return;
    }
    auto* condition = m_context.GetAction<BattleConditionAction>();
    for (const auto& ability : abilities) {
        if (!ability) continue;
        // Checked before each record: once the last enemy falls only heals still run.
        const bool won = condition && condition->CurrentBattleResultStatus() == BattleResultStatus::GameClear;
        if (won && ability->AbilityType() != MstCardAbility::CardAbilityType::Heal) continue;
        auto run = action->ExecuteCardAbilityTask(Condition::CardUsing, ability, card, 1, nullptr);
        co_await run;
    }
    // The partner's end reaction timeline plays here once token timelines exist.
}

Engine::Task<> CardUsingAction::PartnerReactionAsync(const BattleCardPtr& /*focusCard*/) {
    // The partner's reaction timelines and the camera fade belong to the token timelines, which do
    // not exist yet; the use goes on without a presentation.
    return Helper::CompletedTask();
}

}  // namespace Zelt::App::Battle
