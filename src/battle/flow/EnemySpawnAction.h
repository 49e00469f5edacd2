#pragma once
// Bringing combatants onto the field: enemies from their master records into their slots, each
// waiting for its view, then given their first next actions; and the partner's entry.

#include <memory>
#include <string>
#include <tuple>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Enemy.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

// (enemy, effect ID (may be empty), handle the view completes)
using SpawnEnemyEvent = std::tuple<TokenOperator::EnemyPtr, std::string, ITaskHandler*>;

class EnemySpawnAction : public IAction<BattleActionContext> {
public:
    EnemySpawnAction(BattleActionContext& context, TokenOperator::TokenReactionScheduler* tokenReactionScheduler,
                     int mapLevel);

    // True from the start of a spawn to its end.
    bool IsSpawnReaction = false;

    void SetupSpawnLayout(const std::string& spawnLayoutName);
    // Builds the enemy of the master ID at this battle's level and spawns it; null when the master
    // data has no such enemy.
    Engine::Task<TokenOperator::EnemyPtr> Spawn(std::string enemyID, int spawnIndex, int priority, std::string effectId,
                                                Engine::CancellationToken ct, bool isPlayEntrySE = true);
    // The same from a record the caller has found already (not null).
    Engine::Task<TokenOperator::EnemyPtr> SpawnRecord(std::shared_ptr<const Mst::Class::Enemy> mstEnemy, int spawnIndex,
                                                      int priority, std::string effectId, Engine::CancellationToken ct,
                                                      bool isPlayEntrySE = true);
    // Writes the enemy into its slot (an occupant is defeated), waits for its view, then registers
    // its next actions.
    Engine::Task<> Spawn(TokenOperator::EnemyPtr enemy, std::string effectId, Engine::CancellationToken ct);

    Engine::Observable<std::string> OnSetupSpawnLayoutName() const { return m_setupSpawnLayoutName.AsObservable(); }
    Engine::Observable<SpawnEnemyEvent> OnSpawnEnemyAsObservable() const { return m_onSpawnEnemy.AsObservable(); }

private:
    Engine::Task<> RegisterNextActionsAfterBuild(TokenOperator::EnemyPtr enemy);
    void RegisterNextActions(TokenOperator::Enemy& enemy);

    BattleActionContext* m_context;
    TokenOperator::TokenReactionScheduler* m_tokenReactionScheduler;
    int m_mapLevel;
    Engine::Subject<std::string> m_setupSpawnLayoutName;
    Engine::Subject<SpawnEnemyEvent> m_onSpawnEnemy;
};

using SpawnPartnerEvent = std::tuple<TokenOperator::Partner*, ITaskHandler*>;

class PartnerSpawnAction : public IAction<BattleActionContext> {
public:
    explicit PartnerSpawnAction(BattleActionContext& context) : m_context(&context) {}

    // Publishes the partner with the action's own handle and waits until a view completes it.
    Engine::Task<> ExecuteAsync();
    Engine::Observable<SpawnPartnerEvent> OnSpawnAsObservable() const { return m_onSpawn.AsObservable(); }

private:
    BattleActionContext* m_context;
    Helper::TaskHandler m_taskHandler;
    Engine::Subject<SpawnPartnerEvent> m_onSpawn;
};

}  // namespace Zelt::App::Battle
