/*
 * Runs the effects of cards still in the hand when the player's turn ends: one ability excludes
 * cards, the other deals their damage. Both first scan the hand for a matching record and return a
 * finished task if there is none. Otherwise they copy what they need out of the hand before acting
 * on it, because the actions may change the hand. Exclusions are awaited together, damage one hit
 * after another.
 */
#include "battle/abilities/card/TurnEndCardAbilities.h"

#include <utility>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::Battle::CardAbility {

namespace {

// Condition and type must match on the same record; a turn-end record of another type plus a
// Damage record for card use does not count. Null records are skipped.
bool HasTurnEndRecord(const BattleCardData& card, CardAbilityActionBase::Type type) {
    for (const auto& ability : card.MstCardAbilities()) {
        if (ability && ability->Condition() == CardAbilityActionBase::Condition::PlayerTurnEnd &&
            ability->AbilityType() == type) {
            return true;
        }
    }
    return false;
}

bool AnyInHand(BattleActionContext& context, CardAbilityActionBase::Type type) {
    for (const auto& card : context.Hand()) {
        if (card && HasTurnEndRecord(*card, type)) return true;
    }
    return false;
}

}  // namespace

// Most turns end with no such card in the hand: those make no frame.
Engine::Task<> TurnEndRemoveCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    // This is a plain function, not a coroutine, so a throw from the scan would reach the caller
    // directly; the catch turns it into a failed task instead.
    try {
        if (!AnyInHand(context, Type::Exclude)) {
            m_tasks.clear();
            return Engine::Task<>::Completed();
        }
        // The lambda captures nothing and takes its inputs as parameters: the closure is gone once
        // this function returns, while parameters live in the coroutine frame. They are
        // references, so the ability and the context must outlive the task.
        auto run = [](TurnEndRemoveCardAbility& self, BattleActionContext& ctx) -> Engine::Task<> {
            std::vector<BattleCardPtr> snapshot;
            for (const auto& card : ctx.Hand()) {
                if (card && HasTurnEndRecord(*card, Type::Exclude)) snapshot.push_back(card);
            }
            self.m_tasks.clear();
            auto* exclude = ctx.GetAction<CardToExcludeAction>();
            if (!exclude) co_return;
            for (const auto& card : snapshot) self.m_tasks.push_back(exclude->ExecuteAsync(card));
            // The tasks leave the member before the await, so a clear of m_tasks while they run
            // cannot touch them.
            auto all = Engine::WhenAll(std::exchange(self.m_tasks, {}));
            co_await all;
        };
        return run(*this, context);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> TurnEndDamageCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr, int executeCount,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    try {
        if (!AnyInHand(context, Type::Damage)) return Engine::Task<>::Completed();
        auto run = [](TurnEndDamageCardAbility& self, BattleActionContext& ctx, int times) -> Engine::Task<> {
            // Cards and their records are kept together, so a card that leaves the hand during an
            // earlier hit still deals its own damage.
            std::vector<std::pair<BattleCardPtr, std::vector<CardAbilityRecordPtr>>> kept;
            for (const auto& card : ctx.Hand()) {
                if (!card) continue;
                std::vector<CardAbilityRecordPtr> records;
                for (const auto& ability : card->MstCardAbilities()) {
                    if (ability && ability->Condition() == Condition::PlayerTurnEnd &&
                        ability->AbilityType() == Type::Damage) {
                        records.push_back(ability);
                    }
                }
                if (!records.empty()) kept.emplace_back(card, std::move(records));
            }
            // At least one execution: a count of 0 becomes 1, and 3 stays 3. It is handed to the
            // damage task, not looped here.
            const int count = std::max(1, times);
            for (auto& [card, records] : kept) {
                for (const auto& record : records) {
                    auto hit = self.OnDamageTask(nullptr, card, record, record->Target(), count);
                    co_await hit;
                }
            }
        };
        return run(*this, context, executeCount);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

}  // namespace Zelt::App::Battle::CardAbility
