#pragma once
// Stand-in for the enemy turn start: only its enter-execute switch.

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class EnemyTurnStartAction : public IAction<BattleActionContext> {
public:
    bool IsEnterExecute = false;
    void SetEnterExecuteMode() { IsEnterExecute = true; }
};

}  // namespace Zelt::App::Battle
