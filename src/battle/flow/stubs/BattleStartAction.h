#pragma once
// Stand-in for the battle start: only the flags the enemy action choice and the spawn read.

#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class BattleStartAction final : public IAction<BattleActionContext> {
public:
    bool IsBuildReady = true;
    bool IsReady = true;
};

}  // namespace Zelt::App::Battle
