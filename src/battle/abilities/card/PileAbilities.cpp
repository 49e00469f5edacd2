/*
 * Card effects that move cards between the hand, the deck, the discard pile and the exclude pile.
 * Each task looks up the flow actions it needs in the battle context, ends quietly when a required
 * one is missing, and awaits its moves one after another, so that a later step works on piles the
 * earlier one has left settled. The next-card variant of the deck-top effect is different: it
 * leaves a subscription behind and does its move during a later card use.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "battle/abilities/card/UsingMoveDeckTopCardAbility.h"
#include "battle/abilities/card/UsingRandomDiscardAbility.h"
#include "battle/abilities/card/UsingReloadCardAbility.h"
#include "battle/abilities/card/UsingSearchCardAbility.h"
#include "battle/abilities/card/UsingSelectRemoveCardAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerHandChoiceActions.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using CardCategory = Mst::Class::Card::CardCategory;

Engine::Task<> UsingReloadCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                Engine::CancellationToken ct, BattleCardPtr,
                                                                CardAbilityRecordPtr, int,
                                                                std::shared_ptr<CardAbilityReactionData>) {
    // The hand is copied first, since sending the cards away changes the pile the range is read
    // from. The size is taken before the vector is moved into the task.
    std::vector<BattleCardPtr> cards(context.Hand().begin(), context.Hand().end());
    const int sent = static_cast<int>(cards.size());
    auto send = HandCards::SendToCemeteryTask(context, std::move(cards));
    co_await send;
    // An empty deck refills from the discard pile, so the cards just sent count toward the cap.
    const int drawCount = std::min(sent + 1, context.Deck().Count() + sent);
    // One card more than was sent away is wanted, within the cap. With 4 cards sent and 2 in the
    // deck that is min(5, 6) = 5 draws; with an empty deck it is min(5, 4) = 4. An empty hand
    // still draws one card if the deck has any.
    auto* draw = context.GetAction<CardDrawAction>();
    if (!draw) co_return;
    for (int i = 0; i < drawCount; ++i) {
        auto one = draw->DrawTask(CardDrawAction::DrawType::Ability, ct);
        co_await one;
    }
}

Engine::Task<> UsingSearchCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                Engine::CancellationToken, BattleCardPtr,
                                                                CardAbilityRecordPtr cardAbility, int,
                                                                std::shared_ptr<CardAbilityReactionData>) {
    // The empty deck must be ruled out here: std::clamp below needs its upper bound to be at least
    // 1, and its behaviour is undefined otherwise.
    if (!cardAbility || context.Deck().Count() == 0) co_return;
    auto* menu = context.GetAction<CardDeckSearchMenuAction>();
    if (!menu) co_return;
    // With 3 cards in the deck, an effect value of 5 asks for 3 and a value of 0 still asks for 1.
    auto search = menu->SearchAsync(std::clamp(cardAbility->EffectValueInt(), 1, context.Deck().Count()));
    co_await search;

    // In pile order; a card that left the deck meanwhile stays where it is.
    const auto& picked = menu->PickedCards();
    // The matches are gathered before any of them moves, because taking cards out of the deck
    // while iterating over it would disturb the loop.
    std::vector<BattleCardPtr> found;
    for (const auto& card : context.Deck())
        if (card && std::find(picked.begin(), picked.end(), card) != picked.end()) found.push_back(card);
    auto* toHand = context.GetAction<DeckToHandAction>();
    if (!toHand) co_return;
    for (const auto& card : found) {
        auto move = toHand->ExecuteAsync(card);
        co_await move;
    }
}

Engine::Task<> UsingSelectRemoveCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                      Engine::CancellationToken, BattleCardPtr,
                                                                      CardAbilityRecordPtr cardAbility, int,
                                                                      std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    auto* select = context.GetAction<PlayerThinkingHandSelectAction>();
    auto* exclude = context.GetAction<CardToExcludeAction>();
    if (!select || !exclude) co_return;
    // The number of rounds is settled once, before the first choice. An effect value of 3 with 2
    // cards in hand gives 2 rounds; zero or a negative value gives none.
    const int count = std::min(cardAbility->EffectValueInt(), context.Hand().Count());
    for (int i = 0; i < count; ++i) {
        auto choice = select->ExecuteAsync(Type::SelectExclude);
        co_await choice;
        // LastSelectCard holds the result of the latest choice, so it is read after that choice
        // has been awaited and before the next round opens another one.
        auto move = exclude->ExecuteAsync(select->LastSelectCard);
        co_await move;
    }
}

Engine::Task<> UsingMoveDeckTopCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                     Engine::CancellationToken, BattleCardPtr,
                                                                     CardAbilityRecordPtr cardAbility, int,
                                                                     std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    // The target decides when the move happens. SelectedHand lets the player choose a card and
    // waits for its move; NextUsingCard merely registers and returns at once. With other targets
    // the record does nothing.
    switch (cardAbility->Target()) {
        case MstCardAbility::CardAbilityTarget::SelectedHand: {
            auto move = OnMoveSelectedHand(context);
            co_await move;
            break;
        }
        case MstCardAbility::CardAbilityTarget::NextUsingCard:
            RegisterNextUsingCard(context);
            break;
        default:
            break;
    }
}

Engine::Task<> UsingMoveDeckTopCardAbility::OnMoveSelectedHand(BattleActionContext& context) {
    if (context.Hand().Count() == 0) co_return;
    auto* select = context.GetAction<PlayerThinkingHandSelectAction>();
    auto* toDeck = context.GetAction<CardToDeckAction>();
    if (!select || !toDeck) co_return;
    auto choice = select->ExecuteAsync(Type::MoveDeckTop);
    co_await choice;
    BattleCardPtr card = select->LastSelectCard;
    if (!card) co_return;
    // The card is marked and leaves the hand before the move to the deck starts, so it is not
    // listed in both piles while the move is being awaited. The local pointer keeps it alive in
    // between.
    card->IsFixedDeckMove = true;
    context.Hand().Remove(card);
    auto move = toDeck->ExecuteAsync(card, CardToDeckAction::CardPosition::Top);
    co_await move;
}

namespace {

// True as soon as one record excludes the card on use. Null records are skipped, and a card
// without records gives false.
bool HasCardUsingExclude(const BattleCardData& card) {
    for (const auto& ability : card.MstCardAbilities()) {
        if (ability && ability->IsCardUsingExcludeAbility()) return true;
    }
    return false;
}

// The card whose ability pass has started goes on top of the deck, and only there. The notice
// also comes from a repeated pass of a card that the first pass already laid on the discard
// pile: it leaves that pile first. An assignment card keeps its place on the assignment pile,
// which the card use gives it whatever this move does.
void MoveNextUsingCard(BattleActionContext& context, const BattleCardPtr& card) {
    // A card bound for the exclude pile keeps that destination; the deck move would compete with
    // it.
    if (!card || HasCardUsingExclude(*card) || card->IsFixedExclude) return;
    if (card->MstCard() && card->MstCard()->Category() == CardCategory::Assignment) return;
    // A card already resting in one of these piles is left there. The deck check also keeps a card
    // from being put into the deck a second time.
    if (context.Assignment().Contains(*card) || context.UsedAssignment().Contains(*card) ||
        context.Exclude().Contains(*card) || context.Deck().Contains(*card)) {
        return;
    }
    // Looked up before the card leaves its pile: without the action the card stays where it is
    // instead of ending up in no pile.
    auto* toDeck = context.GetAction<CardToDeckAction>();
    if (!toDeck) return;
    // The card may be in the hand or, after a first pass, on the discard pile, so it is removed
    // from both.
    context.Hand().Remove(card);
    context.Cemetery().Remove(card);
    card->IsFixedDeckMove = true;
    // Runs alongside the rest of the card's use.
    toDeck->ExecuteAsync(card, CardToDeckAction::CardPosition::Top).Forget();
}

}  // namespace

// First() lets one notice through and then ends the subscription. That notice is spent even if
// MoveNextUsingCard turns the card down: when the next card is an assignment card, the card after
// it is not moved either. The callback outlives this call and holds the context as a plain
// pointer, so the subscription is tied to the battle's end.
void UsingMoveDeckTopCardAbility::RegisterNextUsingCard(BattleActionContext& context) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    BattleActionContext* battle = &context;
    context.BattleEndDisposables().Add(cardUsing->OnStartReserveCardUsing().First().Subscribe(
        [battle](const BattleCardPtr& card) { MoveNextUsingCard(*battle, card); }));
}

Engine::Task<> UsingRandomDiscardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                   Engine::CancellationToken,
                                                                   BattleCardPtr battleCardData,
                                                                   CardAbilityRecordPtr cardAbility, int,
                                                                   std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    const int count = cardAbility->EffectValueInt();
    // Stops at the first failed try: an effect value of 3 with two other cards in hand discards
    // those two and ends.
    for (int i = 0; i < count; ++i) {
        auto one = TryRandomHandDiscard(context, battleCardData);
        const bool discarded = co_await one;
        if (!discarded) break;
    }
}

// Discards one random card and yields true, or yields false when the hand holds no card but the
// one in use.
Engine::Task<bool> UsingRandomDiscardAbility::TryRandomHandDiscard(BattleActionContext& context,
                                                                   BattleCardPtr battleCardData) {
    std::vector<BattleCardPtr> candidates;
    for (const auto& card : context.Hand()) {
        if (!card) continue;
        // The card in use cannot discard itself; it is recognised by its Guid, not by its pointer.
        // Without such a card the whole hand is eligible.
        if (battleCardData && card->Guid() == battleCardData->Guid()) continue;
        candidates.push_back(card);
    }
    if (candidates.empty()) co_return false;
    // Relies on the empty check above, since an empty list has no index to draw. The pointer is
    // copied out, so the card stays alive once the hand lets go of it.
    BattleCardPtr picked = candidates[context.Random(BattleStream::Discards).Range(0, static_cast<int>(candidates.size()))];
    // Order matters: the card leaves the hand first, then its DumpSelf records run one by one, and
    // only then is it handed to the discard action. Those records therefore see a hand without
    // this card.
    context.Hand().Remove(picked);
    if (auto* affect = context.GetAction<CardAbilityAffectAction>()) {
        // Copied: a discard ability may change the card's list.
        const std::vector<CardAbilityRecordPtr> records = picked->MstCardAbilities();
        for (const auto& record : records) {
            auto run = affect->ExecuteCardAbilityTask(Condition::DumpSelf, record, picked, 1, nullptr);
            co_await run;
        }
    }
    if (auto* discard = context.GetAction<CardDiscardAction>()) {
        auto move = discard->ExecuteAsync(CardDiscardAction::DiscardType::CardAbility, picked);
        co_await move;
    }
    co_return true;
}

}  // namespace Zelt::App::Battle::CardAbility
