#pragma once
// The four turn phases. None runs on a clock of its own: the partner's order starts the player turn
// start, every enemy order the enemy turn start, and each start phase first runs the other side's end
// phase. The start phases' flags let each run at most once per change of side, so all enemy orders of
// one slot share one enemy turn start, and a slot without enemy orders gives the player another action
// phase with the same hand and energy.

#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class TurnStartActionBase {
public:
    // Reading clears the flag.
    bool IsExecute() {
        const bool value = m_isExecute;
        m_isExecute = false;
        return value;
    }
    void SetIsExecute(bool value) { m_isExecute = value; }
    // Lets the phase run once although the other side's start phase has not run.
    bool IsEnterExecute() const { return m_isEnterExecuteExecute; }
    void SetIsEnterExecute(bool value) { m_isEnterExecuteExecute = value; }

protected:
    explicit TurnStartActionBase(bool isEnterExecute) : m_isEnterExecuteExecute(isEnterExecute) {}
    ~TurnStartActionBase() = default;

private:
    bool m_isExecute = false;
    bool m_isEnterExecuteExecute;
};

class PlayerTurnStartAction final : public TurnStartActionBase, public IAction<BattleActionContext> {
public:
    explicit PlayerTurnStartAction(BattleActionContext& context);

    Engine::Task<> ExecuteAsync();

    Helper::IStackTaskDispatcher& TurnStartBeforeStackTask() { return m_turnStartBeforeStackTask; }
    Helper::IStackTaskDispatcher& TurnStartAfterStackTask() { return m_turnStartAfterStackTask; }
    Helper::IStackTaskDispatcher& DrawAfterStackTask() { return m_drawAfterStackTask; }

    Engine::Observable<Engine::Unit> OnTurnStartAsObservable() const { return m_onTurnStart.AsObservable(); }
    Engine::Observable<Engine::Unit> OnResetEnergyObservable() const {
        return m_onResetEnergy.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnResetHandObservable() const { return m_onResetHand.AsObservable(); }

    // Puts the deck's first-hand cards where the first turn's draw reaches them.
    static void ApplyFirstHandAbility(BattleCardList& deck);
    static int FirstHandCardCount(const BattleCardList& deck);

private:
    // The phase ends when the battle is over and the partner carries a debuff.
    bool IsStopped() const;

    BattleActionContext* m_context;
    Helper::StackTaskDispatcher m_turnStartBeforeStackTask;
    Helper::StackTaskDispatcher m_turnStartAfterStackTask;
    Helper::StackTaskDispatcher m_drawAfterStackTask;
    Engine::Subject<Engine::Unit> m_onTurnStart;
    Engine::Subject<Engine::Unit> m_onResetEnergy;
    Engine::Subject<Engine::Unit> m_onResetHand;
};

class EnemyTurnStartAction final : public TurnStartActionBase, public IAction<BattleActionContext> {
public:
    explicit EnemyTurnStartAction(BattleActionContext& context);

    Engine::Task<> ExecuteAsync();
    // An initiative enemy's immediate orders run an enemy turn start before any player turn.
    void SetEnterExecuteMode() { SetIsEnterExecute(true); }

    Helper::IStackTaskDispatcher& TurnStartBeforeStackTask() { return m_turnStartBeforeStackTask; }
    Helper::IStackTaskDispatcher& TurnStartAfterStackTask() { return m_turnStartAfterStackTask; }
    Engine::Observable<Engine::Unit> OnTurnStartAsObservable() const { return m_onTurnStart.AsObservable(); }

private:
    Engine::Task<> RunAsync(bool runPlayerTurnEnd);

    BattleActionContext* m_context;
    Helper::StackTaskDispatcher m_turnStartBeforeStackTask;
    Helper::StackTaskDispatcher m_turnStartAfterStackTask;
    Engine::Subject<Engine::Unit> m_onTurnStart;
};

class PlayerTurnEndAction final : public IAction<BattleActionContext> {
public:
    explicit PlayerTurnEndAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<> ExecuteAsync();

    Helper::IStackTaskDispatcher& TurnEndBeforeStackTask() { return m_turnEndBeforeStackTask; }
    Helper::IStackTaskDispatcher& TurnEndAfterStackTask() { return m_turnEndAfterStackTask; }
    Engine::Observable<Engine::Unit> OnTurnEndBeforeAsObservable() const {
        return m_onTurnEndBefore.AsObservable();
    }
    // After the hand has been discarded and the decay done.
    Engine::Observable<Engine::Unit> OnTurnEndAsObservable() const { return m_onTurnEndAfter.AsObservable(); }

private:
    BattleActionContext* m_context;
    std::vector<Engine::Task<>> m_tasks;
    Helper::StackTaskDispatcher m_turnEndBeforeStackTask;
    Helper::StackTaskDispatcher m_turnEndAfterStackTask;
    Engine::Subject<Engine::Unit> m_onTurnEndBefore;
    Engine::Subject<Engine::Unit> m_onTurnEndAfter;
};

class EnemyTurnEndAction final : public IAction<BattleActionContext> {
public:
    explicit EnemyTurnEndAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<> ExecuteAsync();

    Helper::IStackTaskDispatcher& TurnEndBeforeStackTask() { return m_turnEndBeforeStackTask; }
    Helper::IStackTaskDispatcher& TurnEndAfterStackTask() { return m_turnEndAfterStackTask; }
    Engine::Observable<Engine::Unit> OnTurnEndAsObservable() const { return m_onTurnEnd.AsObservable(); }

private:
    Engine::Task<> SettleThenEndAsync();

    BattleActionContext* m_context;
    Helper::StackTaskDispatcher m_turnEndBeforeStackTask;
    Helper::StackTaskDispatcher m_turnEndAfterStackTask;
    Engine::Subject<Engine::Unit> m_onTurnEnd;
};

}  // namespace Zelt::App::Battle
