#pragma once
// Stand-in for the enemy turn end until the real phase lands: it publishes its stream, then runs its
// before-tasks.

#include "battle/flow/IAction.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class EnemyTurnEndAction final : public IAction<BattleActionContext> {
public:
    Helper::IStackTaskDispatcher& TurnEndBeforeStackTask() { return m_turnEndBeforeStackTask; }
    Engine::Observable<Engine::Unit> OnTurnEndAsObservable() const { return m_onTurnEnd.AsObservable(); }

    // Seen by tests: one enemy turn end.
    Engine::Task<> ExecuteAsync() {
        m_onTurnEnd.OnNext(Engine::Unit{});
        auto before = m_turnEndBeforeStackTask.DispatchAsync();
        co_await before;
    }

private:
    Helper::StackTaskDispatcher m_turnEndBeforeStackTask;
    Engine::Subject<Engine::Unit> m_onTurnEnd;
};

}  // namespace Zelt::App::Battle
