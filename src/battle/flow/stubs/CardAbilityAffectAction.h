#pragma once
// Stand-in for the ability execution until the real action lands: a whole trigger runs nothing.

#include <functional>

#include "battle/flow/IAction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class CardAbilityAffectAction final : public IAction<BattleActionContext> {
public:
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;

    Engine::Task<> ExecuteCardAbilityTask(Condition condition, Engine::CancellationToken /*ct*/) {
        if (OnExecuteCardAbilityTask) OnExecuteCardAbilityTask(condition);
        co_return;
    }

    // Seen by tests: every whole-trigger run.
    std::function<void(Condition)> OnExecuteCardAbilityTask;
};

}  // namespace Zelt::App::Battle
