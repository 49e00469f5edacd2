/*
 * Keeps an enemy's attack value in step with its status effects, announces its coming actions and
 * plays its defeat sequence. A power change in the status container recalculates the attack value,
 * whose own subscription then tells the linked followers. Enemy and follower point at each other
 * with bare pointers, so whichever side ends the link must clear the other's.
 */
#include "battle/tokens/Enemy.h"

#include <algorithm>
#include <utility>

#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator {

namespace {

std::string RecordName(const MstEnemyPtr& mstEnemy) { return mstEnemy ? mstEnemy->Name().Str() : std::string{}; }

}  // namespace

// The attack power reads the mstEnemy parameter, which m_mstEnemy's initialiser moves from.
// Members are initialised in declaration order, so m_attackPower must stay declared before
// m_mstEnemy.
Enemy::Enemy(int maxHp, int hp, int money, BattleActionContext* context, int spawnIndex, MstEnemyPtr mstEnemy,
             int priority, bool isPlayEntrySE, TokenOperator::TokenReactionScheduler* scheduler,
             std::unique_ptr<IStatusAffect> statusAffect)
    : Token(RecordName(mstEnemy), context, maxHp, hp, money, std::move(statusAffect), scheduler),
      TargetPriority(priority),
      IsPlayEntrySE(isPlayEntrySE),
      m_spawnIndexRP(spawnIndex),
      m_attackPower(this, mstEnemy ? mstEnemy->AttackPower() : 0),
      m_mstEnemy(std::move(mstEnemy)) {
    if (auto* container = Container()) {
        container->SubscribePowerChanged(StatusUpdateEventDisposables(),
                                         [this](const float&) { m_attackPower.Recalculate(); });
    }
}

Enemy::~Enemy() {
    // The subscriptions capture this, so they end before any member is destroyed. Followers may
    // live longer; with m_followed cleared, their later Unfollow does nothing.
    DisposeUpdateEvent();
    m_attackFollowSubscription.Dispose();
    for (AttackPowerFollower* follower : m_attackFollowers) {
        if (follower) follower->m_followed = nullptr;
    }
}

void AttackPowerFollower::Unfollow() {
    if (Enemy* enemy = std::exchange(m_followed, nullptr)) enemy->UnlinkFollower(*this);
}

void Enemy::FollowAttackPower(AttackPowerFollower& follower) {
    // Following the same enemy again neither adds a second entry nor sends a notification.
    if (follower.m_followed == this) return;
    follower.Unfollow();
    if (m_attackFollowSubscription.IsDisposed()) {
        // The value it sends at once reaches no link yet: each link is brought up to date as it is made.
        m_attackFollowSubscription =
            m_attackPower.PowerValueRP().Subscribe([this](int) { NotifyAttackPowerFollowers(); });
    }
    // Linked before being told, so the callback already finds the link in place. A follower added
    // during a pass is told here and again when that pass reaches the end of the list.
    m_attackFollowers.push_back(&follower);
    follower.m_followed = this;
    follower.OnAttackPowerChanged();
}

void Enemy::UnlinkFollower(AttackPowerFollower& follower) {
    auto it = std::find(m_attackFollowers.begin(), m_attackFollowers.end(), &follower);
    if (it == m_attackFollowers.end()) return;
    // Erasing during a pass would shift the entries under its index: with A, B, C and B leaving at
    // index 1, C would move to 1 and be skipped as the loop goes on to 2. The slot is emptied
    // instead.
    if (m_notifyingFollowers > 0) {
        *it = nullptr;
    } else {
        m_attackFollowers.erase(it);
    }
}

void Enemy::NotifyAttackPowerFollowers() {
    // A count rather than a flag, because a follower's callback may change the power and start an
    // inner pass. Only the outermost pass removes the emptied slots, also when a callback throws.
    struct Pass {
        Enemy& enemy;
        explicit Pass(Enemy& e) : enemy(e) { ++enemy.m_notifyingFollowers; }
        ~Pass() {
            if (--enemy.m_notifyingFollowers == 0) std::erase(enemy.m_attackFollowers, nullptr);
        }
    } pass(*this);
    // By index: a link made while they are told joins the end of this pass.
    for (std::size_t i = 0; i < m_attackFollowers.size(); ++i) {
        if (AttackPowerFollower* follower = m_attackFollowers[i]) follower->OnAttackPowerChanged();
    }
}

// An empty list keeps the earlier orders and signals nothing. Passing LatestNextActionOrders
// itself skips the copy and only announces its first order again.
void Enemy::SetNextActions(const std::vector<EnemyActionOrderPtr>& orders) {
    if (orders.empty()) return;
    // Copied into the list's own buffer, which every turn reuses.
    if (&orders != &LatestNextActionOrders) LatestNextActionOrders.assign(orders.begin(), orders.end());
    m_onAfterUpdateNextActionFirst.OnNext(LatestNextActionOrders.front());
}

void Enemy::RemovedEnemyAction(MstEnemyActionPtr enemyAction, MstEnemyActionPatternPtr pattern, bool isSingleAction) {
    if (!enemyAction) return;
    m_onRemoveEnemyAction.OnNext(EnemyActionEvent{std::move(enemyAction), std::move(pattern), isSingleAction});
    // The list is not edited here; what goes out is whichever order stands first once the removal
    // listeners have run.
    if (!LatestNextActionOrders.empty()) m_onBeforeUpdateNextActionFirst.OnNext(LatestNextActionOrders.front());
}

// Stores the new pattern on every call and compares it with the one before by priority, not
// identity. Priorities 3, 3, 5 in turn give false, true, false; a null pattern gives false for its
// own call and the next.
bool Enemy::ContainsLatestActionPattern(MstEnemyActionPatternPtr pattern) {
    const MstEnemyActionPatternPtr previous = std::exchange(m_latestActionPattern, std::move(pattern));
    return previous && m_latestActionPattern && previous->Priority() == m_latestActionPattern->Priority();
}

Engine::Task<> Enemy::ExecuteKillAnimationTask(Engine::CancellationToken ct) {
    if (!m_mstEnemy) co_return;
    Helper::MstPtr<Mst::Class::Reaction> reaction;
    // Without a reaction the task ends here, so the destroy step at the bottom is not reached
    // either.
    if (!Helper::MstReactionFinder::TryFindMst(m_mstEnemy->DefeatReactionGroupID().Str(), reaction) || !reaction) {
        Engine::Log::Error("[" + m_mstEnemy->ID().Str() +
                           "] : 撃破時のリアクションが設定されていないため、撃破後演出再生に失敗しました。");
        co_return;
    }
    auto voicePlaying = [this] { return IsPlayingVoice(); };
    if (m_mstEnemy->UseCameraTimelineTrigger() && Context()) {
        auto sequence = CreateCameraTimelineSequence();
        sequence.RegisterReaction(0, this, reaction->EnemyTimeline().Str(), {}, nullptr, false, 1.0f,
                                  DirectorWrapMode::None);
        auto play = sequence.PlayAsync(*Context(), reaction->CameraTimeline().Str());
        auto voice = Engine::WaitWhile(voicePlaying, ct);
        co_await voice;
        co_await play;
    } else {
        auto play = PlayAnimationTask(reaction->EnemyTimeline().Str(), DirectorWrapMode::None, ct);
        auto voice = Engine::WaitWhile(voicePlaying, ct);
        co_await voice;
        co_await play;
    }
    // Comes last so that the voice and the animation have both finished before the enemy is
    // destroyed.
    if (m_mstEnemy->DestroyTrigger()) {
        auto destroy = DestroyTask(ct);
        co_await destroy;
    }
}

}  // namespace Zelt::App::Battle::TokenOperator
