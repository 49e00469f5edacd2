#pragma once
// One enemy on the field: built from its master record into a slot of the field group, with its
// attack value, its next action orders and the streams that tell the views when those change.

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "battle/tokens/AttackPower.h"
#include "battle/tokens/Token.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
#include "master/records/Enemy.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"

namespace Zelt::App::Battle {
class BattleCardData;
}

namespace Zelt::App::Battle::TokenActionOrder {
class EnemyActionOrder;
}

namespace Zelt::App::Battle::TokenOperator {

class TokenReactionScheduler;
class Enemy;

// A value kept equal to something of an enemy's attack while it is linked (an attack order's preview).
// The enemy feeds all its links from one subscription of its own, so a link costs no subscription.
class AttackPowerFollower {
public:
    AttackPowerFollower() = default;
    AttackPowerFollower(const AttackPowerFollower&) = delete;
    AttackPowerFollower& operator=(const AttackPowerFollower&) = delete;
    // Stops following; a link whose enemy is gone is already undone.
    void Unfollow();

protected:
    ~AttackPowerFollower() { Unfollow(); }
    // The enemy's attack value changed (or the link was just made).
    virtual void OnAttackPowerChanged() = 0;

private:
    friend class Enemy;
    Enemy* m_followed = nullptr;
};

using EnemyActionOrderPtr = std::shared_ptr<TokenActionOrder::EnemyActionOrder>;
using MstEnemyPtr = std::shared_ptr<const Mst::Class::Enemy>;
using MstEnemyActionPtr = std::shared_ptr<const Mst::Class::EnemyAction>;
using MstEnemyActionPatternPtr = std::shared_ptr<const Mst::Class::EnemyActionPattern>;
// (action, pattern, whether the order is not part of a multi-action)
using EnemyActionEvent = std::tuple<MstEnemyActionPtr, MstEnemyActionPatternPtr, bool>;

class Enemy : public Token, public std::enable_shared_from_this<Enemy> {
public:
    // maxHp/hp and money are the spawner's; the name is the record's.
    Enemy(int maxHp, int hp, int money, BattleActionContext* context, int spawnIndex, MstEnemyPtr mstEnemy,
          int priority, bool isPlayEntrySE, TokenOperator::TokenReactionScheduler* scheduler,
          std::unique_ptr<IStatusAffect> statusAffect = nullptr);
    ~Enemy() override;

    bool IsEnemy() const override { return true; }

    Engine::ReadOnlyReactiveProperty<int> SpawnIndexRP() const { return m_spawnIndexRP; }
    int SpawnIndex() const { return m_spawnIndexRP.Value(); }
    Battle::AttackPower& AttackPower() { return m_attackPower; }
    const Battle::AttackPower& AttackPower() const { return m_attackPower; }
    const MstEnemyPtr& MstEnemy() const { return m_mstEnemy; }
    int TargetPriority = 0;
    bool IsPlayEntrySE = false;
    // The orders last registered; empty until the first registration.
    std::vector<EnemyActionOrderPtr> LatestNextActionOrders;

    // Stores the orders (never empty) and announces the new first one.
    void SetNextActions(const std::vector<EnemyActionOrderPtr>& orders);
    // An order started: the action for the voice, then the first next order leaves its intent.
    void RemovedEnemyAction(MstEnemyActionPtr enemyAction, MstEnemyActionPatternPtr pattern, bool isSingleAction);
    bool AnyPlayerDamageNextAction() const;
    bool AnyRegisteredTypeNextAction(Mst::Class::EnemyAction::ActionType actionType) const;
    // Remembers the pattern; true only when one was remembered before with the same priority.
    bool ContainsLatestActionPattern(MstEnemyActionPatternPtr pattern);
    // Links the follower after those linked before it and brings it up to date at once, as a
    // subscription to the attack value would; it is then told of every change in link order.
    void FollowAttackPower(AttackPowerFollower& follower);

    Engine::Observable<EnemyActionEvent> OnEnemyActionAsObservable() const {
        return m_onRemoveEnemyAction.AsObservable();
    }
    Engine::Observable<EnemyActionOrderPtr> OnBeforeUpdateNextActionFirstAsObservable() const {
        return m_onBeforeUpdateNextActionFirst.AsObservable();
    }
    Engine::Observable<EnemyActionOrderPtr> OnAfterUpdateNextActionFirstAsObservable() const {
        return m_onAfterUpdateNextActionFirst.AsObservable();
    }

    // The enemy timeline of a reaction group: empty for an empty ID, "attack1" when none is found.
    TokenTimelineKind TimelineKind() const override { return TokenTimelineKind::Enemy; }

protected:
    void OnDamageAfter(DamageResult& damageResult) override;
    Engine::Task<> OnDefeatTask(Engine::CancellationToken ct, bool forceDefeat) override;
    Engine::Task<> OnDestroyTask(Engine::CancellationToken ct) override;

private:
    Engine::Task<> ExecuteKillAnimationTask(Engine::CancellationToken ct);
    Engine::Task<> ExecuteEnemyKillSelfCardAbility(BattleCardData* card);
    friend class AttackPowerFollower;
    void UnlinkFollower(AttackPowerFollower& follower);
    void NotifyAttackPowerFollowers();

    Engine::Subject<EnemyActionEvent> m_onRemoveEnemyAction;
    Engine::Subject<EnemyActionOrderPtr> m_onBeforeUpdateNextActionFirst;
    Engine::Subject<EnemyActionOrderPtr> m_onAfterUpdateNextActionFirst;
    Engine::ReactiveProperty<int> m_spawnIndexRP;
    MstEnemyActionPatternPtr m_latestActionPattern;
    Battle::AttackPower m_attackPower;
    MstEnemyPtr m_mstEnemy;
    // Made with the first link; a link undone while they are told leaves a hole, closed afterwards.
    Engine::PooledVector<AttackPowerFollower*> m_attackFollowers;
    Engine::Subscription m_attackFollowSubscription;
    int m_notifyingFollowers = 0;
};

using EnemyPtr = std::shared_ptr<Enemy>;

}  // namespace Zelt::App::Battle::TokenOperator
