#pragma once
// Decides what each enemy does next: asks the action choice for its pattern, makes one order per
// action of it, hands them to the enemy and places them on the turn sequence one slot after the
// enemy's last order (or in the current slot when immediate), and announces them to the views.

#include <memory>
#include <vector>

#include "battle/flow/IAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class EnemyThinkingAction final : public IAction<BattleActionContext> {
public:
    using EnemyActionOrderPtr = TokenActionOrder::EnemyActionOrderPtr;
    using EnemyPtr = TokenActionOrder::EnemyPtr;
    using Orders = std::vector<EnemyActionOrderPtr>;
    using Variable = Mst::Class::EnemyActionPattern::FormulaVariableType;

    explicit EnemyThinkingAction(BattleActionContext& context) : m_context(&context) {}

    // True when orders were registered.
    bool RegisterEnemyAction(const EnemyPtr& enemy, bool isImmediate);
    // Whether the pattern the enemy would choose now has its first formula on the variable.
    bool HasFormulaVariable(const EnemyPtr& enemy, Variable variableType, Orders& orders);
    Engine::Observable<Orders> OnNextEventAsObservable() const { return m_onNextEvent.AsObservable(); }
    // Runs the orders one after another outside the slots.
    static Engine::Task<> ExecuteEnemyActionAsync(EnemyPtr enemy, Orders actionOrders);

private:
    bool TryGetEnemyActionOrders(const EnemyPtr& enemy, bool isImmediate, Orders& actionOrders,
                                 TokenActionOrder::MstEnemyActionPatternPtr& enemyActionPattern);
    EnemyActionOrderPtr GetEnemyActionData(const EnemyPtr& enemy, const TokenActionOrder::MstEnemyActionPtr& enemyAction,
                                           const TokenActionOrder::MstEnemyActionPatternPtr& enemyActionPattern,
                                           bool isImmediate, bool isMultiAction);
    void DoNextEvent(const Orders& orders) { m_onNextEvent.OnNext(orders); }
    // The buff setup of an action that names one, found once a battle for each action.
    const TokenActionOrder::EnemyActionBuffSetup* BuffSetupOf(const TokenActionOrder::MstEnemyActionPtr& enemyAction);

    BattleActionContext* m_context;
    Orders m_actionDataList;
    // Found ones, kept for the battle: the records do not change while it runs.
    std::vector<TokenActionOrder::EnemyActionBuffSetup> m_buffSetups;
    TokenActionOrder::EnemyActionBuffSetup m_unfoundBuffSetup;
    Engine::Subject<Orders> m_onNextEvent;
};

}  // namespace Zelt::App::Battle
