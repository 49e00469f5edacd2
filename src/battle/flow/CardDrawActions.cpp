/*
 * Moves cards from the deck into the hand, singly, in a row or one chosen card, and refills an
 * empty deck from the discard pile. A single draw first tries a path without a coroutine frame and
 * falls back on DrawFramedTask for a refill, a full hand or draw abilities; both paths end in
 * IntoHand and RememberDraw. Each move rents a completion handle, publishes it with the cards and
 * waits on it. The piles and the other actions are reached through the shared BattleActionContext,
 * while the last card drawn per guid stays in CardDrawAction until ResetTurnData.
 */
#include "battle/flow/CardDrawActions.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "battle/tokens/Token.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

using Condition = Mst::Class::CardAbility::CardAbilityCondition;

Engine::Task<> CardDrawAction::DrawTask(DrawType drawType, const Engine::CancellationToken& ct) {
    return DrawTask(std::string_view(), drawType, ct);
}

void CardDrawAction::RememberDraw(std::string_view guid, BattleCardPtr card) {
    if (guid.empty()) return;
    // The map compares with std::less<>, so the view is looked up as it is; a string is built only
    // for a guid's first draw of the turn.
    auto found = m_turnGuidToLastDrawCard.find(guid);
    if (found != m_turnGuidToLastDrawCard.end()) {
        found->second = std::move(card);
    } else {
        m_turnGuidToLastDrawCard.emplace(std::string(guid), std::move(card));
    }
}

Engine::Task<> CardDrawAction::DrawTask(std::string_view guid, DrawType drawType, const Engine::CancellationToken& ct) {
    if (IsLock) return Engine::Task<>::Completed();
    // The common draw (a card on the deck, room in the hand, no draw ability of its own) runs here
    // and keeps a frame only while its view still shows it; any other goes the whole way in one.
    try {
        BattleActionContext& context = *m_context;
        // Up to the RemoveAt below nothing has been changed, so DrawFramedTask can start again
        // from the beginning. It gets its own copy of guid, because the view may be gone once the
        // coroutine suspends.
        if (context.Deck().Count() == 0 || context.Hand().Count() >= BattleParameter::k_playerMaxHandCount) {
            return DrawFramedTask(std::string(guid), drawType, ct);
        }
        const int top = context.Deck().Count() - 1;
        if (context.GetAction<CardAbilityAffectAction>()) {
            for (const auto& ability : context.Deck()[top]->MstCardAbilities()) {
                if (ability && ability->Condition() == Condition::DrawSelf) {
                    return DrawFramedTask(std::string(guid), drawType, ct);
                }
            }
        }
        BattleCardPtr card = context.Deck()[top];
        context.Deck().RemoveAt(top);
        Helper::TaskHandler& handler = IntoHand(card, drawType);
        // The draw is remembered only after its view has finished, here as in the two coroutine
        // paths.
        if (!handler.TryFinish(ct)) return AwaitDrawShownTask(handler, ct, std::string(guid), std::move(card));
        RememberDraw(guid, std::move(card));
        return Engine::Task<>::Completed();
    } catch (...) {
        // This function is no coroutine, so a throw is packed into the task and reaches the caller
        // at the await, as it would from DrawFramedTask.
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> CardDrawAction::AwaitDrawShownTask(Helper::TaskHandler& handler, Engine::CancellationToken ct,
                                                  std::string guid, BattleCardPtr card) {
    co_await handler.Wait(ct);
    RememberDraw(guid, std::move(card));
}

Helper::TaskHandler& CardDrawAction::IntoHand(const BattleCardPtr& card, DrawType drawType) {
    BattleActionContext& context = *m_context;
    if (auto* partner = context.Partner()) {
        if (auto* container = partner->Container()) {
            // Confusion changes the cost before the card is added, so whoever observes the hand
            // sees the card with its shifted cost.
            StatusAffects::DebuffConfusion* confusion = nullptr;
            if (container->TryGetAffect(StatusAffects::BuffType::Confusion, confusion) && confusion) {
                confusion->ShiftDrawnCardCost(card, context.Random(BattleStream::Discards), context.BattleEndDisposables());
            }
        }
    }
    context.Hand().Add(card);
    Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
    // The handle goes out unfinished: the caller has to follow with TryFinish and, if that fails,
    // Wait.
    m_onCardDraw.OnNext(DrawEvent(card, &handler, drawType));
    return handler;
}

Engine::Task<> CardDrawAction::DrawFramedTask(std::string guid, DrawType drawType, Engine::CancellationToken ct) {
    BattleActionContext& context = *m_context;
    if (context.Deck().Count() == 0) {
        if (auto* replenish = context.GetAction<CardReplenishAction>()) {
            Engine::Task<> refill = replenish->ExecuteAsync();
            co_await std::move(refill);
        }
        // Still empty when the discard pile had no cards either, or there is no replenish action:
        // the draw then ends without a message.
        if (context.Deck().Count() == 0) co_return;
    }
    // Tested after the refill: a refill may happen although nothing is then drawn.
    if (context.Hand().Count() >= BattleParameter::k_playerMaxHandCount) {
        if (auto* communication = context.GetAction<CommunicationAction>()) {
            communication->Show(CommunicationAction::k_HandMax);
        }
        co_return;
    }

    // Read again after the refill, which changes the count. The top is the last index: with 5
    // cards it is 4.
    const int top = context.Deck().Count() - 1;
    BattleCardPtr card = context.Deck()[top];
    context.Deck().RemoveAt(top);

    // The card is in neither pile while its draw abilities run.
    if (auto* affect = context.GetAction<CardAbilityAffectAction>()) {
        for (const auto& ability : card->MstCardAbilities()) {
            if (!ability || ability->Condition() != Condition::DrawSelf) continue;
            // Awaited one by one in the order of the card's list, so the card enters the hand only
            // after its last draw ability has ended.
            Engine::Task<> run = affect->ExecuteCardAbilityTask(Condition::DrawSelf, ability, card, 1, nullptr);
            co_await std::move(run);
        }
    }

    Helper::TaskHandler& handler = IntoHand(card, drawType);
    if (!handler.TryFinish(ct)) co_await handler.Wait(ct);

    RememberDraw(guid, card);
}

bool CardDrawAction::MatchDrawCardCategory(const std::string& guid, Mst::Class::Card::CardCategory category) const {
    // Only the latest card counts: if a guid drew two cards this turn, the second alone decides.
    // False when it has drawn none.
    auto found = m_turnGuidToLastDrawCard.find(guid);
    if (found == m_turnGuidToLastDrawCard.end() || !found->second) return false;
    return found->second->EqualCategory(category);
}

Engine::Task<> CardDrawMultiAction::DrawTask(int drawCount, float delaySec, CardDrawAction::DrawType drawType,
                                             Engine::CancellationToken ct) {
    return DrawTask(drawCount, delaySec, std::string(), drawType, std::move(ct));
}

Engine::Task<> CardDrawMultiAction::DrawTask(int drawCount, float delaySec, std::string guid,
                                             CardDrawAction::DrawType drawType, Engine::CancellationToken ct) {
    auto* draw = m_context->GetAction<CardDrawAction>();
    if (!draw) co_return;
    for (int i = 0; i < drawCount; ++i) {
        // Tested before each draw, so a cancel during the run leaves the cards already drawn in
        // the hand and starts no further draw.
        if (ct.IsCancellationRequested()) co_return;
        Engine::Task<> one = draw->DrawTask(guid, drawType, ct);
        co_await std::move(one);
        // The last draw has its pause too: 3 draws at 0.2 seconds wait 0.6 seconds in pauses,
        // besides the time their views take.
        co_await Engine::Delay(delaySec, ct);
    }
}

Engine::Task<> CardReplenishAction::ExecuteAsync() {
    BattleActionContext& context = *m_context;
    if (context.Cemetery().Count() == 0) co_return;
    // Copied before the move, since the pile no longer holds the cards afterwards. The view gets
    // them in discard order, which says nothing about the shuffled deck.
    std::vector<BattleCardPtr> moved(context.Cemetery().begin(), context.Cemetery().end());
    context.Deck().MoveRange(context.Cemetery());
    context.Deck().Shuffle(BattleCardList::ShuffleTiming::CardReplenish, context.Random());

    Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
    m_onMoveCard.OnNext(MoveEvent(std::move(moved), &handler));
    // The deck is already refilled and shuffled at this point; the wait only holds back the draw
    // that asked for it until the view is done.
    if (!handler.TryFinish(context.DestroyCancelToken)) co_await handler.Wait(context.DestroyCancelToken);
}

Engine::Task<> DeckToHandAction::ExecuteAsync(BattleCardPtr battleCardData) {
    Helper::TaskHandler& handler = Helper::TaskHandlerPool::Rent();
    // The event takes a copy of the pointer because the card is needed again after the wait. Until
    // then it still counts as a deck card.
    m_onDeckToHand.OnNext(DeckToHandEvent(battleCardData, &handler));
    if (!handler.TryFinish(m_ct)) co_await handler.Wait(m_ct);
    m_context->Deck().Remove(battleCardData);
    m_context->Hand().Add(std::move(battleCardData));
}

}  // namespace Zelt::App::Battle
