#pragma once
// Stand-in for the battle start: only whether the build is still running.

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleStartAction : public IAction<BattleActionContext> {
public:
    bool IsBuildReady = true;
};

}  // namespace Zelt::App::Battle
