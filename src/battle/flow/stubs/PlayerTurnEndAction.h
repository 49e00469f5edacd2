#pragma once
// Stand-in until the turn phases land: the turn-end notice and the after stack.

#include "battle/flow/IAction.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class PlayerTurnEndAction final : public IAction<BattleActionContext> {
public:
    // The notice, then the after stack in order.
    Engine::Task<> ExecuteAsync() {
        m_onTurnEndAfter.OnNext(Engine::Unit{});
        co_await m_turnEndAfterStackTask.DispatchAsync();
    }
    Engine::Observable<Engine::Unit> OnTurnEndAsObservable() const { return m_onTurnEndAfter.AsObservable(); }
    Helper::IStackTaskDispatcher& TurnEndAfterStackTask() { return m_turnEndAfterStackTask; }

private:
    Helper::StackTaskDispatcher m_turnEndAfterStackTask;
    Engine::Subject<Engine::Unit> m_onTurnEndAfter;
};

}  // namespace Zelt::App::Battle
