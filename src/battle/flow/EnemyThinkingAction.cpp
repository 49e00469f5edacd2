/*
 * Turns the pattern chosen for an enemy into orders, either as a trial or for good.
 * TryGetEnemyActionOrders does the choosing and building for both: HasFormulaVariable only
 * inspects the result, while RegisterEnemyAction raises the enemy's action count, gives it the
 * orders, places them on the sequence and publishes them. The two share m_actionDataList, whose
 * buffer is lent to the caller's list by a swap and returned on exit. Buff setups found along the
 * way are kept in the object for later orders.
 */
#include "battle/flow/EnemyThinkingAction.h"

#include <string>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/helper/MstEnemyActionFinder.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/GameSequenceAction.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

namespace {

using namespace TokenActionOrder;
using ActionType = Mst::Class::EnemyAction::ActionType;

// The action must not be null. Its type is read before the package is moved into the one order
// made. InValid gets the plain base order, while a type without a case throws, so a new action
// type needs its own case here.
EnemyActionOrderPtr MakeOrder(EnemyActionOrder::Package package) {
    switch (package.EnemyAction->Type()) {
        case ActionType::InValid:
            return Engine::MakePooled<EnemyActionOrder>(std::move(package));
        case ActionType::None:
            return Engine::MakePooled<EnemyNoneActionOrder>(std::move(package));
        case ActionType::Charge:
            return Engine::MakePooled<EnemyChargeActionOrder>(std::move(package));
        case ActionType::Attack:
            return Engine::MakePooled<EnemyAttackActionOrder>(std::move(package));
        case ActionType::LifeDrain:
            return Engine::MakePooled<EnemyLifeDrainActionOrder>(std::move(package));
        case ActionType::ArmorPenetration:
            return Engine::MakePooled<EnemyArmorPenetrationActionOrder>(std::move(package));
        case ActionType::Sacrifice:
            return Engine::MakePooled<EnemySacrificeActionOrder>(std::move(package));
        case ActionType::Heal:
            return Engine::MakePooled<EnemyHealActionOrder>(std::move(package));
        case ActionType::BuffDebuff:
            return Engine::MakePooled<EnemyBuffActionOrder>(std::move(package));
        case ActionType::AddCard:
            return Engine::MakePooled<EnemyAddCardActionOrder>(std::move(package));
        case ActionType::Summon:
            return Engine::MakePooled<EnemySummonActionOrder>(std::move(package));
        case ActionType::Cure:
            return Engine::MakePooled<EnemyCureActionOrder>(std::move(package));
        case ActionType::Release:
            return Engine::MakePooled<EnemyReleaseActionOrder>(std::move(package));
        case ActionType::Escape:
            return Engine::MakePooled<EnemyEscapeActionOrder>(std::move(package));
        case ActionType::Steal:
            return Engine::MakePooled<EnemyStealActionOrder>(std::move(package));
        case ActionType::SelfDestruction:
            return Engine::MakePooled<EnemySelfDestructionActionOrder>(std::move(package));
        default:
            throw Engine::ArgumentOutOfRangeError("EnemyAction.Type");
    }
}

// Empties a list the thinking filled and hands its buffer back for the next enemy's orders (unless a
// nested registration already did).
struct OrdersBufferReturn {
    std::vector<EnemyActionOrderPtr>& list;
    std::vector<EnemyActionOrderPtr>& spare;
    ~OrdersBufferReturn() {
        // clear() keeps the capacity, and that buffer is what gets handed back. After
        // TryGetEnemyActionOrders swaps with a fresh list, spare has capacity 0 and takes it; if
        // spare already has a buffer, this one is freed with its list.
        list.clear();
        if (spare.capacity() == 0) spare.swap(list);
    }
};

}  // namespace

// On false, actionOrders is left empty. On true, it holds one order per action, in the pattern's
// order, and nothing has yet been registered or given to the enemy.
bool EnemyThinkingAction::TryGetEnemyActionOrders(const EnemyPtr& enemy, bool isImmediate, Orders& actionOrders,
                                                  MstEnemyActionPatternPtr& enemyActionPattern) {
    actionOrders.clear();
    std::span<const MstEnemyActionPtr> actions;
    if (!Helper::MstEnemyActionFinder::TryFindMst(*m_context, *enemy, actions, enemyActionPattern)) return false;
    m_actionDataList.clear();
    bool isMultiAction = false;
    for (const auto& action : actions) {
        m_actionDataList.push_back(GetEnemyActionData(enemy, action, enemyActionPattern, isImmediate, isMultiAction));
        // Only the first order is made with false: a pattern of three actions gives false, true,
        // true.
        isMultiAction = true;
    }
    // Handed over whole; the list keeps the caller's emptied buffer for the next enemy.
    actionOrders.swap(m_actionDataList);
    m_actionDataList.clear();
    return true;
}

EnemyActionOrderPtr EnemyThinkingAction::GetEnemyActionData(const EnemyPtr& enemy,
                                                            const MstEnemyActionPtr& enemyAction,
                                                            const MstEnemyActionPatternPtr& enemyActionPattern,
                                                            bool isImmediate, bool isMultiAction) {
    // Stays 0 when there is no sequence or the enemy has no last order on it.
    int lastIndex = 0;
    if (auto* sequence = m_context->GetAction<GameSequenceAction>()) {
        EnemyActionOrderPtr last;
        if (sequence->FindLastActionOrder(*enemy, last) && last) lastIndex = last->ExecuteIndex();
    }
    // If the last order has index 3, the new one gets 4, or 3 when immediate; with no last order,
    // 1 or 0. All actions of one pattern get the same index, because none is put on the sequence
    // until all are made. The enemy goes in as a plain pointer, so the package does not keep it
    // alive.
    EnemyActionOrder::Package package{m_context, (isImmediate ? 0 : 1) + lastIndex, isMultiAction, enemy.get(), enemyAction,
                                      enemyActionPattern};
    // These three types have their buff looked up in advance; for the others BuffSetup keeps its
    // default.
    switch (enemyAction->Type()) {
        case ActionType::BuffDebuff:
        case ActionType::Steal:
        case ActionType::SelfDestruction:
            package.BuffSetup = BuffSetupOf(enemyAction);
            break;
        default:
            break;
    }
    return MakeOrder(std::move(package));
}

// Matches by record pointer, not by content. The result points into this object, and a later call
// may move the kept list or overwrite the unfound entry, so it is good only for the order being
// made right away.
const EnemyActionBuffSetup* EnemyThinkingAction::BuffSetupOf(const MstEnemyActionPtr& enemyAction) {
    for (const auto& setup : m_buffSetups) {
        if (setup.Action != enemyAction) continue;
        // The order's own look-up would find this record, and write that it did.
        Helper::MstBuffFinder::ReportFound(enemyAction->BuffID().View());
        return &setup;
    }
    EnemyActionBuffSetup found = EnemyBuffActionOrder::FindBuffSetup(enemyAction);
    if (!found.Buff) {
        // Not kept: the next order looks again, and reports the miss again, as its own look-up would.
        m_unfoundBuffSetup = std::move(found);
        return &m_unfoundBuffSetup;
    }
    m_buffSetups.push_back(std::move(found));
    return &m_buffSetups.back();
}

// Every refusal comes before the enemy is changed: a null enemy, no pattern, or a first action
// already on the sequence all return false with its count and next actions as they were.
bool EnemyThinkingAction::RegisterEnemyAction(const EnemyPtr& enemy, bool isImmediate) {
    if (!enemy) return false;
    Orders orders;
    // Declared after orders so that it is destroyed first, while the list it refers to still
    // exists.
    const OrdersBufferReturn giveBack{orders, m_actionDataList};
    MstEnemyActionPatternPtr pattern;
    if (!TryGetEnemyActionOrders(enemy, isImmediate, orders, pattern)) return false;
    auto* sequence = m_context->GetAction<GameSequenceAction>();
    if (sequence && sequence->HasFirstTokenAction(*enemy)) return false;

    const int before = enemy->ExecuteActionCount();
    ZELT_LOG_INFO("<color=red>エネミー行動：実行アクション数加算 " + std::to_string(before) + " -> " +
                      std::to_string(before + 1) + "</color>");
    // Raised only after the pattern has been chosen, so that choice was made with the old count,
    // and once per registration however many orders the pattern gave.
    enemy->AddExecuteActionCount();
    enemy->SetNextActions(orders);
    // Without a sequence the orders are still given to the enemy and published, and the result is
    // still true.
    if (sequence) {
        for (const auto& order : orders) sequence->RegisterActionOrder(order);
    }
    // Comes last, so subscribers find the enemy and the sequence already up to date. The list is
    // emptied when this method returns.
    DoNextEvent(orders);
    return true;
}

// Chooses and builds as an immediate registration would, but leaves the enemy, its count and the
// sequence alone. The matching orders are copied out as shared pointers, so they survive the
// clearing of made.
bool EnemyThinkingAction::HasFormulaVariable(const EnemyPtr& enemy, Variable variableType, Orders& orders) {
    orders.clear();
    if (!enemy) return false;
    Orders made;
    const OrdersBufferReturn giveBack{made, m_actionDataList};
    MstEnemyActionPatternPtr pattern;
    if (!TryGetEnemyActionOrders(enemy, true, made, pattern)) return false;
    for (const auto& order : made) {
        // The orders in made all come from the one chosen pattern, so either all of them pass this
        // test or none does.
        if (order->EnemyActionPattern() && order->EnemyActionPattern()->FormulaVariable() == variableType) {
            orders.push_back(order);
        }
    }
    return !orders.empty();
}

// Enemy and orders are taken by value, so both live as long as the coroutine. Each order finishes
// before the next starts, and none may be null. The action count is not raised and nothing is
// published, unlike in RegisterEnemyAction.
Engine::Task<> EnemyThinkingAction::ExecuteEnemyActionAsync(EnemyPtr enemy, Orders actionOrders) {
    enemy->SetNextActions(actionOrders);
    for (const auto& order : actionOrders) {
        Engine::Task<> run = GameSequenceAction::ExecuteActionAsync(*order);
        co_await std::move(run);
    }
}

}  // namespace Zelt::App::Battle
