#pragma once
// Stand-in until the turn phases land: the turn-start notice and the after stack.

#include "battle/flow/IAction.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class PlayerTurnStartAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<> ExecuteAsync() {
        m_onTurnStart.OnNext(Engine::Unit{});
        co_await m_turnStartAfterStackTask.DispatchAsync();
    }
    Engine::Observable<Engine::Unit> OnTurnStartAsObservable() const { return m_onTurnStart.AsObservable(); }
    Helper::IStackTaskDispatcher& TurnStartAfterStackTask() { return m_turnStartAfterStackTask; }

private:
    Helper::StackTaskDispatcher m_turnStartAfterStackTask;
    Engine::Subject<Engine::Unit> m_onTurnStart;
};

}  // namespace Zelt::App::Battle
