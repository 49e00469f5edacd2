#pragma once
// Stand-in for the enemy spawn: records each summon request and spawns nobody.

#include <string>
#include <vector>

#include "battle/flow/IAction.h"
#include "battle/tokens/Enemy.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class EnemySpawnAction final : public IAction<BattleActionContext> {
public:
    struct Request {
        std::string enemyID;
        int spawnIndex;
        int priority;
        std::string effectId;
        bool isPlayEntrySE;
    };

    Engine::Task<TokenOperator::EnemyPtr> Spawn(std::string enemyID, int spawnIndex, int priority, std::string effectId,
                                                Engine::CancellationToken, bool isPlayEntrySE) {
        requests.push_back({std::move(enemyID), spawnIndex, priority, std::move(effectId), isPlayEntrySE});
        return Engine::Task<TokenOperator::EnemyPtr>::FromResult(nullptr);
    }

    std::vector<Request> requests;
};

}  // namespace Zelt::App::Battle
