#pragma once
// The player's turn as the partner's action order runs it; the input's hand thinking implements it.

#include "battle/flow/InputResultStatus.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class IPlayerTurnAction {
public:
    virtual ~IPlayerTurnAction() = default;
    // One whole turn.
    virtual Engine::Task<InputResultStatus> ExecuteAsync() = 0;
};

}  // namespace Zelt::App::Battle
