/*
 * Deals a played card's damage at once or registers it for later events. The listeners for turn
 * end, heals, discards and gained buffs do not hit by themselves: they add a task to the after
 * stack of an action, which runs it in its turn. The personality conditions hook a task around
 * card use instead. Later hits all pass through OnDamageAssignmentAbility, which deals the damage
 * and then runs the reactions scheduled for the record. The stored lambdas capture this, so the
 * ability has to outlive its registrations.
 */
#include "battle/abilities/card/UsingDamageCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"

namespace Zelt::App::Battle::CardAbility {

using Secondary = Mst::Class::CardAbility::CardAbilitySecondaryCondition;

// An ordinary function that returns a task, not a coroutine, so an exception would reach the
// caller directly; the catch turns it into a failed task that surfaces when awaited.
Engine::Task<> UsingDamageCardAbility::ExecuteAbilityActionTask(BattleActionContext& /*context*/,
                                                                Engine::CancellationToken /*ct*/,
                                                                BattleCardPtr battleCardData,
                                                                CardAbilityRecordPtr cardAbility, int executeCount,
                                                                ReactionPtr reactionData) {
    // No frame of its own: a hit is the damage task, the other conditions only register.
    try {
        if (!cardAbility) return Engine::Task<>::Completed();
        switch (cardAbility->SecondaryCondition()) {
            case Secondary::InValid: {
                // Read before the call, because the record is moved into that same call and
                // argument evaluation order is not fixed.
                const auto target = cardAbility->Target();
                return OnDamageTask(std::move(reactionData), std::move(battleCardData), std::move(cardAbility), target,
                                    executeCount);
            }
            // This and the following cases finish at once; their damage belongs to later events
            // and is not awaited here.
            case Secondary::EveryPlayerTurnEnd:
                RegisterEveryPlayerTurnEndDamage(reactionData, battleCardData, cardAbility);
                return Engine::Task<>::Completed();
            case Secondary::EveryHeal:
                RegisterEveryHealDamage(reactionData, battleCardData, cardAbility);
                return Engine::Task<>::Completed();
            case Secondary::EveryDiscard:
                RegisterEveryDiscardDamage(reactionData, battleCardData, cardAbility);
                return Engine::Task<>::Completed();
            case Secondary::PlayerAffectBuff:
                RegisterPlayerAffectBuffDamage(reactionData, battleCardData, cardAbility);
                return Engine::Task<>::Completed();
            case Secondary::EveryBeforePersonalityUsing:
                RegisterBeforePersonalityUsingDamage(reactionData, battleCardData, cardAbility);
                return Engine::Task<>::Completed();
            case Secondary::EveryPersonalityUsing:
                RegisterPersonalityUsingDamage(reactionData, battleCardData, cardAbility);
                return Engine::Task<>::Completed();
            default: break;
        }
        // A condition without a case is reported with the record's ID and then counts as done, so
        // the caller goes on normally.
        Engine::Log::Error(std::string(cardAbility->ID().View()) + ":" +
                           Engine::EnumName(cardAbility->SecondaryCondition()) + "は使用できません。");
        return Engine::Task<>::Completed();
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Tells whether a hit would still find someone. Targets without a case count as having nobody, so
// a checked hit on them is dropped.
bool UsingDamageCardAbility::AnyAliveTarget(Target target) const {
    switch (target) {
        case Target::Player: return m_context.Partner() && !m_context.Partner()->IsDead();
        case Target::SelectedEnemy: {
            auto* focus = m_context.GetAction<PlayerFocusFieldEnemyAction>();
            TokenOperator::Token* enemy = nullptr;
            // Only the success of the lookup matters; the enemy it fills in is not used.
            return focus && focus->TryGetFocusData(enemy);
        }
        case Target::RandomEnemy:
        case Target::AllEnemy: return !FieldEnemies::AliveEnemies(m_context).empty();
        default: return false;
    }
}

// Takes its pointers by value, since they must last through both waits. The damage is awaited
// first because the reactions run below are the ones it schedules.
Engine::Task<> UsingDamageCardAbility::OnDamageAssignmentAbility(ReactionPtr reactionData, BattleCardPtr card,
                                                                 CardAbilityRecordPtr record, Target target) {
    // A count of 0: a re-triggered sweep is never staggered.
    auto damage = OnDamageTask(reactionData, card, record, target, 0);
    co_await damage;
    // Then the reactions the hit scheduled for the record's group (EffectValue2).
    if (auto* schedule = m_context.GetAction<TokenReactionScheduleAction>(); schedule && record) {
        auto reactions = schedule->ExecuteScheduledTask(std::string(record->EffectValue2().View()));
        co_await reactions;
    }
}

// The check comes before the reaction, so neither reaction nor hit runs without a target. If a
// used card has just felled the last enemy, AllEnemy finds an empty list and the task ends there.
Engine::Task<> UsingDamageCardAbility::PersonalityHit(ReactionPtr reactionData, BattleCardPtr card,
                                                      CardAbilityRecordPtr record, Target target, bool checkAlive) {
    if (checkAlive && !AnyAliveTarget(target)) co_return;
    auto reaction = ExecuteReactionTask(m_context, reactionData);
    co_await reaction;
    auto hit = OnDamageAssignmentAbility(reactionData, card, record, target);
    co_await hit;
}

// Queues one hit for after the card use. Each notice adds its own task, so three heals queue three
// hits.
void UsingDamageCardAbility::RegisterCardUsedAfterTask(ReactionPtr reactionData, BattleCardPtr card,
                                                       CardAbilityRecordPtr record) {
    auto* cardUsing = m_context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // The target is in the first secondary value here, as this condition needs no other parameter;
    // without a usable value it is the player.
    const Target target = record->ParseSecondaryConditionValue(Target::Player);
    cardUsing->CardUsedAfterStackTask().AddTask([this, reactionData, card, record, target] {
        return OnDamageAssignmentAbility(reactionData, card, record, target);
    });
}

// The same hit as after a card use, but queued on the player's turn-end after stack.
void UsingDamageCardAbility::RegisterDamageTask2(ReactionPtr reactionData, BattleCardPtr card,
                                                 CardAbilityRecordPtr record) {
    auto* turnEnd = m_context.GetAction<PlayerTurnEndAction>();
    if (!turnEnd) return;
    const Target target = record->ParseSecondaryConditionValue(Target::Player);
    turnEnd->TurnEndAfterStackTask().AddTask([this, reactionData, card, record, target] {
        return OnDamageAssignmentAbility(reactionData, card, record, target);
    });
}

// On each turn-end notice one task is queued, and the hit follows when the after stack runs.
void UsingDamageCardAbility::RegisterEveryPlayerTurnEndDamage(ReactionPtr reactionData, BattleCardPtr card,
                                                              CardAbilityRecordPtr record) {
    auto* turnEnd = m_context.GetAction<PlayerTurnEndAction>();
    if (!turnEnd) return;
    auto slot = std::make_shared<Engine::SerialDisposable>();
    // Subscribed before its turn-count disposal, so it still fires on the notice that ends it.
    slot->Set(turnEnd->OnTurnEndAsObservable().Subscribe([this, reactionData, card, record](const Engine::Unit&) {
        RegisterDamageTask2(reactionData, card, record);
    }));
    // The slot has two ends: the battle's end, and the record's turn count registered next.
    m_context.BattleEndDisposables().Add(slot);
    RegisterTurnProgressDisposeEvent(m_context, *record, slot);
}

// The slot is held by the battle-end disposables only, so no turn count is applied to it here.
void UsingDamageCardAbility::RegisterEveryHealDamage(ReactionPtr reactionData, BattleCardPtr card,
                                                     CardAbilityRecordPtr record) {
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(TokenOperator::Token::OnAnyHealAsObservable(m_context).Subscribe(
        [this, reactionData, card, record](const TokenOperator::HealEvent&) {
            RegisterCardUsedAfterTask(reactionData, card, record);
        }));
    m_context.BattleEndDisposables().Add(slot);
}

// Queues a hit per discard notice, to run after the card use.
void UsingDamageCardAbility::RegisterEveryDiscardDamage(ReactionPtr reactionData, BattleCardPtr card,
                                                        CardAbilityRecordPtr record) {
    auto* discard = m_context.GetAction<CardDiscardAction>();
    if (!discard) return;
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(discard->OnDiscardAsObservable().Subscribe(
        [this, reactionData, card, record](CardDiscardAction::DiscardType type) {
            // The hand emptied at the turn's end does not count as a discard for this ability.
            if (type == CardDiscardAction::DiscardType::TurnEnd) return;
            RegisterCardUsedAfterTask(reactionData, card, record);
        }));
    m_context.BattleEndDisposables().Add(slot);
}

// Queues the hit for the player's turn-start after stack. The target comes from the second
// secondary value, because the first already holds the buff type.
void UsingDamageCardAbility::RegisterDamageTask(ReactionPtr reactionData, BattleCardPtr card,
                                                CardAbilityRecordPtr record) {
    auto* turnStart = m_context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    const Target target = record->ParseSecondaryConditionValue2(Target::Player);
    turnStart->TurnStartAfterStackTask().AddTask([this, reactionData, card, record, target] {
        return OnDamageAssignmentAbility(reactionData, card, record, target);
    });
}

// Listens to the partner only, and registers nothing when there is none.
void UsingDamageCardAbility::RegisterPlayerAffectBuffDamage(ReactionPtr reactionData, BattleCardPtr card,
                                                            CardAbilityRecordPtr record) {
    auto* partner = m_context.Partner();
    if (!partner) return;
    // Parsed once at registration, with AttackUp as the fallback, and then compared with each
    // affect.
    const auto buffType = record->ParseSecondaryConditionValue(StatusAffects::BuffType::AttackUp);
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(partner->OnStatusAffectAsObservable().Subscribe(
        [this, reactionData, card, record, buffType](const TokenOperator::StatusAffectPtr& affect) {
            // The tests go from left to right, so the type is asked only of an affect that exists
            // and has its reference.
            if (!affect || !affect->Reference || affect->Type() != buffType) return;
            RegisterDamageTask(reactionData, card, record);
        }));
    m_context.BattleEndDisposables().Add(slot);
}

// The first secondary value names the personality, so the target is in the second. The hit skips
// the check for a living target, as it runs before the card's use.
void UsingDamageCardAbility::RegisterBeforePersonalityUsingDamage(ReactionPtr reactionData, BattleCardPtr card,
                                                                  CardAbilityRecordPtr record) {
    const Target target = record->ParseSecondaryConditionValue2(Target::Player);
    auto hook = RegisterBeforePersonalityUsingEveryTask(
        m_context, std::string(record->SecondaryConditionValue().View()),
        [this, reactionData, card, record, target] { return PersonalityHit(reactionData, card, record, target, false); });
    RegisterTurnProgressDisposeEvent(m_context, *record, hook);
}

// Runs after the use, when the card may have left nobody to hit, and so passes true to have the
// target checked first.
void UsingDamageCardAbility::RegisterPersonalityUsingDamage(ReactionPtr reactionData, BattleCardPtr card,
                                                            CardAbilityRecordPtr record) {
    const Target target = record->ParseSecondaryConditionValue2(Target::Player);
    auto hook = RegisterPersonalityUsingEveryTask(
        m_context, std::string(record->SecondaryConditionValue().View()),
        [this, reactionData, card, record, target] { return PersonalityHit(reactionData, card, record, target, true); });
    // The returned hook is tied to the record's turn count; until then every matching use triggers
    // the hit again.
    RegisterTurnProgressDisposeEvent(m_context, *record, hook);
}

}  // namespace Zelt::App::Battle::CardAbility
