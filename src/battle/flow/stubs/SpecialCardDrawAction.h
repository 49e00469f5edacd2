#pragma once
// Stand-in for dealing the special cards until the real action lands: deals nothing.

#include <functional>

#include "battle/flow/IAction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class SpecialCardDrawAction final : public IAction<BattleActionContext> {
public:
    explicit SpecialCardDrawAction(BattleActionContext& /*context*/) {}

    Engine::Task<int> DrawTask(Engine::CancellationToken /*ct*/) {
        if (OnDrawTask) OnDrawTask();
        co_return 0;
    }

    // Seen by tests: every call.
    std::function<void()> OnDrawTask;
};

}  // namespace Zelt::App::Battle
