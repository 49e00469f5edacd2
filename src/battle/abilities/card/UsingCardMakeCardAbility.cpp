/*
 * Makes new cards when a card is played, reading IDs, a style or a count-like value from the
 * ability record and handing the work to MakeCardTask or CardMakeAction. Most paths finish within
 * the awaited call; the assignment and personality paths only register work and return. Registered
 * lambdas keep copies of the ID list, so each run starts from the full list. The caller's
 * cancellation token goes unused, and the MakeCardTask calls take the context's DestroyCancelToken
 * instead. The style path also leaves a subscription behind that resets the made card's cost after
 * its first use.
 */
#include "battle/abilities/card/UsingCardMakeCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Secondary = MstCardAbility::CardAbilitySecondaryCondition;
using Life = MstCardAbility::CardAbilityLife;
using CardCategory = Mst::Class::Card::CardCategory;

// The card's category is tested before the record's condition, so the order matters. An Assignment
// card whose record says EveryBeforePersonalityUsing goes to OnAssignmentAbility, which refuses
// that condition, and so it makes nothing.
Engine::Task<> UsingCardMakeCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr card,
                                                                  CardAbilityRecordPtr record, int,
                                                                  std::shared_ptr<CardAbilityReactionData> reactionData) {
    if (!record) co_return;
    std::vector<std::string> ids = SplitCardIDs(*record);
    if (card && card->MstCard() && card->MstCard()->Category() == CardCategory::Assignment) {
        OnAssignmentAbility(context, record, std::move(ids));
        co_return;
    }
    if (record->SecondaryCondition() == Secondary::EveryBeforePersonalityUsing) {
        OnCardMakeBeforePersonalityUsing(context, record, std::move(ids), std::move(reactionData));
        co_return;
    }
    auto make = MakeCardTask(context, std::move(ids), ToMovePointType::Hand, context.DestroyCancelToken, false);
    co_await make;
}

// Queues a repeating task on the turn start's after-draw stack, so the cards are made once that
// turn's draw stage dispatches it. Both the DuringBattle life and the EveryPlayerTurn condition
// are required; having just one of them registers nothing.
void UsingCardMakeCardAbility::OnAssignmentAbility(BattleActionContext& context, const CardAbilityRecordPtr& cardAbility,
                                                   std::vector<std::string> cardIDs) {
    // An assignment card makes only in its every-turn form, and never at the play itself.
    if (cardAbility->Life() != Life::DuringBattle || cardAbility->SecondaryCondition() != Secondary::EveryPlayerTurn) {
        return;
    }
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    BattleActionContext* ctx = &context;
    turnStart->DrawAfterStackTask()
        .AddTask([ctx, cardIDs] {
            return MakeCardTask(*ctx, cardIDs, ToMovePointType::Hand, ctx->DestroyCancelToken, false);
        })
        .RepeatInfinity();
}

// The cards are made only after the reaction has finished, and not at all if it throws. Both
// arguments can be moved on because the coroutine frame holds its own copies.
Engine::Task<> UsingCardMakeCardAbility::ReactionThenMake(BattleActionContext& context, std::vector<std::string> cardIDs,
                                                          std::shared_ptr<CardAbilityReactionData> reactionData) {
    auto reaction = ExecuteReactionTask(context, std::move(reactionData));
    co_await reaction;
    auto make = MakeCardTask(context, std::move(cardIDs), ToMovePointType::Hand, context.DestroyCancelToken, false);
    co_await make;
}

void UsingCardMakeCardAbility::OnCardMakeBeforePersonalityUsing(BattleActionContext& context,
                                                                const CardAbilityRecordPtr& cardAbility,
                                                                std::vector<std::string> cardIDs,
                                                                std::shared_ptr<CardAbilityReactionData> reactionData) {
    BattleActionContext* ctx = &context;
    // Captures this for the instance method ReactionThenMake, so the ability object must outlive
    // the hook. The ID list is copied on each run and not moved, or the second use would find it
    // empty.
    auto hook = RegisterBeforePersonalityUsingEveryTask(
        context, std::string(cardAbility->SecondaryConditionValue().View()),
        [this, ctx, cardIDs, reactionData] { return ReactionThenMake(*ctx, cardIDs, reactionData); });
    RegisterTurnProgressDisposeEvent(context, *cardAbility, hook);
}

// Needs nothing from the played card, so that parameter has no name; the record alone decides what
// goes to the discard pile.
Engine::Task<> UsingCardMakeCemeteryCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                          Engine::CancellationToken, BattleCardPtr,
                                                                          CardAbilityRecordPtr record, int,
                                                                          std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    auto make = MakeCardTask(context, SplitCardIDs(*record), ToMovePointType::Cemetery, context.DestroyCancelToken, false);
    co_await make;
}

Engine::Task<> UsingCardMakeDeckCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                      Engine::CancellationToken, BattleCardPtr,
                                                                      CardAbilityRecordPtr record, int,
                                                                      std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    // The only MakeCardTask call in these classes that passes true as its last argument; the calls
    // for the hand and the discard pile pass false.
    auto make = MakeCardTask(context, SplitCardIDs(*record), ToMovePointType::Deck, context.DestroyCancelToken, true);
    co_await make;
}

// Gathers the master cards that match both the category in EffectValue2 and the style in
// EffectValue, picks one at random and makes it at no cost. Each stage that comes up empty ends
// the task, so the cost subscription is reached only with a real card.
Engine::Task<> UsingCardMakeStyleCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                       Engine::CancellationToken, BattleCardPtr,
                                                                       CardAbilityRecordPtr record, int,
                                                                       std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    CardCategory category{};
    // Letter case is ignored and numeric values are accepted, but a list is refused: "attack"
    // reads as Attack, while "Attack, Assignment" is logged as an error and no card is made.
    const Engine::EnumParseOptions options{.ignoreCase = true, .allowNumbers = true, .allowList = false};
    if (!record->EffectValue2().HasValue() || !Engine::TryParseEnum(record->EffectValue2().View(), category, options)) {
        Engine::Log::Error("カテゴリの指定に問題があります=" + std::string(record->EffectValue2().View()));
        co_return;
    }
    std::vector<std::string> candidates;
    // A view into the record's own text, which stays valid because this coroutine holds the
    // record.
    const std::string_view styleID = record->EffectValue().View();
    if (auto table = Mst::MstMemoryManager::Card()) {
        for (const auto& mst : table->Records()) {
            if (mst && mst->Category() == category && mst->StyleID().View() == styleID) {
                candidates.emplace_back(mst->ID().View());
            }
        }
    }
    // Also catches a missing card table, which leaves the list empty. The random pick below needs
    // at least one entry.
    if (candidates.empty()) co_return;
    auto* make = context.GetAction<CardMakeAction>();
    if (!make) co_return;
    // The index relies on Range leaving out its upper bound: with three candidates it must give 0,
    // 1 or 2. The ID is copied into a local because it is used again after the await, in the error
    // message.
    const std::string chosen = candidates[static_cast<std::size_t>(context.Random(BattleStream::MadeCards).Range(0, static_cast<int>(candidates.size())))];
    auto making = make->MakeAsync(chosen, k_makeCardLevel, ToMovePointType::Hand, k_makeCardCost, false);
    BattleCardPtr made = co_await making;
    if (!made) {
        Engine::Log::Error("次のカードが生成できませんでした=" + chosen);
        co_return;
    }
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) co_return;
    // Compared by address, so playing another card with the same ID leaves this one free. The raw
    // pointer gives the subscription no share in the card's ownership.
    BattleCardData* target = made.get();
    // Costs its level cost once it has been played.
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable()
                                           .Where([target](const BattleCardPtr& used) { return used.get() == target; })
                                           .Take(1)
                                           .Subscribe([](const BattleCardPtr& used) {
                                               // A card whose level cost is 2 is made at 0, is paid
                                               // for at 0 the first time and costs 2 from then on.
                                               // Without card data the cost stays 0.
                                               used->ChangeCost(used->CardData() ? used->CardData()->GetCost() : 0);
                                           }));
}

// An empty hand ends the ability before the player is asked, as there would be nothing to choose.
Engine::Task<> UsingCopyCardCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr record, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    if (!record || context.Hand().Count() == 0) co_return;
    auto* select = context.GetAction<PlayerThinkingHandSelectAction>();
    if (!select) co_return;
    auto choice = select->ExecuteAsync(Type::CopyCard);
    (void)co_await choice;
    // The awaited result is dropped and the choice is read from the action, so this must come
    // after the await. Copying the shared pointer keeps the chosen card alive while its copies are
    // made; a null choice makes none.
    const BattleCardPtr chosen = select->LastSelectCard;
    if (!chosen || !chosen->CardData()) co_return;
    // A new card of the same ID and level; changes made to the chosen card in battle stay with it.
    auto make = MakeCardTask(context, chosen->CardData()->CardID(), chosen->CardData()->Level(), record->EffectValueInt(),
                             ToMovePointType::Hand, context.DestroyCancelToken, false);
    co_await make;
}

}  // namespace Zelt::App::Battle::CardAbility
