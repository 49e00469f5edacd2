/*
 * Accepts spawn requests and answers each with a null enemy, leaving the field as it was.
 */
#pragma once
// Stand-in until the spawn actions land: spawns nobody.

#include <string>

#include "battle/flow/IAction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class TokenReactionScheduler;
namespace TokenOperator {
class Enemy;
}

class EnemySpawnAction final : public IAction<BattleActionContext> {
public:
    EnemySpawnAction(BattleActionContext& context, TokenReactionScheduler* tokenReactionScheduler, int mapLevel)
        : m_context(&context), m_tokenReactionScheduler(tokenReactionScheduler), m_mapLevel(mapLevel) {}

    // The layout name is not kept, so calling this before or after Spawn makes no difference.
    void SetupSpawnLayout(const std::string& /*spawnLayoutName*/) {}
    // Null is the normal answer here, so callers have to check it. The token is not consulted, and
    // a cancelled one gives the same null.
    Engine::Task<TokenOperator::Enemy*> Spawn(std::string /*enemyID*/, int /*spawnIndex*/, int /*priority*/,
                                              std::string /*effectID*/, Engine::CancellationToken /*ct*/,
                                              bool /*isPlayEntrySE*/ = true) {
        co_return nullptr;
    }

private:
    // Borrowed like the scheduler below; this action deletes neither.
    BattleActionContext* m_context;
    TokenReactionScheduler* m_tokenReactionScheduler;
    int m_mapLevel;
};

}  // namespace Zelt::App::Battle
