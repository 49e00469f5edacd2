/*
 * Builds enemies from their master records, logs what they are asked to play, and answers queries
 * over the field's enemy slots. Slots keep their positions: a removed enemy leaves a null behind,
 * so the loops here skip empty slots. Destroying an enemy joins both halves, dropping its orders
 * and then clearing its slot.
 */
#include "battle/flow/stubs/Enemy.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/StatusAffect.h"
#include "battle/flow/stubs/EnemyGroupQueries.h"
#include "battle/flow/stubs/GameSequenceAction.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::Battle::TokenOperator {

// Without a master record the name is empty and the attack power starts from 0. The base class
// reads the name before the record is moved into m_mstEnemy, so the body must use the member, not
// the emptied parameter.
Enemy::Enemy(int maxHp, int hp, int money, BattleActionContext* context, int spawnIndex,
             std::shared_ptr<const Mst::Class::Enemy> mstEnemy, int priority, bool isPlayEntrySE,
             std::unique_ptr<IStatusAffect> statusAffect)
    : Token(mstEnemy ? mstEnemy->Name().Str() : std::string(), context, maxHp, hp, money, std::move(statusAffect)),
      m_mstEnemy(std::move(mstEnemy)),
      m_spawnIndexRP(spawnIndex),
      m_targetPriority(priority),
      m_isPlayEntrySE(isPlayEntrySE) {
    m_attackPower = std::make_unique<Battle::AttackPower>(this, m_mstEnemy ? m_mstEnemy->AttackPower() : 0);
    if (auto* container = Container()) {
        // The callback captures this and uses m_attackPower, so the power object is created first
        // and the subscription is kept among the enemy's own disposables.
        StatusUpdateEventDisposables().Add(
            container->OnPowerChangedAsObservable().Subscribe([this](float) { m_attackPower->Recalculate(); }));
    }
}

void Enemy::SetNextActions(std::vector<EnemyActionOrderPtr> orders) {
    // Replaces the previous list and holds the orders weakly, so listing an order here does not
    // keep it alive.
    m_latestNextActionOrders.assign(orders.begin(), orders.end());
}

std::vector<Enemy::EnemyActionOrderPtr> Enemy::LatestNextActionOrders() const {
    std::vector<EnemyActionOrderPtr> result;
    for (const auto& order : m_latestNextActionOrders) {
        // Released orders are skipped: if three were set and one is gone, two are returned in
        // their original order.
        if (auto alive = order.lock()) result.push_back(std::move(alive));
    }
    return result;
}

void Enemy::RemovedEnemyAction(MstEnemyActionPtr action, MstEnemyActionPatternPtr pattern, bool isSingle) {
    // Without an action nothing is published; a null pattern is passed on to subscribers.
    if (!action) return;
    m_onRemoveEnemyAction.OnNext({std::move(action), std::move(pattern), isSingle});
}

Engine::Task<> Enemy::PlayTokenTimelineTask(std::string reactionGroupID, std::string, Engine::CancellationToken) {
    // An empty group ID leaves no entry, yet the task still completes.
    if (!reactionGroupID.empty()) playedTimelines.push_back(std::move(reactionGroupID));
    return Engine::Task<>::Completed();
}

Engine::Task<> Enemy::PlayEffectTask(std::string groupId, int index, Engine::CancellationToken) {
    playedEffects.emplace_back(std::move(groupId), index);
    return Engine::Task<>::Completed();
}

Engine::Task<> Enemy::DestroyTask(Engine::CancellationToken) {
    if (auto* context = Context()) {
        // The orders go first because they point back to this enemy. Clearing the slot may release
        // its last owner, so no member may be touched after that.
        if (auto* sequence = context->GetAction<GameSequenceAction>()) sequence->RemoveActionOrders(*this);
        EnemyGroupQueries::Remove(*context, *this);
    }
    return Engine::Task<>::Completed();
}

}  // namespace Zelt::App::Battle::TokenOperator

namespace Zelt::App::Battle {

std::vector<EnemyGroupQueries::EnemyPtr> EnemyGroupQueries::AliveEnemies(BattleActionContext& context) {
    std::vector<EnemyPtr> result;
    auto& group = context.FieldEnemies();
    for (int i = 0; i < group.Length(); ++i) {
        // The cast gives null for an empty slot as well as for a token that is not an Enemy.
        auto enemy = std::dynamic_pointer_cast<TokenOperator::Enemy>(group.At(i));
        if (enemy && !enemy->IsDead()) result.push_back(std::move(enemy));
    }
    return result;
}

int EnemyGroupQueries::AliveEnemyCount(BattleActionContext& context) {
    return static_cast<int>(AliveEnemies(context).size());
}

// Matches dead enemies too, since only the guid is compared. On a miss index becomes -1,
// overwriting whatever the caller had there.
bool EnemyGroupQueries::FindIndex(BattleActionContext& context, const std::string& guid, int& index) {
    auto& group = context.FieldEnemies();
    for (int i = 0; i < group.Length(); ++i) {
        if (group.At(i) && group.At(i)->Guid() == guid) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

bool EnemyGroupQueries::TryGetRandomAliveEnemy(BattleActionContext& context, const Filter& filter, EnemyPtr& enemy) {
    std::vector<EnemyPtr> candidates;
    for (auto& alive : AliveEnemies(context)) {
        if (!filter || filter(*alive)) candidates.push_back(alive);
    }
    // Cleared before the early return, so a failed pick does not leave the caller's earlier enemy
    // in place.
    enemy = nullptr;
    if (candidates.empty()) return false;
    // Three candidates call Range(0, 3), which relies on an exclusive upper bound to stay within 0
    // to 2. With no candidates the generator is not advanced.
    enemy = candidates[static_cast<std::size_t>(context.Random().Range(0, static_cast<int>(candidates.size())))];
    return true;
}

Engine::Task<> EnemyGroupQueries::AllAliveEnemyTask(BattleActionContext& context,
                                                    std::function<Engine::Task<>(EnemyPtr)> task) {
    std::vector<Engine::Task<>> tasks;
    auto& group = context.FieldEnemies();
    for (int i = 0; i < group.Length(); ++i) {
        auto enemy = std::dynamic_pointer_cast<TokenOperator::Enemy>(group.At(i));
        // Every task is created before the first wait, so the callback is called for all living
        // enemies up front, in slot order.
        if (enemy && !enemy->IsDead()) tasks.push_back(task(enemy));
    }
    if (tasks.empty()) co_return;
    Engine::Task<> all = Engine::WhenAll(std::move(tasks));
    co_await std::move(all);
}

Engine::Task<> EnemyGroupQueries::RandomAliveEnemyTask(BattleActionContext& context,
                                                       std::function<Engine::Task<>(EnemyPtr)> task, Filter filter) {
    EnemyPtr enemy;
    // With no matching enemy the callback is not called and the task simply ends.
    if (!TryGetRandomAliveEnemy(context, filter, enemy)) co_return;
    Engine::Task<> run = task(enemy);
    co_await std::move(run);
}

void EnemyGroupQueries::Remove(BattleActionContext& context, const TokenOperator::Enemy& enemy) {
    int index = -1;
    // Blanks the slot instead of shrinking the group: removing index 1 of three leaves the others
    // at 0 and 2. An enemy not on the field is ignored.
    if (FindIndex(context, enemy.Guid(), index)) context.FieldEnemies().Set(index, nullptr);
}

}  // namespace Zelt::App::Battle
