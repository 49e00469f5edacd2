/*
 * Carries out the buff/debuff and draw records of a card being played, picking the path from the
 * record's secondary condition. A gate condition is checked on the spot and either ends quietly or
 * falls through to the immediate OnBuffTask or OnDrawTask. A timing condition applies nothing
 * during the call; it hangs a handler on a turn, card-use or personality hook that starts the same
 * task later. Those handlers hold shared pointers to the card and record, or a copied guid, but
 * only a raw pointer to the battle context, so the context has to outlive them. Where a reaction
 * goes with the hook, it is awaited before the effect.
 */
#include "battle/abilities/card/UsingBuffDebuffCardAbility.h"

#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::CardAbility {

using Secondary = Mst::Class::CardAbility::CardAbilitySecondaryCondition;
using CardCategory = Mst::Class::Card::CardCategory;

namespace {

// Answers false when the context offers no draw action, so a record gated on a category then does
// nothing instead of applying unchecked.
bool LastDrawnHasCategory(BattleActionContext& context, const std::string& guid, CardCategory category) {
    auto* draw = context.GetAction<CardDrawAction>();
    return draw && draw->MatchDrawCardCategory(guid, category);
}

}  // namespace

// Sorts the conditions into two kinds: those that break out of the switch apply the buff now, and
// those that return a completed task have either failed their check or only registered a handler.
// A condition without a case of its own counts as unconditional and applies now.
Engine::Task<> UsingBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                    Engine::CancellationToken, BattleCardPtr card,
                                                                    CardAbilityRecordPtr record, int,
                                                                    std::shared_ptr<CardAbilityReactionData> reactionData) {
    // No frame of its own: an application is the buff's task, the other conditions only register.
    try {
        if (!record) return Engine::Task<>::Completed();
        switch (record->SecondaryCondition()) {
            case Secondary::PlayerProtectionEmpty: {
                auto* partner = context.Partner();
                // A missing partner is treated like a protected one: neither gets the buff. Only a
                // partner present without Protection reaches the application below.
                if (!partner || partner->StatusAffect().HasAffect(StatusAffects::BuffType::Protection)) {
                    return Engine::Task<>::Completed();
                }
                break;
            }
            case Secondary::NextPlayerTurn: OnBuffNextTurn(context, card, record); return Engine::Task<>::Completed();
            case Secondary::DrawCardCategorySelf: {
                const auto category = record->ParseSecondaryConditionValue(CardCategory::Attack);
                if (!LastDrawnHasCategory(context, card ? card->Guid() : std::string(), category)) {
                    return Engine::Task<>::Completed();
                }
                break;
            }
            case Secondary::EveryCardUsing: OnBuffEveryCardUsing(context, card, record); return Engine::Task<>::Completed();
            case Secondary::EnemyNextAttack:
                if (!AbilityParts::FocusedEnemyIntendsDamage(context)) return Engine::Task<>::Completed();
                break;
            case Secondary::EveryPlayerTurnEnd:
                OnBuffEveryPlayerTurnEnd(context, card, record);
                return Engine::Task<>::Completed();
            case Secondary::EveryBeforePersonalityUsing:
                OnBuffBeforePersonalityUsing(context, card, record, reactionData);
                return Engine::Task<>::Completed();
            default: break;
        }
        // Moving is fine here because every registering case has already returned, so nothing
        // below needs the card or record again.
        return OnBuffTask(context, std::move(card), std::move(record));
    } catch (...) {
        // As this is a plain function and not a coroutine, a throw from a check or a registration
        // would leave the call itself. Wrapping it in a failed task lets the caller meet the error
        // where it awaits, as with an error from the buff's own task.
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Works in two steps: the next turn-start signal ends the subscription and queues the buff on that
// turn start's after-stack, which runs it. Registered during turn 3, it queues one buff at the
// start of turn 4 and nothing at turn 5.
void UsingBuffDebuffCardAbility::OnBuffNextTurn(BattleActionContext& context, BattleCardPtr card,
                                                CardAbilityRecordPtr record) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    auto slot = std::make_shared<Engine::SerialDisposable>();
    // The handler is stored inside the slot, so a shared pointer captured here would make the slot
    // own itself and never be freed.
    std::weak_ptr<Engine::SerialDisposable> weakSlot = slot;
    BattleActionContext* ctx = &context;
    slot->Set(turnStart->OnTurnStartAsObservable().Subscribe([ctx, turnStart, weakSlot, card, record](const Engine::Unit&) {
        // Ending the subscription at the first signal is what makes this a one-time buff; without
        // it every later turn start would queue another.
        if (auto held = weakSlot.lock()) held->Dispose();
        turnStart->TurnStartAfterStackTask().AddTask([ctx, card, record] { return OnBuffTask(*ctx, card, record); });
    }));
    // Covers a battle that ends before another turn starts, when the handler never gets to dispose
    // itself.
    context.BattleEndDisposables().Add(slot);
}

// Uses a repeating stack entry instead of a subscription, so there is no slot to manage. If the
// card with this record is played first and cards B and C follow, its own end uses up the skip,
// and B and C each run the buff once.
void UsingBuffDebuffCardAbility::OnBuffEveryCardUsing(BattleActionContext& context, BattleCardPtr card,
                                                      CardAbilityRecordPtr record) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    BattleActionContext* ctx = &context;
    // Passed over by the first dispatch (the registering card's own end), then run at every later one.
    cardUsing->CardUsedAfterStackTask()
        .AddTask([ctx, card, record] { return OnBuffTask(*ctx, card, record); })
        .Skip(1)
        .RepeatInfinity();
}

// Unlike the next-turn form, the handler does not dispose itself, so it fires at each turn end for
// as long as the slot is live. The slot is given both to the battle-end disposables and to the
// turn-progress registration, and the first of them to dispose it stops the buff.
void UsingBuffDebuffCardAbility::OnBuffEveryPlayerTurnEnd(BattleActionContext& context, BattleCardPtr card,
                                                          CardAbilityRecordPtr record) {
    auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
    if (!turnEnd) return;
    BattleActionContext* ctx = &context;
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(turnEnd->OnTurnEndAsObservable().Subscribe([ctx, card, record](const Engine::Unit&) {
        // Runs alongside the rest of the turn end.
        OnBuffTask(*ctx, card, record).Forget();
    }));
    context.BattleEndDisposables().Add(slot);
    RegisterTurnProgressDisposeEvent(context, *record, slot);
}

// The pointers are taken by value so that the coroutine frame holds its own shares while
// suspended. The buff waits for the reaction to finish, and a reaction that throws leaves the buff
// unapplied.
Engine::Task<> UsingBuffDebuffCardAbility::ReactionThenBuff(BattleActionContext& context, BattleCardPtr card,
                                                            CardAbilityRecordPtr record,
                                                            std::shared_ptr<CardAbilityReactionData> reactionData) {
    auto reaction = ExecuteReactionTask(context, reactionData);
    co_await reaction;
    auto apply = OnBuffTask(context, card, record);
    co_await apply;
}

void UsingBuffDebuffCardAbility::OnBuffBeforePersonalityUsing(BattleActionContext& context, BattleCardPtr card,
                                                              CardAbilityRecordPtr record,
                                                              std::shared_ptr<CardAbilityReactionData> reactionData) {
    BattleActionContext* ctx = &context;
    // The hook can run many times, so the lambda keeps its captures and passes copies on each run.
    // It also captures this, because ReactionThenBuff is an instance method; the ability object
    // must therefore live as long as the hook.
    auto hook = RegisterBeforePersonalityUsingEveryTask(
        context, std::string(record->SecondaryConditionValue().View()),
        [this, ctx, card, record, reactionData] { return ReactionThenBuff(*ctx, card, record, reactionData); });
    RegisterTurnProgressDisposeEvent(context, *record, hook);
}

// This one is a coroutine, so errors end up in its task without a try block. From the card it
// needs only the guid and whether a card was there at all.
Engine::Task<> UsingDrawCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                              Engine::CancellationToken ct, BattleCardPtr card,
                                                              CardAbilityRecordPtr record, int,
                                                              std::shared_ptr<CardAbilityReactionData> reactionData) {
    if (!record) co_return;
    std::string guid = card ? card->Guid() : std::string();
    switch (record->SecondaryCondition()) {
        case Secondary::DrawCardCategorySelf: {
            // The presence flag travels separately because a missing card and a card with an empty
            // guid would otherwise look the same.
            auto gated = OnCardCategoryMatchDrawTask(context, std::move(record), std::move(guid), card != nullptr, ct);
            co_await gated;
            co_return;
        }
        case Secondary::EveryBeforePersonalityUsing:
            OnBeforePersonalityUsingDraw(context, std::move(record), std::move(guid), ct, std::move(reactionData));
            co_return;
        default: break;
    }
    // OnDrawTask gets the record by reference; awaiting it here keeps the shared pointer in this
    // frame alive until the draw is done.
    auto draw = OnDrawTask(context, *record, std::move(guid), ct);
    co_await draw;
}

Engine::Task<> UsingDrawCardAbility::OnCardCategoryMatchDrawTask(BattleActionContext& context,
                                                                 CardAbilityRecordPtr cardAbility, std::string guid,
                                                                 bool hasCard, Engine::CancellationToken ct) {
    const auto category = cardAbility->ParseSecondaryConditionValue(CardCategory::Attack);
    // Without a card the draw action is not even asked, and a failed match finishes the task
    // without drawing.
    if (!hasCard || !LastDrawnHasCategory(context, guid, category)) co_return;
    auto draw = OnDrawTask(context, *cardAbility, std::move(guid), ct);
    co_await draw;
}

Engine::Task<> UsingDrawCardAbility::ReactionThenDraw(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                      std::string guid, Engine::CancellationToken ct,
                                                      std::shared_ptr<CardAbilityReactionData> reactionData) {
    auto reaction = ExecuteReactionTask(context, reactionData);
    co_await reaction;
    auto draw = OnDrawTask(context, *cardAbility, guid, ct);
    co_await draw;
}

// Nothing is drawn during the play itself. Each later draw is handed the cancellation token of the
// play that registered the hook, not one of the play that triggers it.
void UsingDrawCardAbility::OnBeforePersonalityUsingDraw(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                        std::string guid, Engine::CancellationToken ct,
                                                        std::shared_ptr<CardAbilityReactionData> reactionData) {
    BattleActionContext* ctx = &context;
    auto hook = RegisterBeforePersonalityUsingEveryTask(
        context, std::string(cardAbility->SecondaryConditionValue().View()),
        [this, ctx, cardAbility, guid, ct, reactionData] {
            return ReactionThenDraw(*ctx, cardAbility, guid, ct, reactionData);
        });
    RegisterTurnProgressDisposeEvent(context, *cardAbility, hook);
}

}  // namespace Zelt::App::Battle::CardAbility
