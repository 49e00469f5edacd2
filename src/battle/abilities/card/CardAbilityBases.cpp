/*
 * Carries out the hits, reactions and hand moves that card abilities ask for, with the battle
 * context supplying the actions and tokens. Damage enters through OnDamageTask, which picks a
 * coroutine by target; that coroutine finds its token, works out the amount and the reaction
 * group, then awaits the token's TakeDamageTask. ReduceHP goes straight to the partner's health
 * instead. A missing action, token or record generally ends the work quietly rather than with an
 * error. The coroutines take the context by reference, so it has to outlive them.
 */
#include "battle/abilities/card/CardAbilityBases.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/tokens/Health.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "engine/runtime/Errors.h"
#include "engine/task/FramePool.h"
#include "engine/task/Waits.h"
#include "battle/flow/TurnPhaseActions.h"

namespace Zelt::App::Battle {

using Mst::Class::Card;
using MstCardAbility = Mst::Class::CardAbility;
using TokenOperator::Token;

namespace FieldEnemies {

// The pointers are bare and keep no enemy alive. The list is a snapshot: later changes to the
// field do not reach it.
std::vector<Token*> AliveEnemies(BattleActionContext& context) {
    std::vector<Token*> alive;
    for (const auto& enemy : context.FieldEnemies().AliveEnemies()) alive.push_back(enemy.get());
    return alive;
}

// Writes to enemy on every call, so the result has to be checked before the pointer is used.
// picked ends with this function, so the enemy must be owned elsewhere.
bool TryGetRandomAliveEnemy(BattleActionContext& context, Token*& enemy) {
    TokenOperator::EnemyPtr picked;
    const bool found = context.FieldEnemies().TryGetRandomAliveEnemy(picked);
    enemy = picked.get();
    return found;
}

}  // namespace FieldEnemies

namespace AbilityParts {

// The test for the schedule action mirrors the early return in PlayQueuedReactions: without that
// action, a reaction queued here would not be played there.
bool QueuePartnerReaction(BattleActionContext& context, const Mst::Class::CardAbility& record) {
    auto* partner = context.Partner();
    if (!partner || record.TargetReactionGroupID().View().empty() || !context.GetAction<TokenReactionScheduleAction>())
        return false;
    // The schedule is made without arguments and takes nothing from the record; the group ID has
    // to reach PlayQueuedReactions separately.
    partner->RequestScheduleReaction(std::make_shared<TokenOperator::TokenReactionSchedule>());
    return true;
}

Engine::Task<> PlayQueuedReactions(BattleActionContext& context, std::string reactionGroupID) {
    auto* schedule = context.GetAction<TokenReactionScheduleAction>();
    if (!schedule) co_return;
    auto play = schedule->ExecuteScheduledTask(std::move(reactionGroupID));
    co_await play;
}

// False without a focus action or a focused slot. The item is tested as well as the lookup's
// result, so an empty one is not dereferenced.
bool FocusedEnemyIntendsDamage(BattleActionContext& context) {
    auto* focus = context.GetAction<PlayerFocusFieldEnemyAction>();
    EnemyFocusItem enemy;
    return focus && focus->TryGetDeadOrAliveFocusData(enemy) && enemy && enemy->AnyPlayerDamageNextAction();
}

bool HasPersonality(const BattleCardPtr& card, const std::string& personality) {
    return card && card->MstCard() && card->MstCard()->HasPersonality(personality);
}

// Each call files one more slot with the battle, so an ability that resubscribes should keep the
// slot it got and refill it.
std::shared_ptr<Engine::SerialDisposable> BattleSlot(BattleActionContext& context) {
    auto slot = std::make_shared<Engine::SerialDisposable>();
    context.BattleEndDisposables().Add(slot);
    return slot;
}

// The fallback stream ignores its observer, so subscribers get neither a value nor a completion
// and callers need no check of their own.
Engine::Observable<Engine::Unit> PlayerTurnEnd(BattleActionContext& context) {
    auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
    if (!turnEnd) return Engine::Observable<Engine::Unit>::Create([](Engine::Observer<Engine::Unit>) {
        return Engine::DisposablePtr();
    });
    return turnEnd->OnTurnEndAsObservable();
}

}  // namespace AbilityParts

namespace DamageAbility {

namespace {
constexpr float k_repeatStaggerSec = 0.2f;

Token* PartnerToken(BattleActionContext& context) { return context.Partner(); }
}  // namespace

// The null tests come first, so the category and attack power are read only from an existing card.
// With a record value of 5 and an attack power of 8, an ordinary card hits for 8; an Assignment
// card, or no card, hits for 5. The callers here pass the partner as attackedToken even when an
// enemy is hit.
std::shared_ptr<DamageResult> CreateDamageResult(BattleCardData* card, const MstCardAbility& cardAbility,
                                                 Token* attackedToken) {
    const bool fixedValue = !card || !card->MstCard() || card->EqualCategory(Card::CardCategory::Assignment);
    // The attack power is read now, with every change the card has taken so far.
    const int value = fixedValue ? cardAbility.EffectValueInt() : card->AttackPower().Value();
    return Engine::MakePooled<DamageResultByCardAbility>(value, attackedToken, card,
                                                       cardAbility.EffectValue2AttackOption());
}

// The first match wins: reaction data when there is no card, then the record's group, then the
// card's own. With reaction data and no card, its group is returned even if empty, and the record
// is not asked. An empty result means no source named a group.
std::string GetTargetReactionGroupID(const BattleCardData* card, const MstCardAbility& cardAbility,
                                     const CardAbilityReactionData* reactionData) {
    if (!card && reactionData) return reactionData->SpecialCardTargetReactionGroupID();
    if (!cardAbility.TargetReactionGroupID().View().empty()) return std::string(cardAbility.TargetReactionGroupID().View());
    if (card && card->CardData()) return card->CardData()->GetTargetReactionGroupID();
    return {};
}

// A plain function, not a coroutine: an unknown target throws at the call itself, before there is
// a task to await. executeCount matters only for AllEnemy, where a count above 1 staggers the
// hits.
Engine::Task<> OnDamageTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                            CardAbilityRecordPtr cardAbility, Target target, int executeCount) {
    switch (target) {
        case Target::Player: return DamagedPlayerTask(context, std::move(reactionData), std::move(card), std::move(cardAbility));
        case Target::SelectedEnemy:
            return DamagedSingleEnemyTask(context, std::move(reactionData), std::move(card), std::move(cardAbility));
        case Target::RandomEnemy:
            return DamagedRandomEnemyTask(context, std::move(reactionData), std::move(card), std::move(cardAbility));
        case Target::AllEnemy:
            return DamagedMultipleEnemyTask(context, std::move(reactionData), std::move(card), executeCount > 1,
                                            std::move(cardAbility));
        default: break;
    }
    throw Engine::ArgumentOutOfRangeError("target");
}

Engine::Task<> DamagedPlayerTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                 CardAbilityRecordPtr cardAbility) {
    Token* partner = PartnerToken(context);
    if (!partner || !cardAbility) co_return;
    // The record's own value, whatever the card: the partner hits itself.
    auto result = Engine::MakePooled<DamageResultByCardAbility>(cardAbility->EffectValueInt(), partner, card.get(),
                                                              cardAbility->EffectValue2AttackOption());
    std::string reaction = GetTargetReactionGroupID(card.get(), *cardAbility, reactionData.get());
    auto hit = partner->TakeDamageTask(std::move(result), Engine::CancellationToken{}, std::move(reaction),
                                       DamagedOption::ImmediateReaction);
    co_await hit;
}

Engine::Task<> DamagedSingleEnemyTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                      CardAbilityRecordPtr cardAbility) {
    auto* focus = context.GetAction<PlayerFocusFieldEnemyAction>();
    Token* enemy = nullptr;
    // Without a focused enemy the hit is dropped; no other enemy is chosen in its place.
    if (!focus || !focus->TryGetFocusData(enemy) || !cardAbility) co_return;
    auto result = CreateDamageResult(card.get(), *cardAbility, PartnerToken(context));
    std::string reaction = GetTargetReactionGroupID(card.get(), *cardAbility, reactionData.get());
    auto hit = enemy->TakeDamageTask(std::move(result), Engine::CancellationToken{}, std::move(reaction),
                                     DamagedOption::ImmediateReaction);
    co_await hit;
}

Engine::Task<> DamagedRandomEnemyTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                      CardAbilityRecordPtr cardAbility) {
    Token* enemy = nullptr;
    // The record is tested before the draw, so a call without one does not use up a random pick.
    if (!cardAbility || !FieldEnemies::TryGetRandomAliveEnemy(context, enemy)) co_return;
    auto result = CreateDamageResult(card.get(), *cardAbility, PartnerToken(context));
    std::string reaction = GetTargetReactionGroupID(card.get(), *cardAbility, reactionData.get());
    auto hit = enemy->TakeDamageTask(std::move(result), Engine::CancellationToken{}, std::move(reaction),
                                     DamagedOption::ImmediateReaction);
    co_await hit;
}

Engine::Task<> DamagedMultipleEnemyTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                        bool isRepeat, CardAbilityRecordPtr cardAbility) {
    if (!cardAbility) co_return;
    // The targets are fixed here. An enemy that joins during the sweep is not hit, and those
    // listed are not tested again before their turn.
    auto enemies = FieldEnemies::AliveEnemies(context);
    if (enemies.empty()) co_return;
    // Every enemy gets the value the card had before the first hit.
    std::vector<std::shared_ptr<DamageResult>> results;
    results.reserve(enemies.size());
    // Each hit takes its result by move, so every enemy needs one of its own, at the same index.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        results.push_back(CreateDamageResult(card.get(), *cardAbility, PartnerToken(context)));
    }
    const std::string reaction = GetTargetReactionGroupID(card.get(), *cardAbility, reactionData.get());
    float delay = 0.0f;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // A wait of 0 s is no wait: the first hit of a sweep comes at once.
        if (delay > 0.0f) {
            auto wait = Engine::Delay(delay);
            co_await wait;
        }
        auto hit = enemies[i]->TakeDamageTask(std::move(results[i]), Engine::CancellationToken{}, reaction,
                                              DamagedOption::ImmediateReaction);
        co_await hit;
        // The wait grows after each hit and the hits run one after another, so the pauses add up.
        // With three enemies they are 0, 0.2 and 0.4 s, 0.6 s in all besides the hits themselves;
        // without repeat they stay 0.
        if (isRepeat) delay += k_repeatStaggerSec;
    }
}

// The amount comes ready from the caller, so neither the card's attack power nor the record's
// value is read. The record is held by reference and must still exist when the task runs.
Engine::Task<> AssignmentDamageTask(BattleActionContext& context, int damage, std::string reactionGroupID,
                                    BattleCardPtr card, const MstCardAbility& cardAbility) {
    if (cardAbility.Target() != Target::RandomEnemy) co_return;
    Token* enemy = nullptr;
    if (!FieldEnemies::TryGetRandomAliveEnemy(context, enemy)) co_return;
    auto result = Engine::MakePooled<DamageResultByCardAbility>(damage, PartnerToken(context), card.get(),
                                                              cardAbility.EffectValue2AttackOption());
    auto hit = enemy->TakeDamageTask(std::move(result), Engine::CancellationToken{}, std::move(reactionGroupID),
                                     DamagedOption::ImmediateReaction);
    co_await hit;
}

// Runs at once, with no task to await. The plain DamageResult carries neither a card nor an attack
// option.
void ReduceHP(BattleActionContext& context, int reduceValue) {
    Token* partner = PartnerToken(context);
    if (!partner) return;
    auto result = Engine::MakePooled<DamageResult>(reduceValue, partner);
    partner->Health().TakeDamage(result, *partner);
}

}  // namespace DamageAbility

namespace HandCards {

// The list is the coroutine's own copy, so taking cards off the hand does not disturb the loop.
// Each move ends before the next card leaves the hand.
Engine::Task<> SendToCemeteryTask(BattleActionContext& context, std::vector<BattleCardPtr> cards) {
    auto* cemetery = context.GetAction<CardToCemeteryAction>();
    for (const auto& card : cards) {
        // Removal comes first and does not depend on the move: without a cemetery action the card
        // still leaves the hand.
        context.Hand().Remove(card);
        if (!cemetery) continue;
        auto move = cemetery->ExecuteAsync(card);
        co_await move;
    }
}

}  // namespace HandCards
}  // namespace Zelt::App::Battle
