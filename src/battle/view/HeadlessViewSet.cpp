/*
 * Answers the battle's published task handles where no real view does. Setup subscribes to the
 * streams this set still owns and whose source exists, giving Follow a small function that picks
 * the handle out of the event; Receive then completes that handle at once or through a delayed
 * coroutine. Camera shots take a longer path through PlayTimeline, which fires their marker events
 * first. Received and completed counts are raised along the way, so their difference is what still
 * waits. Background tasks wait on the set's lifetime token, which the destructor cancels after
 * cutting the subscriptions.
 */
#include "battle/view/HeadlessViewSet.h"

#include <typeinfo>

#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/Token.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View {

namespace {

// A free coroutine whose arguments are copied into its frame, so the wait needs nothing from the
// view set until onCompleted runs.
Engine::Task<> DelayThenComplete(ITaskHandler* handler, float seconds, Engine::CancellationToken ct,
                                 std::function<void()> onCompleted) {
    try {
        co_await Engine::Delay(seconds, ct);
    } catch (const Engine::OperationCanceledError&) {
        // Torn down with the battle: the handler still goes back, as the pool takes back only a
        // completed handler whose waiter has gone.
        handler->DoComplete();
        // Rethrowing skips the two lines below: the handler is not completed a second time, and
        // onCompleted, which captures a raw pointer to the view set, never runs during teardown.
        throw;
    }
    // The handle completes before the count rises, so code that DoComplete runs directly still
    // sees this handle as pending.
    handler->DoComplete();
    onCompleted();
}

// A marker's reaction, copied: the request's events go back to their pool when the shot ends.
Engine::Task<> PlayReactionLater(TokenOperator::TokenReaction reaction, float delaySec,
                                 Engine::CancellationToken ct) {
    // A cancelled wait throws here, so a reaction still waiting when the set is destroyed is
    // dropped rather than played.
    co_await Engine::Delay(delaySec, ct);
    auto play = reaction.Token()->PlayReactionTask(reaction, ct);
    co_await play;
}

// Picks the handle from events that carry it at index 1. As a plain function its address fits the
// function pointer that Follow takes.
template <class TEvent>
ITaskHandler* SecondOf(const TEvent& e) {
    return std::get<1>(e);
}

// For streams whose item is the handle itself. The reference to a const pointer is what Follow's
// selector type becomes when T is ITaskHandler*.
ITaskHandler* Itself(ITaskHandler* const& handler) { return handler; }

template <class TMenu>
void FollowMenu(HeadlessViewSet& views, IManageableBattleAction& manageable) {
    if (auto* menu = manageable.GetAction<TMenu>()) {
        views.Follow<ITaskHandler*>(manageable, menu->OnShowCardMenuAsObservable(), &Itself);
    }
}

}  // namespace

// Cuts the subscriptions before cancelling, so nothing published while the pending delays unwind
// can reach a set that is going away.
HeadlessViewSet::~HeadlessViewSet() {
    m_subscriptions->Dispose();
    m_lifetime.Cancel();
}

void HeadlessViewSet::Setup(IManageableBattleAction& manageable) {
    // Ownership is read once, here: a LeaveTo made after Setup does not undo a subscription. The
    // selectors capture nothing because Follow stores a function pointer, and each names the place
    // of the handle in its own event, such as 0 for damage and 3 for effects.
    if (Owns(HandleStream::Damaged))
        Follow<TokenOperator::DamagedEvent>(
            manageable, TokenOperator::Token::OnAnyDamagedAsObservable(manageable),
            [](const TokenOperator::DamagedEvent& e) { return std::get<0>(e); });
    if (Owns(HandleStream::StatusAffect))
        Follow<TokenOperator::StatusAffectEvent>(
            manageable, TokenOperator::Token::OnAnyStatusAffectAsObservable(manageable),
            [](const TokenOperator::StatusAffectEvent& e) { return std::get<0>(e); });
    if (Owns(HandleStream::TokenReaction))
        Follow<TokenOperator::PlayReactionEvent>(
            manageable, TokenOperator::Token::OnAnyReactionAsObservable(manageable),
            [](const TokenOperator::PlayReactionEvent& e) { return std::get<1>(e); });
    if (Owns(HandleStream::TokenEffect))
        Follow<TokenOperator::PlayEffectEvent>(
            manageable, TokenOperator::Token::OnAnyPlayEffect(manageable),
            [](const TokenOperator::PlayEffectEvent& e) { return std::get<3>(e); });
    if (auto* timeline = manageable.GetAction<TimelineExecuteAction>()) {
        if (Owns(HandleStream::PrepareCard))
            Follow<PrepareCardEvent>(manageable, timeline->OnPrepareCardAsObservable(),
                                     [](const PrepareCardEvent& e) { return std::get<1>(e); });
        if (Owns(HandleStream::LoadTimeline))
            Follow<LoadTimelineEvent>(manageable, timeline->OnLoadTimelineAsObservable(),
                                      [](const LoadTimelineEvent& e) { return std::get<1>(e); });
        // Shots bypass Follow, which would only complete the handle; PlayTimeline also has to fire
        // the markers.
        if (Owns(HandleStream::ExecuteTimeline))
            m_subscriptions->Add(timeline->OnExecuteTimelineAsObservable().Subscribe(
                [this](const ExecuteTimelineEvent& e) { PlayTimeline(e, false); }));
        // The skip stream hangs on the same flag as the played one, so a real view that takes over
        // timelines takes both.
        if (Owns(HandleStream::ExecuteTimeline))
            m_subscriptions->Add(timeline->OnForceReceiveEventAsObservable().Subscribe(
                [this](const ExecuteTimelineEvent& e) { PlayTimeline(e, true); }));
    }
    if (auto* spawn = manageable.GetAction<EnemySpawnAction>(); spawn && Owns(HandleStream::EnemySpawn)) {
        Follow<SpawnEnemyEvent>(manageable, spawn->OnSpawnEnemyAsObservable(),
                                [](const SpawnEnemyEvent& e) { return std::get<2>(e); });
    }
    if (auto* spawn = manageable.GetAction<PartnerSpawnAction>(); spawn && Owns(HandleStream::PartnerSpawn)) {
        Follow<SpawnPartnerEvent>(manageable, spawn->OnSpawnAsObservable(),
                                  [](const SpawnPartnerEvent& e) { return std::get<1>(e); });
    }

    // The card actions that are registered; each move's event carries its handle second.
    if (auto* draw = manageable.GetAction<CardDrawAction>(); draw && Owns(HandleStream::CardDraw)) {
        Follow<CardDrawAction::DrawEvent>(manageable, draw->OnCardDrawAsObservable(),
                                          &SecondOf<CardDrawAction::DrawEvent>);
    }
    if (auto* replenish = manageable.GetAction<CardReplenishAction>();
        replenish && Owns(HandleStream::Replenish)) {
        Follow<CardReplenishAction::MoveEvent>(manageable, replenish->OnMoveAsObservable(),
                                               &SecondOf<CardReplenishAction::MoveEvent>);
    }
    if (auto* deckToHand = manageable.GetAction<DeckToHandAction>();
        deckToHand && Owns(HandleStream::DeckToHand)) {
        Follow<DeckToHandAction::DeckToHandEvent>(manageable, deckToHand->OnDeckToHandAsObservable(),
                                                  &SecondOf<DeckToHandAction::DeckToHandEvent>);
    }
    if (auto* make = manageable.GetAction<CardMakeAction>(); make && Owns(HandleStream::CardMake)) {
        Follow<CardMakeAction::CardMakeEvent>(manageable, make->OnCardMakeAsObservable(),
                                              &SecondOf<CardMakeAction::CardMakeEvent>);
    }
    if (auto* toCemetery = manageable.GetAction<CardToCemeteryAction>();
        toCemetery && Owns(HandleStream::CardToCemetery)) {
        Follow<CardHandOffEvent>(manageable, toCemetery->OnCardToCemeteryAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    if (auto* toExclude = manageable.GetAction<CardToExcludeAction>();
        toExclude && Owns(HandleStream::CardToExclude)) {
        Follow<CardHandOffEvent>(manageable, toExclude->OnCardToExcludeAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    if (auto* toAssignment = manageable.GetAction<CardToAssignmentAction>();
        toAssignment && Owns(HandleStream::CardToAssignment)) {
        Follow<CardHandOffEvent>(manageable, toAssignment->OnCardToAssignmentAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    if (auto* toDeck = manageable.GetAction<CardToDeckAction>(); toDeck && Owns(HandleStream::CardToDeck)) {
        Follow<CardHandOffEvent>(manageable, toDeck->OnCardToDeckAsObservable(), &SecondOf<CardHandOffEvent>);
    }
    // One flag covers all five menus, so they are handed to a real view together or not at all.
    if (Owns(HandleStream::CardMenus)) {
        FollowMenu<CardDeckMenuAction>(*this, manageable);
        FollowMenu<CardCemeteryMenuAction>(*this, manageable);
        FollowMenu<CardExcludeMenuAction>(*this, manageable);
        FollowMenu<CardAssignmentMenuAction>(*this, manageable);
        FollowMenu<CardDeckSearchMenuAction>(*this, manageable);
    }
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>();
        cardUsing && Owns(HandleStream::CardUsingStart)) {
        Follow<CardUsingStartEvent>(manageable, cardUsing->OnStartCardUsingAsObservable(),
                                    [](const CardUsingStartEvent& e) { return std::get<1>(e); });
    }
    // The ending, the reward panel, the familiars' field and the special-card panel.
    if (auto* result = manageable.GetAction<BattleResultAction>();
        result && Owns(HandleStream::ResultTimeline))
        Follow<ITaskHandler*>(manageable, result->OnTimelineStartAsObservable(),
                              [](ITaskHandler* const& h) { return h; });
    if (auto* reward = manageable.GetAction<BattleRewardGetAction>(); reward && Owns(HandleStream::RewardGet))
        Follow<RewardGetEvent>(manageable, reward->OnRewardGetAsObservable(),
                               [](const RewardGetEvent& e) { return std::get<1>(e); });
    if (auto* spawn = manageable.GetAction<FamiliarSpawnAction>(); spawn && Owns(HandleStream::FamiliarSpawn))
        Follow<FamiliarEvent>(manageable, spawn->OnSpawnFamiliarAsObservable(),
                              [](const FamiliarEvent& e) { return std::get<1>(e); });
    if (auto* draw = manageable.GetAction<SpecialCardDrawAction>();
        draw && Owns(HandleStream::SpecialCardDraw))
        Follow<SpecialCardDrawEvent>(manageable, draw->OnCardDrawAsObservable(),
                                     [](const SpecialCardDrawEvent& e) { return std::get<1>(e); });
}

// Starts the marker tasks without awaiting them, so the shot's end does not depend on them. With
// no completion delay and a reaction marker at 0.5 seconds, the handle completes during the
// publish and the reaction plays half a second later.
void HeadlessViewSet::PlayTimeline(const ExecuteTimelineEvent& item, bool isForce) {
    const auto& [request, handler, onPlayDirector, isFirstReaction] = item;
    // Both the pointer and the callable behind it may be empty. The call comes before any marker
    // fires, in skip mode as well.
    if (onPlayDirector && *onPlayDirector) (*onPlayDirector)();
    ++m_timelinesPlayed;
    for (const auto& entry : request->Events()) {
        if (!entry.event) continue;
        // The reaction event's class is final, so its exact type answers what a cast would.
        if (!isForce && typeid(*entry.event) == typeid(ReceiveTokenReactionEvent)) {
            // A played shot: the reaction receiver plays each marker's reaction on its token.
            const auto& reaction = static_cast<const ReceiveTokenReactionEvent*>(entry.event)->Reaction();
            if (auto* token = reaction.Token()) {
                // A marker at the shot's start plays at once, without a frame to wait in.
                if (entry.delaySec > 0.0f) {
                    // The reaction is passed by value into the coroutine, as the reference taken
                    // above points into an event that may be back in its pool by then.
                    PlayReactionLater(reaction, entry.delaySec, m_lifetimeToken).Forget();
                } else {
                    token->PlayReactionTask(reaction, m_lifetimeToken).Forget();
                }
            }
            // Reached for a reaction without a token too, so that marker does nothing instead of
            // falling through to ForceInvoke.
            continue;
        }
        // Every event of a skipped shot comes here, and in a played shot those that are not token
        // reactions. Their delaySec is not consulted: such a marker at 0.5 seconds is invoked as
        // soon as the shot starts.
        entry.event->ForceInvoke(m_lifetimeToken).Forget();
    }
    if (isForce) {
        // Nothing plays, so the shot is over at once.
        ++m_received;
        // Completes directly instead of through Receive, so a configured completion delay does not
        // slow down a skipped shot.
        handler->DoComplete();
        ++m_completed;
        return;
    }
    Receive(handler);
}

// The common end of the followed streams and of played shots. With a delay of 0.2, a handle makes
// received 1 and completed 0, hence one pending, until the delay has passed.
void HeadlessViewSet::Receive(ITaskHandler* handler) {
    // A stream item without a handle is waited on by nobody.
    if (!handler) return;
    ++m_received;
    // Zero and negative delays complete within the publisher's own call, without starting a
    // coroutine.
    if (m_options.completeDelaySec <= 0.0f) {
        handler->DoComplete();
        ++m_completed;
        return;
    }
    CompleteLater(handler);
}

void HeadlessViewSet::CompleteLater(ITaskHandler* handler) {
    // The lambda holds a raw this, which holds up because the destructor cancels the token and a
    // cancelled delay skips the callback.
    DelayThenComplete(handler, m_options.completeDelaySec, m_lifetimeToken, [this] {
        ++m_completed;
    }).Forget();
}

}  // namespace Zelt::App::Battle::View
