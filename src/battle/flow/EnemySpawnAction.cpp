/*
 * Puts enemies on the field and holds each spawn until its view has finished the entry. A spawn by
 * ID finds the master record, the record is turned into an Enemy with its level and health
 * settled, and the last overload fills the slot, publishes the event and waits on the handle sent
 * with it. Only then are next actions registered through EnemyThinkingAction, at once or, during
 * the battle's build, after it. The partner's entry uses the same publish-and-wait pattern with a
 * handle of its own.
 */
#include "battle/flow/EnemySpawnAction.h"

#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/BattleCharmAbilityShortCut.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/EnemyThinkingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/task/FramePool.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

// The one place that may set a shared enemy record's level.
class EnemySpawner {
public:
    // The record is const and shared, so the level written here is seen by every holder of that
    // record, not just by the enemy being spawned.
    static void SetLevel(const Mst::Class::Enemy& enemy, int level) { Mst::Class::EnemyLevelAccess::SetLevel(enemy, level); }
};

namespace {

// Clears the spawn flag on every way out of a spawn, a failure or a cancellation included.
class SpawnReactionScope {
public:
    explicit SpawnReactionScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~SpawnReactionScope() { m_flag = false; }
    // Not copyable, because a copy's destructor would clear the flag while the spawn is still
    // going on.
    SpawnReactionScope(const SpawnReactionScope&) = delete;
    SpawnReactionScope& operator=(const SpawnReactionScope&) = delete;

private:
    bool& m_flag;
};

// Gives 0 when there is no running battle, which leaves enemies with their normal health.
int EnemyHp1Count(const BattleActionContext& context) {
    const auto battle = context.RunBattle();
    return battle ? battle->EnemyHp1Count() : 0;
}

}  // namespace

EnemySpawnAction::EnemySpawnAction(BattleActionContext& context,
                                   TokenOperator::TokenReactionScheduler* tokenReactionScheduler, int mapLevel)
    : m_context(&context), m_tokenReactionScheduler(tokenReactionScheduler), m_mapLevel(mapLevel) {}

void EnemySpawnAction::SetupSpawnLayout(const std::string& spawnLayoutName) {
    m_setupSpawnLayoutName.OnNext(spawnLayoutName);
}

// Not a coroutine itself: an unknown ID returns a finished task, with the spawn flag untouched and
// no event published.
Engine::Task<TokenOperator::EnemyPtr> EnemySpawnAction::Spawn(std::string enemyID, int spawnIndex, int priority,
                                                              std::string effectId, Engine::CancellationToken ct,
                                                              bool isPlayEntrySE) {
    Helper::MstPtr<Mst::Class::Enemy> mstEnemy;
    if (!Helper::MstEnemyFinder::TryFindMst(enemyID, mstEnemy) || !mstEnemy) {
        return Engine::Task<TokenOperator::EnemyPtr>::FromResult(nullptr);
    }
    return SpawnRecord(std::move(mstEnemy), spawnIndex, priority, std::move(effectId), std::move(ct), isPlayEntrySE);
}

Engine::Task<TokenOperator::EnemyPtr> EnemySpawnAction::SpawnRecord(std::shared_ptr<const Mst::Class::Enemy> mstEnemy,
                                                                    int spawnIndex, int priority, std::string effectId,
                                                                    Engine::CancellationToken ct, bool isPlayEntrySE) {
    SpawnReactionScope spawning(IsSpawnReaction);
    // Set before HP() is read and before the enemy is built, so that whatever they take from the
    // record is at the map's level.
    EnemySpawner::SetLevel(*mstEnemy, m_mapLevel);
    // With a count of 2 and a record HP of 40 both values start at 1; with a count of 0 they start
    // at 40. The charm steps below still run on either result.
    int maxHp = EnemyHp1Count(*m_context) >= 1 ? 1 : mstEnemy->HP();
    int hp = maxHp;
    const auto run = m_context->RunMap();
    BattleCharmAbilityShortCut::ApplyHPMagnification(run.get(), true, maxHp, hp);
    BattleCharmAbilityShortCut::ApplyHPDown(run.get(), m_context->MstBattle().get(), true, maxHp, hp);

    auto enemy = Engine::MakePooled<TokenOperator::Enemy>(maxHp, hp, 0, m_context, spawnIndex, mstEnemy, priority,
                                                          isPlayEntrySE, m_tokenReactionScheduler);
    auto spawn = Spawn(enemy, std::move(effectId), ct);
    co_await spawn;
    co_return enemy;
}

// Also takes an enemy the caller has built. A null one ends the task before the flag or the field
// is touched.
Engine::Task<> EnemySpawnAction::Spawn(TokenOperator::EnemyPtr enemy, std::string effectId,
                                       Engine::CancellationToken ct) {
    if (!enemy) co_return;
    SpawnReactionScope spawning(IsSpawnReaction);
    auto& group = m_context->FieldEnemies();
    const int slot = enemy->SpawnIndex();
    // Reading the slot checks the index before anything changes.
    const TokenOperator::EnemyPtr occupant = group[slot];
    // A fallen occupant is already in the killed list; only a living one is defeated.
    if (occupant && occupant != enemy && !occupant->IsDead()) {
        // Started without waiting, so the newcomer takes the slot right away. An enemy spawned
        // again into its own slot is not defeated, thanks to the identity test above.
        auto defeat = occupant->DefeatTask(ct, false);
    }
    // Set before the event goes out, so a subscriber that looks at the field already finds the
    // enemy there.
    group.Set(slot, enemy);

    auto& handler = Helper::TaskHandlerPool::Rent();
    m_onSpawnEnemy.OnNext(SpawnEnemyEvent{enemy, std::move(effectId), &handler});
    co_await handler.Wait(ct);

    auto* start = m_context->GetAction<BattleStartAction>();
    if (start && start->IsBuildReady()) {
        // Runs after the whole build, so the starting group registers only then.
        auto later = RegisterNextActionsAfterBuild(enemy);
    } else {
        RegisterNextActions(*enemy);
    }
}

// Called only after the caller has found BattleStartAction, so start is used without a check. The
// enemy is taken by value to keep it alive through the wait, which follows the battle's own token
// and not the one given to the spawn.
Engine::Task<> EnemySpawnAction::RegisterNextActionsAfterBuild(TokenOperator::EnemyPtr enemy) {
    auto* start = m_context->GetAction<BattleStartAction>();
    auto building = [start] { return start->IsBuildReady(); };
    auto wait = Engine::WaitWhile(building, m_context->DestroyCancelToken);
    co_await wait;
    RegisterNextActions(*enemy);
}

void EnemySpawnAction::RegisterNextActions(TokenOperator::Enemy& enemy) {
    auto* thinking = m_context->GetAction<EnemyThinkingAction>();
    if (!thinking) return;
    // Needs an enemy owned by a shared pointer; shared_from_this throws otherwise.
    const auto self = enemy.shared_from_this();
    EnemyThinkingAction::Orders orders;
    // A trial choice: the orders it returns are dropped and only the yes or no is used.
    // RegisterEnemyAction then chooses again and makes the orders that count.
    const bool isImmediate = thinking->HasFormulaVariable(
        self, Mst::Class::EnemyActionPattern::FormulaVariableType::IsInitiativeEffective, orders);
    const bool registered = thinking->RegisterEnemyAction(self, isImmediate);
    // Both are needed: when registration is refused, for instance because the enemy already has a
    // first action on the sequence, the execute mode is left alone.
    if (isImmediate && registered) {
        if (auto* turnStart = m_context->GetAction<EnemyTurnStartAction>()) turnStart->SetEnterExecuteMode();
    }
}

Engine::Task<> PartnerSpawnAction::ExecuteAsync() {
    // The handle is a member used again on every call, so it is reset before publishing; an
    // earlier completion could otherwise end the wait at once.
    m_taskHandler.ResetTaskCondtition();
    m_onSpawn.OnNext(SpawnPartnerEvent{m_context->Partner(), &m_taskHandler});
    co_await m_taskHandler.Wait(m_context->DestroyCancelToken);
}

}  // namespace Zelt::App::Battle
