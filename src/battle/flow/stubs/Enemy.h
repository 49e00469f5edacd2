#pragma once
// Stand-in for the enemy combatant: its record, slot, attack power and next-action orders, and the
// token's timeline, effect and destroy steps as far as the enemy orders use them (each play only
// records what it was asked for).

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/tokens/Token.h"
#include "engine/rx/ReactiveProperty.h"
#include "master/records/Enemy.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"

namespace Zelt::App::Battle::TokenActionOrder {
class EnemyActionOrder;
}

namespace Zelt::App::Battle::TokenOperator {

class Enemy final : public Token {
public:
    using EnemyActionOrderPtr = std::shared_ptr<TokenActionOrder::EnemyActionOrder>;
    using MstEnemyActionPtr = std::shared_ptr<const Mst::Class::EnemyAction>;
    using MstEnemyActionPatternPtr = std::shared_ptr<const Mst::Class::EnemyActionPattern>;
    using EnemyActionEvent = std::tuple<MstEnemyActionPtr, MstEnemyActionPatternPtr, bool>;

    Enemy(int maxHp, int hp, int money, BattleActionContext* context, int spawnIndex,
          std::shared_ptr<const Mst::Class::Enemy> mstEnemy, int priority, bool isPlayEntrySE,
          std::unique_ptr<IStatusAffect> statusAffect = nullptr);

    bool IsEnemy() const override { return true; }
    const std::shared_ptr<const Mst::Class::Enemy>& MstEnemy() const { return m_mstEnemy; }
    Battle::AttackPower& AttackPower() { return *m_attackPower; }
    Engine::ReadOnlyReactiveProperty<int> SpawnIndexRP() const { return m_spawnIndexRP; }
    int TargetPriority() const { return m_targetPriority; }
    bool IsPlayEntrySE() const { return m_isPlayEntrySE; }

    void SetNextActions(std::vector<EnemyActionOrderPtr> orders);
    void RemovedEnemyAction(MstEnemyActionPtr action, MstEnemyActionPatternPtr pattern, bool isSingle);
    // Held weakly: each order owns its enemy, so a strong list would keep both alive for good.
    std::vector<EnemyActionOrderPtr> LatestNextActionOrders() const;
    Engine::Observable<EnemyActionEvent> OnEnemyActionAsObservable() const { return m_onRemoveEnemyAction.AsObservable(); }

    // Token steps owned elsewhere; here they record their calls and complete at once.
    Engine::Task<> PlayTokenTimelineTask(std::string reactionGroupID, std::string characterID,
                                         Engine::CancellationToken ct);
    Engine::Task<> PlayEffectTask(std::string groupId, int index, Engine::CancellationToken ct);
    Engine::Task<> DestroyTask(Engine::CancellationToken ct);

    std::vector<std::string> playedTimelines;
    std::vector<std::pair<std::string, int>> playedEffects;

private:
    std::shared_ptr<const Mst::Class::Enemy> m_mstEnemy;
    std::unique_ptr<Battle::AttackPower> m_attackPower;
    Engine::ReactiveProperty<int> m_spawnIndexRP;
    int m_targetPriority;
    bool m_isPlayEntrySE;
    std::vector<std::weak_ptr<TokenActionOrder::EnemyActionOrder>> m_latestNextActionOrders;
    Engine::Subject<EnemyActionEvent> m_onRemoveEnemyAction;
};

using EnemyPtr = std::shared_ptr<Enemy>;

}  // namespace Zelt::App::Battle::TokenOperator
