/*
 * Runs four card effects on the hand, the draw and the top of the deck: chosen discards,
 * discarding the whole hand, locking draws and viewing the deck top. Three of them look up a flow
 * action in the context and end without effect if it or the record is missing; discarding the
 * whole hand reads no record and works on the hand directly. The draw lock outlasts its own call
 * and is released by a subscription to the player's turn start.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "battle/abilities/card/UsingDeckTopViewCardAbility.h"
#include "battle/abilities/card/UsingDiscardAllCardAbility.h"
#include "battle/abilities/card/UsingDiscardCardAbility.h"
#include "battle/abilities/card/UsingDrawLockCardAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;

Engine::Task<> UsingDiscardCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                 Engine::CancellationToken, BattleCardPtr,
                                                                 CardAbilityRecordPtr cardAbility, int,
                                                                 std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    auto* discard = context.GetAction<PlayerThinkingHandDiscardAction>();
    if (!discard) co_return;
    // The limit is taken once, before the first prompt: a value of 3 with two cards in hand asks
    // twice. Zero or less skips the loop.
    const int count = std::min(cardAbility->EffectValueInt(), context.Hand().Count());
    for (int i = 0; i < count; ++i) {
        auto choice = discard->ExecuteAsync(Type::Discard);
        co_await choice;
    }
}

Engine::Task<> UsingDiscardAllCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                    Engine::CancellationToken, BattleCardPtr,
                                                                    CardAbilityRecordPtr, int,
                                                                    std::shared_ptr<CardAbilityReactionData>) {
    // Copies the hand before the delay, so a card that enters the hand during the pause is not
    // sent with the others.
    std::vector<BattleCardPtr> cards(context.Hand().begin(), context.Hand().end());
    // Has to be read before the vector is moved away below. An empty hand records 0 and still runs
    // through the delay and the send.
    LatestDiscardCount = static_cast<int>(cards.size());
    auto pause = Engine::Delay(k_executeDelay);
    co_await pause;
    auto send = HandCards::SendToCemeteryTask(context, std::move(cards));
    co_await send;
}

Engine::Task<> UsingDrawLockCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr cardAbility, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility || cardAbility->Life() != MstCardAbility::CardAbilityLife::Turn) co_return;
    auto* draw = context.GetAction<CardDrawAction>();
    if (!draw) co_return;
    draw->IsLock = true;
    if (auto* turnStart = context.GetAction<PlayerTurnStartAction>()) {
        // The subscription lasts until the battle ends, so it clears the lock at each later turn
        // start, not just the next. It holds a raw pointer, so the draw action must live as long
        // as the battle's disposables.
        context.BattleEndDisposables().Add(
            turnStart->OnTurnStartAsObservable().Subscribe([draw](const Engine::Unit&) { draw->IsLock = false; }));
    }
}

Engine::Task<> UsingDeckTopViewCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                     Engine::CancellationToken, BattleCardPtr,
                                                                     CardAbilityRecordPtr cardAbility, int,
                                                                     std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    auto* view = context.GetAction<PlayerThinkingDeckTopViewAction>();
    if (!view) co_return;
    const int upper = std::min(context.Deck().Count(), k_maxViewCount);
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined. With two cards in the deck and both constants allowing 2, a value of 5 shows
    // 2.
    const int count = std::clamp(cardAbility->EffectValueInt(), k_minViewCount, std::max(upper, k_minViewCount));
    auto show = view->ExecuteAsync(count);
    co_await show;
}

}  // namespace Zelt::App::Battle::CardAbility
