#pragma once
// Stand-in for the enemy group's queries and fan-outs over the field's enemy slots, until the group
// holds enemies itself. Random picks draw from the battle's generator.

#include <functional>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/stubs/Enemy.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

struct EnemyGroupQueries {
    using EnemyPtr = TokenOperator::EnemyPtr;
    using Filter = std::function<bool(const TokenOperator::Enemy&)>;

    // The alive enemies in slot order.
    static std::vector<EnemyPtr> AliveEnemies(BattleActionContext& context);
    static int AliveEnemyCount(BattleActionContext& context);
    static bool FindIndex(BattleActionContext& context, const std::string& guid, int& index);
    static bool TryGetRandomAliveEnemy(BattleActionContext& context, const Filter& filter, EnemyPtr& enemy);
    // Starts the task for every alive enemy, then waits for all of them.
    static Engine::Task<> AllAliveEnemyTask(BattleActionContext& context,
                                            std::function<Engine::Task<>(EnemyPtr)> task);
    static Engine::Task<> RandomAliveEnemyTask(BattleActionContext& context,
                                               std::function<Engine::Task<>(EnemyPtr)> task, Filter filter = {});
    static void Remove(BattleActionContext& context, const TokenOperator::Enemy& enemy);
};

}  // namespace Zelt::App::Battle
