// The members of Enemy that work through the battle context: its next actions, the card abilities
// its hits and its defeat start, the end of the battle, and leaving the field.
#include "battle/tokens/Enemy.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator {

namespace {

// Seconds a defeat waits after the kill animation starts, for a boss whose record has
// DefeatOperationTrigger set, while the battle is still undecided or the defeat is forced.
constexpr float k_bossDefeatOperationSec = 2.0f;
// Fixed wait of the enemy whose defeat finds the battle decided, unless it is a boss without
// DestroyTrigger, which waits for its animation to finish.
constexpr float k_battleDecidedDefeatSec = 4.0f;

}  // namespace

// Looks at the latest next orders only. Empty entries and orders without an action are passed
// over, so an enemy with no orders gives false.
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

// Reacts only to damage dealt by a card. Any other kind of result fails the cast and ends here, as
// does a hit without a card or an enemy without a context.
void Enemy::OnDamageAfter(DamageResult& damageResult) {
    auto* byCard = dynamic_cast<DamageResultByCardAbility*>(&damageResult);
    if (!byCard || !byCard->AttackedCard() || !Context()) return;
    auto* abilities = Context()->GetAction<CardAbilityAffectAction>();
    if (!abilities) return;
    // Hits carry the card as a plain pointer; abilities run only on a card the battle still holds.
    const BattleCardPtr card = byCard->AttackedCard()->weak_from_this().lock();
    if (!card) return;
    for (const auto& ability : card->MstCardAbilities()) {
        if (!ability || ability->Condition() != Mst::Class::CardAbility::CardAbilityCondition::EnemyDamageSelf) continue;
        // Runs alongside the rest of the hit.
        auto started = abilities->ExecuteEnemyDamageSelfCardAbilityTask(ability, card, this, nullptr);
    }
}

// Unlike the damage abilities in OnDamageAfter, these run one at a time, each awaited before the
// next starts. The locked pointer stays in the coroutine, so the card outlives every suspension of
// the loop. A null card, or one no longer held, ends the task with nothing run.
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
    // A defeat can reach an enemy that still has health, such as one replaced in its slot, so
    // health is brought to 0 before anything below treats it as killed.
    if (!IsDead()) Health().ForceSetHealth(0, &EmptyToken::Instance());
    BattleActionContext* context = Context();
    EnemyGroup* group = context ? &context->FieldEnemies() : nullptr;
    // An enemy made outside a shared pointer still enters the list, without being owned by it.
    EnemyPtr self = weak_from_this().lock();
    if (!self) self = EnemyPtr(EnemyPtr{}, this);
    if (group) group->AddKillEnemy(self);

    if (auto* byCard = dynamic_cast<DamageResultByCardAbility*>(Health().LastDamage().get());
        byCard && byCard->AttackedCard()) {
        // Awaited before IsBattleEnd is read below, so whatever these abilities change is already
        // counted when the battle is judged.
        auto killSelf = ExecuteEnemyKillSelfCardAbility(byCard->AttackedCard());
        co_await killSelf;
    }

    auto* condition = context ? context->GetAction<BattleConditionAction>() : nullptr;
    const bool decided = condition && condition->IsBattleEnd();
    const bool isBoss = m_mstEnemy && m_mstEnemy->IsBossEnemy();

    // A forced defeat takes this branch even in a decided battle. With enemies A, B and C, A's
    // deciding defeat forces B and C, and they end here instead of hiding the HUD and defeating
    // the others in turn.
    if (!decided || forceDefeat) {
        if (!isBoss) {
            // Started but not awaited: an ordinary enemy's defeat ends without waiting for its
            // animation.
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

    // Reached only when decided is true, which needs a condition action and therefore a context,
    // so context is not null here.
    if (auto* hud = context->GetAction<HUDChangeAction>()) hud->Hide(HUDType::Default);
    if (group) {
        // The others are gathered first because each defeat started below changes the group
        // through AddKillEnemy, which must not happen during the walk over AliveEnemies.
        std::vector<EnemyPtr> others;
        for (const EnemyPtr& enemy : group->AliveEnemies()) {
            if (enemy.get() != this) others.push_back(enemy);
        }
        for (const EnemyPtr& enemy : others) {
            // Checked again here, since a defeat started earlier in this loop may have killed this
            // one meanwhile.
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

// Defeat only adds the enemy to the killed list; this step takes it off the field. Without a
// context there is no field to leave.
Engine::Task<> Enemy::OnDestroyTask(Engine::CancellationToken) {
    if (Context()) Context()->FieldEnemies().Remove(*this);
    co_return;
}

}  // namespace Zelt::App::Battle::TokenOperator
