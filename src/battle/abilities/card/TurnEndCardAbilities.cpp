#include "battle/abilities/card/TurnEndCardAbilities.h"

#include <utility>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::Battle::CardAbility {

namespace {

bool HasTurnEndRecord(const BattleCardData& card, CardAbilityActionBase::Type type) {
    for (const auto& ability : card.MstCardAbilities()) {
        if (ability && ability->Condition() == CardAbilityActionBase::Condition::PlayerTurnEnd &&
            ability->AbilityType() == type) {
            return true;
        }
    }
    return false;
}

}  // namespace

Engine::Task<> TurnEndRemoveCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    std::vector<BattleCardPtr> snapshot;
    for (const auto& card : context.Hand()) {
        if (card && HasTurnEndRecord(*card, Type::Exclude)) snapshot.push_back(card);
    }
    m_tasks.clear();
    if (snapshot.empty()) co_return;
    auto* exclude = context.GetAction<CardToExcludeAction>();
    if (!exclude) co_return;
    for (const auto& card : snapshot) m_tasks.push_back(exclude->ExecuteAsync(card));
    auto all = Engine::WhenAll(std::exchange(m_tasks, {}));
    co_await all;
}

Engine::Task<> TurnEndDamageCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr, int executeCount,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    std::vector<std::pair<BattleCardPtr, std::vector<CardAbilityRecordPtr>>> kept;
    for (const auto& card : context.Hand()) {
        if (!card) continue;
        std::vector<CardAbilityRecordPtr> records;
        for (const auto& ability : card->MstCardAbilities()) {
            if (ability && ability->Condition() == Condition::PlayerTurnEnd && ability->AbilityType() == Type::Damage) {
                records.push_back(ability);
            }
        }
        if (!records.empty()) kept.emplace_back(card, std::move(records));
    }
    const int count = std::max(1, executeCount);
    for (auto& [card, records] : kept) {
        for (const auto& record : records) {
            auto hit = OnDamageTask(nullptr, card, record, record->Target(), count);
            co_await hit;
        }
    }
}

}  // namespace Zelt::App::Battle::CardAbility
