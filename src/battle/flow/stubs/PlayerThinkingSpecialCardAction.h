#pragma once
// Stand-in until the special-card choice lands: the player backs out at once.

#include "battle/flow/IAction.h"
#include "battle/input/InputResultStatus.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class PlayerThinkingSpecialCardAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<InputResultStatus> ExecuteAsync(int /*selectIndex*/) { co_return InputResultStatus::Canceled; }
};

}  // namespace Zelt::App::Battle
