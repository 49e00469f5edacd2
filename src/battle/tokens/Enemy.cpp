#include "battle/tokens/Enemy.h"

#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator {

namespace {

std::string RecordName(const MstEnemyPtr& mstEnemy) { return mstEnemy ? mstEnemy->Name().Str() : std::string{}; }

}  // namespace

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
        StatusUpdateEventDisposables().Add(
            container->OnPowerChangedAsObservable().Subscribe([this](const auto&) { m_attackPower.Recalculate(); }));
    }
}

Enemy::~Enemy() { DisposeUpdateEvent(); }

void Enemy::SetNextActions(const std::vector<EnemyActionOrderPtr>& orders) {
    if (orders.empty()) return;
    // Copied into the list's own buffer, which every turn reuses.
    if (&orders != &LatestNextActionOrders) LatestNextActionOrders.assign(orders.begin(), orders.end());
    m_onAfterUpdateNextActionFirst.OnNext(LatestNextActionOrders.front());
}

void Enemy::RemovedEnemyAction(MstEnemyActionPtr enemyAction, MstEnemyActionPatternPtr pattern, bool isSingleAction) {
    if (!enemyAction) return;
    m_onRemoveEnemyAction.OnNext(EnemyActionEvent{std::move(enemyAction), std::move(pattern), isSingleAction});
    if (!LatestNextActionOrders.empty()) m_onBeforeUpdateNextActionFirst.OnNext(LatestNextActionOrders.front());
}

bool Enemy::ContainsLatestActionPattern(MstEnemyActionPatternPtr pattern) {
    const MstEnemyActionPatternPtr previous = std::exchange(m_latestActionPattern, std::move(pattern));
    return previous && m_latestActionPattern && previous->Priority() == m_latestActionPattern->Priority();
}

std::string Enemy::GetTokenTimelineName(std::string_view reactionGroupID) const {
    return Helper::MstReactionFinder::FindEnemyTimeline(reactionGroupID);
}

Engine::Task<> Enemy::ExecuteKillAnimationTask(Engine::CancellationToken ct) {
    if (!m_mstEnemy) co_return;
    Helper::MstPtr<Mst::Class::Reaction> reaction;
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
    if (m_mstEnemy->DestroyTrigger()) {
        auto destroy = DestroyTask(ct);
        co_await destroy;
    }
}

}  // namespace Zelt::App::Battle::TokenOperator
