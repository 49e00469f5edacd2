/*
 * Gives card abilities their delayed effects by subscribing to battle notices: turn ends, card
 * uses and the removal of a special card group. The subscriptions sit in a SerialDisposable slot
 * that is handed to the battle's disposables, which keep it alive and end it with the battle at
 * the latest. Where the action or notice source a hook needs is absent, nothing is subscribed. The
 * reaction task stands apart: it shows a limited number of notices and then plays the token's
 * timeline.
 */
#include "battle/flow/CardAbilityActionBase.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"
#include "core/util/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

using MstCardAbility = Mst::Class::CardAbility;

// CardAbilityActionBase is polymorphic, so typeid on the object yields the concrete ability's
// class rather than this base.
std::string CardAbilityActionBase::ActionTypeName() const { return ZeltKit::Detail::DemangledDottedName(typeid(*this)); }

int CardAbilityActionBase::TurnCountGroupSize(const MstCardAbility& cardAbility) {
    const int n = cardAbility.LifeValueInt();
    if (n >= 1) return n;
    // A group of 0 would never complete (or divide by zero): count every notice instead.
    Engine::Log::Error("<color=red>" + std::string(cardAbility.ID().View()) + ": LifeValue \"" +
                       std::string(cardAbility.LifeValue().View()) + "\" is below 1, counted as 1</color>");
    return 1;
}

// Counts turn-end notices up to the group size, then runs action a single time. With a LifeValue
// of 3, the first two notices only raise the counter to 1 and 2; the third makes it 3, ends the
// subscription and runs action. A record with another kind of life, or a context without the
// matching turn-end action, registers nothing, and action is then never run.
void CardAbilityActionBase::RegisterTurnProgressEvent(BattleActionContext& context, const MstCardAbility& cardAbility,
                                                      std::function<void()> action) {
    Engine::Observable<Engine::Unit> notice;
    if (cardAbility.Life() == MstCardAbility::CardAbilityLife::EnemyTurnCount) {
        auto* enemyTurnEnd = context.GetAction<EnemyTurnEndAction>();
        if (!enemyTurnEnd) return;
        notice = enemyTurnEnd->OnTurnEndAsObservable();
    } else if (cardAbility.Life() == MstCardAbility::CardAbilityLife::TurnCount) {
        auto* playerTurnEnd = context.GetAction<PlayerTurnEndAction>();
        if (!playerTurnEnd) return;
        notice = playerTurnEnd->OnTurnEndAsObservable();
    } else {
        return;
    }
    // Read only after the life is known to be a turn count, so records with other lives do not log
    // a data error here.
    const int groupSize = TurnCountGroupSize(cardAbility);
    auto slot = std::make_shared<Engine::SerialDisposable>();
    // Shared because std::function may copy the callback, and every copy has to raise the same
    // counter.
    auto counted = std::make_shared<int>(0);
    // The slot holds its own subscription; the callback only keeps a weak reference to it.
    std::weak_ptr<Engine::SerialDisposable> weakSlot = slot;
    slot->Set(notice.Subscribe([weakSlot, counted, groupSize, action = std::move(action)](const Engine::Unit&) {
        if (++*counted < groupSize) return;
        if (auto held = weakSlot.lock()) held->Dispose();
        action();
    }));
    // This is the strong reference that outlives the function. Without it the slot, and the
    // subscription in it, would go when the function returns.
    context.BattleEndDisposables().Add(slot);
}

void CardAbilityActionBase::RegisterTurnProgressDisposeEvent(BattleActionContext& context,
                                                             const MstCardAbility& cardAbility,
                                                             Engine::DisposablePtr disposable) {
    if (!cardAbility.IsTurnCountLifeAbility()) return;
    // The text is built now, not in the callback: cardAbility is only a reference, and the
    // callback runs turns later.
    std::string line = std::string(cardAbility.ID().View()) + "-" +
                       std::string(Engine::EnumName(cardAbility.Life())) + ":のイベント終了";
    RegisterTurnProgressEvent(context, cardAbility, [disposable = std::move(disposable), line = std::move(line)] {
        ZELT_LOG_INFO(line);
        disposable->Dispose();
    });
}

namespace {

// Queues a copy of task on the given stack for each noticed card that has the personality; it does
// not run the task itself. The stack is captured by reference, so it must outlive the
// subscription. The slot is both kept by the battle and returned, which lets the caller end the
// hook earlier.
Engine::DisposablePtr QueueOnPersonality(BattleActionContext& context, Engine::Observable<BattleCardPtr> notice,
                                         Helper::IStackTaskDispatcher& stack, std::string personality,
                                         Helper::TaskFactory task) {
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(notice.Subscribe([&stack, personality = std::move(personality), task = std::move(task)](
                                   const BattleCardPtr& card) {
        // A notice may come without a card or without a master record; such a use counts as no
        // match.
        if (!card || !card->MstCard() || !card->MstCard()->HasPersonality(personality)) return;
        stack.AddTask(task);
    }));
    context.BattleEndDisposables().Add(slot);
    return slot;
}

// Unlike the turn-count hook, this one does not end itself after the first match. If the group
// becomes active again and is removed a second time, action runs a second time. Without a run deck
// there is nothing to observe.
void ObserveDisband(BattleActionContext& context, const MstCardAbility& cardAbility, std::function<void()> action) {
    auto deck = context.RunDeck();
    if (!deck) return;
    // Copied into an owned string, since the callback outlives this call and must not depend on a
    // view into the record.
    std::string groupID(cardAbility.LifeValue().View());
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(deck->ActiveSpecialCardGroupIDs().ObserveRemove().Subscribe(
        [groupID = std::move(groupID), action = std::move(action)](const Engine::CollectionRemoveEvent<std::string>& e) {
            if (e.value == groupID) action();
        }));
    context.BattleEndDisposables().Add(slot);
}

}  // namespace

Engine::DisposablePtr CardAbilityActionBase::RegisterBeforePersonalityUsingEveryTask(BattleActionContext& context,
                                                                                     std::string personality,
                                                                                     Helper::TaskFactory task) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    // A disposable that does nothing, so callers can store or dispose the result without testing
    // for null.
    if (!cardUsing) return Engine::Disposable::Create([] {});
    return QueueOnPersonality(context, cardUsing->OnReadyCardUsingAsObservable(), cardUsing->SpecialCardStackTask(),
                              std::move(personality), std::move(task));
}

Engine::DisposablePtr CardAbilityActionBase::RegisterPersonalityUsingEveryTask(BattleActionContext& context,
                                                                               std::string personality,
                                                                               Helper::TaskFactory task) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return Engine::Disposable::Create([] {});
    return QueueOnPersonality(context, cardUsing->OnEndCardUsingAsObservable(),
                              cardUsing->CardUsedAfterStackTask(), std::move(personality), std::move(task));
}

void CardAbilityActionBase::RegisterDisbandUnitAction(BattleActionContext& context, const MstCardAbility& cardAbility,
                                                      std::function<void()> action) {
    ObserveDisband(context, cardAbility, std::move(action));
}

void CardAbilityActionBase::RegisterDisbandUnitDisposeEvent(BattleActionContext& context,
                                                            const MstCardAbility& cardAbility,
                                                            Engine::DisposablePtr disposable) {
    ObserveDisband(context, cardAbility, [disposable = std::move(disposable)] { disposable->Dispose(); });
}

// Plays the reaction in two independent parts: the notice, which is limited by a count, and the
// token's timeline, which is not. With 2 notices remaining, the first two runs show one each and
// bring the count to 0; the third shows none but still plays the timeline.
Engine::Task<> CardAbilityActionBase::ExecuteReactionTask(BattleActionContext& context,
                                                          std::shared_ptr<CardAbilityReactionData> reactionData) {
    if (!reactionData) {
        Engine::Log::Error("リアクションが設定されていません");
        co_return;
    }
    auto* communication = context.GetAction<CommunicationAction>();
    // While another reaction is on show, this one is dropped whole: no notice, no timeline and no
    // count used up.
    if (communication && communication->CurrentShowAbilityReactionData()) co_return;
    // An unlimited reaction is shown without touching the counter; only a limited one is
    // decremented.
    bool show = reactionData->IsInfinityNotificationCount();
    if (!show && reactionData->IsNotificationRemaining()) {
        reactionData->DecrementNotificationCount();
        show = true;
    }
    // The notice runs alongside; its task is kept by the battle's disposables until it ends.
    if (show && communication) communication->ShowTask(reactionData).Forget();
    // The timeline needs both a token and a reaction group. A missing map record does not stop it,
    // it only leaves the character ID empty.
    if (auto* token = reactionData->Token(); token && !reactionData->ReactionGroupID().empty()) {
        const auto& map = Save::UserData::Instance().Map().Data();
        auto play = token->PlayTokenTimelineTask(reactionData->ReactionGroupID(),
                                                 map ? map->PlayableCharacterID() : std::string(),
                                                 Engine::CancellationToken());
        co_await play;
    }
}

}  // namespace Zelt::App::Battle
