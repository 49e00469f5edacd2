/*
 * Moves cards between the battle's piles and publishes each move to the streams that views listen
 * to. Moves with a hand-off rent a handler, publish it with the card and wait only if it is not
 * finished at once. The discard move changes its pile before that wait, while the exclusion,
 * assignment and deck moves change theirs after it. Exclusion and assignment then refill a deck
 * that has run empty.
 */
#include "battle/flow/CardMoveActions.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/helper/TaskHandler.h"

namespace Zelt::App::Battle {

namespace {

// Resumes the discard pile's observers when the move ends, also when its wait is cancelled.
class ResumeObservation {
public:
    explicit ResumeObservation(BattleCardList& pile) : m_pile(&pile) {}
    ~ResumeObservation() {
        if (m_pile) m_pile->SetCurrentObservationState(IBattleCardList::ObservationState::Update);
    }
    // Another guard resumes it.
    void Release() { m_pile = nullptr; }
    // A copy would resume the pile a second time, possibly while the move is still shown.
    ResumeObservation(const ResumeObservation&) = delete;
    ResumeObservation& operator=(const ResumeObservation&) = delete;

private:
    BattleCardList* m_pile;
};

// The token is taken by value so that the coroutine frame holds its own while it is suspended.
Engine::Task<> AwaitHandOff(Helper::TaskHandler& handler, Engine::CancellationToken ct) {
    co_await handler.Wait(std::move(ct));
}

// Runs the hand-off at once; a frame only while its view still shows it.
Engine::Task<> HandOff(Engine::Subject<CardHandOffEvent>& stream, const BattleCardPtr& card,
                       const Engine::CancellationToken& ct) {
    // This is a plain function, not a coroutine, so a throwing subscriber would throw into the
    // caller directly. Catching here puts the exception into the task, as a coroutine would.
    try {
        Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
        stream.OnNext(CardHandOffEvent(card, &handler));
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return AwaitHandOff(handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// The pile stays paused until the shown move ends, also when its wait is cancelled.
Engine::Task<bool> AwaitInCemetery(BattleCardList& pile, Helper::TaskHandler& handler, Engine::CancellationToken ct) {
    ResumeObservation resume(pile);
    co_await handler.Wait(std::move(ct));
    co_return true;
}

// Called after the pile change of a move. A deck that still has cards, or a battle without the
// replenish action, makes it a no-op.
Engine::Task<> RefillWhenDeckEmpty(BattleActionContext& context) {
    if (context.Deck().Count() != 0) co_return;
    if (auto* replenish = context.GetAction<CardReplenishAction>()) {
        Engine::Task<> refill = replenish->ExecuteAsync();
        co_await std::move(refill);
    }
}

}  // namespace

Engine::Task<bool> CardToCemeteryAction::ExecuteAsync(const BattleCardPtr& card) {
    try {
        BattleActionContext& context = *m_context;
        // These refusals come before the pause and the hand-off, so a refused card touches no pile
        // and reaches no view. The card's former pile is not updated here; callers take it out
        // themselves.
        if (!card || card->IsFixedExclude || context.Deck().Contains(*card) || context.Cemetery().Contains(*card)) {
            return Engine::Task<bool>::FromResult(false);
        }
        BattleCardList& pile = context.Cemetery();
        // Paused before the add, so that the new card arrives while the observers are held back.
        // The guard covers the immediate finish and an exception from a subscriber.
        pile.SetCurrentObservationState(IBattleCardList::ObservationState::Pause);
        ResumeObservation resume(pile);
        pile.Add(card);
        Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
        m_onCardToCemetery.OnNext(CardHandOffEvent(card, &handler));
        if (handler.TryFinish(m_ct)) return Engine::Task<bool>::FromResult(true);
        // The waiting frame resumes the pile instead.
        resume.Release();
        return AwaitInCemetery(pile, handler, m_ct);
    } catch (...) {
        return Engine::Task<bool>::FromException(std::current_exception());
    }
}

// A move that is already done is settled here without a coroutine frame; otherwise FinishTask
// awaits it and does the same. A refused move yields false and is not reported as a discard.
Engine::Task<> CardDiscardAction::ExecuteAsync(DiscardType discardType, BattleCardPtr card) {
    try {
        Engine::Task<bool> move = m_cardToCemeteryAction->ExecuteAsync(card);
        if (!move.IsDone()) return FinishTask(std::move(move), discardType, std::move(card));
        if (move.Result()) Discarded(discardType, std::move(card));
        return Engine::Task<>::Completed();
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> CardDiscardAction::FinishTask(Engine::Task<bool> move, DiscardType discardType, BattleCardPtr card) {
    const bool moved = co_await std::move(move);
    if (moved) Discarded(discardType, std::move(card));
}

// Both discard types are published, but only ability discards are counted. Two ability discards
// and one at turn end give three events and raise each counter by 2.
void CardDiscardAction::Discarded(DiscardType discardType, BattleCardPtr card) {
    m_onDiscard.OnNext(discardType);
    if (discardType == DiscardType::CardAbility) {
        // Set before the counters, so a subscriber to either count already reads this card as the
        // latest one.
        m_latestDumpCard = std::move(card);
        m_totalCardDiscardCountRP.SetValue(m_totalCardDiscardCountRP.Value() + 1);
        m_turnCardDiscardCountRP.SetValue(m_turnCardDiscardCountRP.Value() + 1);
    }
}

Engine::Task<> CardToExcludeAction::ExecuteAsync(BattleCardPtr card) {
    BattleActionContext& context = *m_context;
    if (!card || context.Exclude().Contains(*card)) co_return;
    m_excludeCountRP.SetValue(m_excludeCountRP.Value() + 1);
    if (auto* hud = context.GetAction<HUDChangeAction>()) hud->Show(HUDType::CardExclude);
    // Set before the hand-off is awaited: from here on CardToCemeteryAction refuses the card, even
    // while its view is still playing.
    card->IsFixedExclude = true;
    Engine::Task<> handOff = HandOff(m_onCardToExclude, card, m_ct);
    co_await std::move(handOff);
    // The piles change once the hand-off has completed, so a card played from the hand stays
    // listed there during the move.
    context.Hand().Remove(card);
    context.Exclude().Add(card);
    Engine::Task<> refill = RefillWhenDeckEmpty(context);
    co_await std::move(refill);
}

// Adds to the assignment pile without removing the card from another one; CardUsingAction has
// taken it out of the hand before calling this.
Engine::Task<> CardToAssignmentAction::ExecuteAsync(BattleCardPtr card) {
    BattleActionContext& context = *m_context;
    if (!card) co_return;
    Engine::Task<> handOff = HandOff(m_onCardToAssignment, card, m_ct);
    co_await std::move(handOff);
    context.Assignment().Add(card);
    Engine::Task<> refill = RefillWhenDeckEmpty(context);
    co_await std::move(refill);
}

void AssignmentToUsedAssignmentAction::Execute(const BattleCardPtr& card) {
    if (!card) return;
    m_context->Assignment().Remove(card);
    m_context->UsedAssignment().Add(card);
}

Engine::Task<> CardToDeckAction::ExecuteAsync(BattleCardPtr card, CardPosition position) {
    if (!card) co_return;
    Engine::Task<> handOff = HandOff(m_onCardToDeck, card, m_ct);
    co_await std::move(handOff);
    // The deck's last card is its top, the next one drawn.
    if (position == CardPosition::Top) m_context->Deck().Add(card);
    // Cleared after the move, whatever the position. While it is set, CardUsingAction does not
    // send the used card to the discard pile.
    card->IsFixedDeckMove = false;
}

// Publishes the card itself, whereas the deck and discard variants publish the pile's count after
// the removal: a deck of 5 that loses a card reports 4.
void CardDestroyAction::DestroyToHand(const BattleCardPtr& card) {
    m_context->Hand().Remove(card);
    m_onCardDestroy.OnNext(card);
}

void CardDestroyAction::DestroyToDeck(const BattleCardPtr& card) {
    m_context->Deck().Remove(card);
    m_onUpdateDeckCardCount.OnNext(m_context->Deck().Count());
}

void CardDestroyAction::DestroyToCementery(const BattleCardPtr& card) {
    m_context->Cemetery().Remove(card);
    m_onUpdateCemeteryCardCount.OnNext(m_context->Cemetery().Count());
}

}  // namespace Zelt::App::Battle
