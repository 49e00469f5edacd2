#pragma once
// Stand-in for the enemy turn start: every enemy order awaits it first; here it only counts.

#include "battle/flow/IAction.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class EnemyTurnStartAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<> ExecuteAsync() {
        ++executeCount;
        return Engine::Task<>::Completed();
    }
    void SetEnterExecuteMode() { IsEnterExecute = true; }

    bool IsEnterExecute = false;
    int executeCount = 0;
};

}  // namespace Zelt::App::Battle
