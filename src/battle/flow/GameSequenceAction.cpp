#include "battle/flow/GameSequenceAction.h"

#include <bit>
#include <cstdint>
#include <exception>
#include <string>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/IToken.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::Battle {

namespace {

void LogOrder(const char* what, const TokenActionOrder::IActionOrder& order) {
    if (!Engine::Log::IsEnabled(Engine::LogLevel::Info)) return;
    std::string line = "<color=yellow>";
    line += what;
    line += " > ";
    line += order.ToString();
    line += "</color>";
    ZELT_LOG_INFO(line);
}

}  // namespace

// The slot lists grow as orders come: most of the timeline's slots never hold one.
GameSequenceAction::GameSequenceAction(BattleActionContext& context) : m_context(&context) {}

void GameSequenceAction::RegisterOrder(OrderPtr actionOrder) {
    if (!actionOrder) throw Engine::ArgumentError("actionOrder");
    const int index = actionOrder->ExecuteIndex();
    if (index < 0 || index > k_lastSlot) {
        throw Engine::ArgumentOutOfRangeError(
            "Index was out of range. Must be non-negative and less than the size "
            "of the collection. (Parameter 'index')");
    }
    At(index).push_back(std::move(actionOrder));
    m_occupied |= std::uint64_t{1} << index;
}

int GameSequenceAction::FirstSlotOf(const IManageable& token, int from, int to, int step) const {
    // Asked for every combatant at every step of a turn: the combatant's GUID is read once per search.
    const std::string& guid = token.Guid();
    // Most slots are empty: only the occupied ones in from..to are visited, in the order of step.
    const int low = step > 0 ? from : to;
    const int high = step > 0 ? to : from;
    if (low > high) return -1;
    const std::uint64_t upTo = high >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (high + 1)) - 1;
    std::uint64_t candidates = m_occupied & upTo & ~((std::uint64_t{1} << low) - 1);
    while (candidates != 0) {
        const int slot = step > 0 ? std::countr_zero(candidates) : 63 - std::countl_zero(candidates);
        if (FirstOrderOf(guid, slot)) return slot;
        candidates &= ~(std::uint64_t{1} << slot);
    }
    return -1;
}

const GameSequenceAction::OrderPtr* GameSequenceAction::FirstOrderOf(const std::string& guid, int slot) const {
    for (const auto& order : At(slot)) {
        if (!order) continue;
        const std::string& orderGuid = order->Token().Guid();
        if (&orderGuid == &guid || orderGuid == guid) return &order;
    }
    return nullptr;
}

void GameSequenceAction::RemoveActionOrders(const IToken& target) {
    for (int slot = 1; slot <= k_lastSlot; ++slot) {
        auto& list = At(slot);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it && (*it)->Token().Guid() == target.Guid()) {
                list.erase(it);
                if (list.empty()) m_occupied &= ~(std::uint64_t{1} << slot);
                break;
            }
        }
    }
}

void GameSequenceAction::ClearActionOrders() {
    for (auto& list : m_actionOrders) list.clear();
    m_occupied = 0;
}

Engine::Task<> GameSequenceAction::ExecuteActionAsync(IActionOrder& order) {
    auto task = order.ExecuteAsync();
    co_await task;
}

Engine::Task<> GameSequenceAction::ExecuteAsync() {
    try {
        bool isFirst = true;
        int idleTurns = 0;
        while (true) {
            // Slot 0's orders, then the finishing order, run in this frame.
            OrderList& slotZero = At(0);
            if (!slotZero.empty()) {
                // The length is read again before every step: orders added to slot 0 meanwhile run in
                // this pass.
                for (std::size_t i = 0; i < slotZero.size(); ++i) {
                    OrderPtr order = slotZero[i];
                    LogOrder("実行", *order);
                    auto task = order->ExecuteAsync();
                    co_await task;
                    LogOrder("終了", *order);
                }
                slotZero.clear();
                m_occupied &= ~std::uint64_t{1};
            }
            if (isFirst) {
                // Only initiative orders can sit in slot 0 before the first player turn; no check parts them.
                isFirst = false;
            } else if (BattleResultCheck()) {
                co_return;
            }
            {
                const OrderPtr order = m_updateFinishActionOrder;
                if (!order) co_return;
                LogOrder("実行", *order);
                auto task = order->ExecuteAsync();
                co_await task;
                LogOrder("終了", *order);
            }
            if (BattleResultCheck()) co_return;
            if (IsIdleWithEnemies()) {
                if (++idleTurns >= k_maxIdleTurns) {
                    Engine::Log::Error(
                        "<color=red>GameSequenceAction > no enemy could register an order for " +
                        std::to_string(k_maxIdleTurns) + " turns; the battle stops</color>");
                    // Enemies that cannot act are a content fault, not the player's: the battle is
                    // won by the usual end, so the scene leaves it and the run goes on.
                    EndAsWon();
                    co_return;
                }
                // Nobody would start the enemy side again: the turn ends here, so the next turn start
                // lets the enemies think anew.
                auto idle = EndIdleTurn();
                co_await idle;
                if (BattleResultCheck()) co_return;
            } else {
                idleTurns = 0;
            }
            OnShiftOrderActions();
        }
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (...) {
        std::throw_with_nested(
            Engine::InvalidOperationError("ゲームシーケンス更新中にエラーが発生しました。"));
    }
}

bool GameSequenceAction::IsIdleWithEnemies() const {
    for (const auto& list : m_actionOrders) {
        if (!list.empty()) return false;
    }
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) {
        if (enemy) return true;
    }
    return false;
}

Engine::Task<> GameSequenceAction::EndIdleTurn() {
    // The enemy turn start ends the player turn first; the enemies' own turn-start effects still run.
    if (auto* enemyTurnStart = m_context->GetAction<EnemyTurnStartAction>()) {
        auto task = enemyTurnStart->ExecuteAsync();
        co_await task;
    }
}

void GameSequenceAction::EndAsWon() {
    if (auto* condition = m_context->GetAction<BattleConditionAction>())
        condition->SetForceCondition(BattleResultStatus::GameClear);
    BattleResultCheck();
}

bool GameSequenceAction::BattleResultCheck() {
    auto* condition = m_context->GetAction<BattleConditionAction>();
    if (!condition) return false;
    const BattleResultStatus status = condition->CurrentBattleResultStatus();
    if (status != BattleResultStatus::GameOver && status != BattleResultStatus::GameClear) return false;
    if (auto* result = m_context->GetAction<BattleResultAction>()) result->ExecuteAsync(status).Forget();
    return true;
}

void GameSequenceAction::OnShiftOrderActions() {
    // Slot 0's list (emptied by its run, unless it was stopped) becomes slot 60: the ring turns by one.
    m_head = RingIndex(1);
    m_occupied = (m_occupied >> 1) | ((m_occupied & 1) << k_lastSlot);
    // Only slots that may hold an order are visited, in slot order; the bits are read as the walk goes.
    for (int slot = 0; slot <= k_lastSlot; ++slot) {
        const std::uint64_t rest = m_occupied >> slot;
        if (rest == 0) break;
        slot += std::countr_zero(rest);
        OrderList& list = At(slot);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnUpdateTimeline();
    }
}

}  // namespace Zelt::App::Battle
