/*
 * Connects charms to single battle events. Each Setup looks up the action that publishes its
 * event, subscribes for the length of the battle, and runs the effect inherited from its base when
 * the event fires. Callbacks keep raw pointers to the ability object and the context, so both must
 * outlive the subscriptions. The discard charm and the condition charm also carry state between
 * events: a count of pending discards, and a record of what has been applied.
 */
#include "battle/abilities/charm/EventCharmAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle::CharmAbility {

// Registers one trigger per charm and ability pair, so two such charms each pay out on the same
// defeat. The amount is parsed here once and captured by value.
void EnemyDeadAddEnergyCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        int energy = pair.ability->ParseTypeValue<int>(0);
        // A negative value must not drain energy: -2 becomes 0. The trigger is still registered
        // and still signals a use.
        if (energy < 0) energy = 0;
        RegisterEnemyDeadTriggerEvent(context, [this, ctx, charm = pair.charm, energy] {
            OnAddEnergy(*ctx, energy);
            charm->UseAbility();
        });
    }
}

// The number of cards is fixed at setup. The callback does not call UseAbility, because OnDrawTask
// signals the use itself and a second call would count it twice.
void EnemyDeadDrawCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int count = ParseDrawNum(*pair.ability);
        RegisterEnemyDeadTriggerEvent(context, [ctx, charm = pair.charm, count] {
            Engine::Task<> draw = OnDrawTask(ctx->GetAction<CardDrawAction>(), count, charm);
            // A draw that has already finished needs nothing more. An unfinished one is moved into
            // defeatFollowUps, which keeps the task alive after this callback returns and its
            // local goes away.
            if (!draw.IsDone()) TokenOperator::Token::EventsOf(*ctx).defeatFollowUps.push_back(std::move(draw));
        });
    }
}

// Discards are only counted when they happen and are paid out when a card use ends. With 2 counted
// discards and 3 pairs, OnBuffTask is called 6 times, and the first pair's 2 calls pass true for
// isReaction.
void BattleCardDiscardBuffDebuffCharmAbility::Setup(BattleActionContext& context) {
    // The object may serve the battles of a session one after another: the count is the battle's.
    m_discardCount = 0;
    auto* discard = context.GetAction<CardDiscardAction>();
    auto* cardUsing = context.GetAction<CardUsingAction>();
    // Both events are needed, so without either action the charm stays inactive for this battle.
    if (!discard || !cardUsing) return;
    auto* ctx = &context;
    context.BattleEndDisposables().Add(discard->OnDiscardAsObservable().Subscribe([this](CardDiscardAction::DiscardType type) {
        // Cards dropped at the end of the turn do not count. They do not clear the count either,
        // so discards made outside a card use wait for the next use to end.
        if (type != CardDiscardAction::DiscardType::TurnEnd) ++m_discardCount;
    }));
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable()
                                           .Where([this](const BattleCardPtr&) { return m_discardCount > 0; })
                                           .Subscribe([this, ctx](const BattleCardPtr&) {
                                               // Pairs are read when the event fires, not at setup,
                                               // unlike in the enemy defeat charms.
                                               const auto pairs = AllPairs(*ctx);
                                               for (std::size_t i = 0; i < pairs.size(); ++i) {
                                                   for (int n = 0; n < m_discardCount; ++n)
                                                       OnBuffTask(*ctx, pairs[i].charm, pairs[i].ability, i == 0)
                                                           .Forget();
                                               }
                                               // Cleared after the loop over pairs, so that every
                                               // pair sees the full count and the same discards are
                                               // not paid again after the next card.
                                               m_discardCount = 0;
                                           }));
}

// The status filter stands before Take(1), so a result other than GameClear does not use up the
// single shot. The heal therefore runs at most once per battle, and only after a win.
void BattleEndHealCharmAbility::Setup(BattleActionContext& context) {
    auto* result = context.GetAction<BattleResultAction>();
    if (!result) return;
    auto* ctx = &context;
    context.BattleEndDisposables().Add(
        result->OnTimelineEndAsObservable()
            .Where([](const BattleResultStatus& status) { return status == BattleResultStatus::GameClear; })
            .Take(1)
            .Subscribe([this, ctx](const BattleResultStatus&) { OnHealBattleEnd(*ctx); }));
}

// Conditions are tested pair by pair, after the heals of earlier pairs have been applied. OnHeal
// signals the use, so a pair whose condition fails signals nothing.
void BattleEndHealCharmAbility::OnHealBattleEnd(BattleActionContext& context) {
    for (const auto& pair : AllPairs(context)) {
        if (CheckCondition(context, *pair.ability)) OnHeal(context, pair.charm, pair.ability->ParseHealValue());
    }
}

// Keeps a buff on the partner only while a condition holds. Nothing is checked before the first
// player turn starts; from then on, each change of the partner's health triggers a new check.
void DuringConditionBuffDebuffCharmAbility::Setup(BattleActionContext& context) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        std::shared_ptr<const Mst::Class::Buff> buff;
        // A pair without a usable buff is logged and skipped, and the remaining pairs are still
        // set up.
        if (!pair.ability->TryGetBuff(buff) || !buff) {
            Engine::Log::Error("バフが見つかりません=" + pair.ability->ID().Str());
            continue;
        }
        // Only Strength and Dexterity are accepted; any other type is logged and its pair gets no
        // subscription.
        if (buff->Type() != StatusAffects::BuffType::Strength && buff->Type() != StatusAffects::BuffType::Dexterity) {
            Engine::Log::Error(Engine::Format("{0}は使用できません", Engine::EnumName(buff->Type())));
            continue;
        }
        // One state per pair, shared by the turn start task and the health callback, so that both
        // see the same flag and the buff is not applied twice.
        auto state = std::make_shared<AppliedState>();
        context.BattleEndDisposables().Add(
            turnStart->OnTurnStartAsObservable().Take(1).Subscribe([this, ctx, turnStart, pair, buff, state](
                                                                       const Engine::Unit&) {
                // The first check is queued as a turn start task instead of running inside this
                // callback. Take(1) above limits this to the first turn.
                turnStart->TurnStartAfterStackTask().AddTask(
                    [this, ctx, pair, buff, state] { return OnUpdateBuffDebuff(*ctx, pair.charm, pair.ability, buff, state); });
                // Skip(1) passes over the first value delivered, since the queued task already
                // covers the starting health. Without a partner, only that first check takes
                // place.
                if (auto* partner = ctx->Partner()) {
                    ctx->BattleEndDisposables().Add(partner->Health().CurrentValueRP().AsObservable().Skip(1).Subscribe(
                        [this, ctx, pair, buff, state](const int&) {
                            OnUpdateBuffDebuff(*ctx, pair.charm, pair.ability, buff, state).Forget();
                        }));
                }
            }));
    }
}

// Acts only on a change: it applies when the condition starts to hold and takes back when it
// stops. If the flag already agrees with the condition, nothing happens, so frequent health
// changes do no harm.
Engine::Task<> DuringConditionBuffDebuffCharmAbility::OnUpdateBuffDebuff(BattleActionContext& context,
                                                                         CharmPtr charmData,
                                                                         CharmAbilityPtr charmAbility,
                                                                         std::shared_ptr<const Mst::Class::Buff> buff,
                                                                         std::shared_ptr<AppliedState> state) {
    const bool holds = CheckCondition(context, *charmAbility);
    auto* partner = context.Partner();
    if (holds && !state->isAffected) {
        // Set before the await, so that a health change arriving while the buff is still being
        // applied does not apply it again.
        state->isAffected = true;
        // The player side's bonus for the type joins the value on the way in, so it must leave with it.
        int bonus = 0;
        if (partner && partner->PlayerSideAdditionalPackage())
            partner->PlayerSideAdditionalPackage()->TryGetEffectValue(buff->Type(), bonus);
        // The sum is stored because the bonus could differ by the time the buff is removed. With
        // an effect value of 2 and a bonus of 1, 3 is recorded, and exactly 3 is taken off later.
        state->appliedValue = buff->ParseEffectValue<int>(0) + bonus;
        auto apply = OnBuffTask(context, std::move(charmData), std::move(charmAbility), false);
        co_await apply;
    } else if (state->isAffected && !holds) {
        // The flag is cleared even when no partner or matching affect is found, so the buff can be
        // applied afresh the next time the condition holds.
        state->isAffected = false;
        auto* container = partner ? partner->Container() : nullptr;
        StatusAffects::MultiLifestyleBuffDebuffBase* affect = nullptr;
        if (container && container->TryGetAffect(buff->Type(), affect)) {
            // Lowers the shared value by this charm's own share instead of removing the affect, so
            // stacks from other sources remain. The cleanup follows so that it sees the lowered
            // value.
            affect->DownEffectValue(state->appliedValue);
            container->CleanUpRemovedAffects();
        }
    }
}

}  // namespace Zelt::App::Battle::CharmAbility
