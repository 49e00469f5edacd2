#pragma once
// Stand-in until the turn phases land: the enemy turn-end notice.

#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class EnemyTurnEndAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<> ExecuteAsync() {
        m_onTurnEnd.OnNext(Engine::Unit{});
        co_return;
    }
    Engine::Observable<Engine::Unit> OnTurnEndAsObservable() const { return m_onTurnEnd.AsObservable(); }

private:
    Engine::Subject<Engine::Unit> m_onTurnEnd;
};

}  // namespace Zelt::App::Battle
