#include "battle/tokens/Enemy.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator {

namespace {

constexpr float k_bossDefeatOperationSec = 2.0f;
constexpr float k_battleDecidedDefeatSec = 4.0f;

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

bool Enemy::AnyPlayerDamageNextAction() const {
    for (const auto& order : LatestNextActionOrders) {
        if (order && order->EnemyAction() && order->EnemyAction()->IsPlayerDamageAction()) return true;
    }
    return false;
}

bool Enemy::AnyRegisteredTypeNextAction(Mst::Class::EnemyAction::ActionType actionType) const {
    for (const auto& order : LatestNextActionOrders) {
        if (order && order->EnemyAction() && order->EnemyAction()->Type() == actionType) return true;
    }
    return false;
}

bool Enemy::ContainsLatestActionPattern(MstEnemyActionPatternPtr pattern) {
    const MstEnemyActionPatternPtr previous = std::exchange(m_latestActionPattern, std::move(pattern));
    return previous && m_latestActionPattern && previous->Priority() == m_latestActionPattern->Priority();
}

std::string Enemy::GetTokenTimelineName(std::string_view reactionGroupID) const {
    return Helper::MstReactionFinder::FindEnemyTimeline(reactionGroupID);
}

void Enemy::OnDamageAfter(DamageResult& damageResult) {
    auto* byCard = dynamic_cast<DamageResultByCardAbility*>(&damageResult);
    if (!byCard || !byCard->AttackedCard() || !Context()) return;
    auto* abilities = Context()->GetAction<CardAbilityAffectAction>();
    if (!abilities) return;
    // Hits carry the card as a plain pointer; abilities run only on a card the battle still holds.
    const BattleCardPtr card = byCard->AttackedCard()->weak_from_this().lock();
    if (!card) return;
    for (const auto& ability : card->MstCardAbilities()) {
        // Runs alongside the rest of the hit.
        auto started = abilities->ExecuteEnemyDamageSelfCardAbilityTask(ability, card, this, nullptr);
    }
}

Engine::Task<> Enemy::ExecuteEnemyKillSelfCardAbility(BattleCardData* attackedCard) {
    auto* abilities = Context() ? Context()->GetAction<CardAbilityAffectAction>() : nullptr;
    const BattleCardPtr card = attackedCard ? attackedCard->weak_from_this().lock() : nullptr;
    if (!abilities || !card) co_return;
    for (const auto& ability : card->MstCardAbilities()) {
        if (!ability || ability->Condition() != Mst::Class::CardAbility::CardAbilityCondition::EnemyKillSelf) continue;
        auto run = abilities->ExecuteCardAbilityTask(Mst::Class::CardAbility::CardAbilityCondition::EnemyKillSelf,
                                                     ability, card, 1, nullptr);
        co_await run;
    }
}

Engine::Task<> Enemy::OnDefeatTask(Engine::CancellationToken ct, bool forceDefeat) {
    if (!IsDead()) Health().ForceSetHealth(0, &EmptyToken::Instance());
    BattleActionContext* context = Context();
    EnemyGroup* group = context ? &context->FieldEnemies() : nullptr;
    // An enemy made outside a shared pointer still enters the list, without being owned by it.
    EnemyPtr self = weak_from_this().lock();
    if (!self) self = EnemyPtr(EnemyPtr{}, this);
    if (group) group->AddKillEnemy(self);

    if (auto* byCard = dynamic_cast<DamageResultByCardAbility*>(Health().LastDamage().get());
        byCard && byCard->AttackedCard()) {
        auto killSelf = ExecuteEnemyKillSelfCardAbility(byCard->AttackedCard());
        co_await killSelf;
    }

    auto* condition = context ? context->GetAction<BattleConditionAction>() : nullptr;
    const bool decided = condition && condition->IsBattleEnd();
    const bool isBoss = m_mstEnemy && m_mstEnemy->IsBossEnemy();

    if (!decided || forceDefeat) {
        if (!isBoss) {
            auto presentation = ExecuteKillAnimationTask(ct);
        } else if (m_mstEnemy->DefeatOperationTrigger()) {
            auto presentation = ExecuteKillAnimationTask(ct);
            co_await Engine::Delay(k_bossDefeatOperationSec, ct);
        } else {
            auto presentation = ExecuteKillAnimationTask(ct);
            co_await presentation;
        }
        co_return;
    }

    if (auto* hud = context->GetAction<HUDChangeAction>()) hud->Hide(HUDType::Default);
    if (group) {
        std::vector<EnemyPtr> others;
        for (const EnemyPtr& enemy : group->AliveEnemies()) {
            if (enemy.get() != this) others.push_back(enemy);
        }
        for (const EnemyPtr& enemy : others) {
            if (enemy->IsDead()) continue;
            auto forced = enemy->DefeatTask(ct, true);
        }
    }
    if (!isBoss || m_mstEnemy->DestroyTrigger()) {
        auto presentation = ExecuteKillAnimationTask(ct);
        co_await Engine::Delay(k_battleDecidedDefeatSec, ct);
    } else {
        auto presentation = ExecuteKillAnimationTask(ct);
        co_await presentation;
    }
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

Engine::Task<> Enemy::OnDestroyTask(Engine::CancellationToken) {
    if (Context()) Context()->FieldEnemies().Remove(*this);
    co_return;
}

}  // namespace Zelt::App::Battle::TokenOperator
