/*
 * Carries out a record's effect when the card it sits on is created, reaches the hand, is drawn or
 * is dumped. Each run takes the context, card and record it needs from its arguments, since these
 * classes add no fields of their own. It then either changes a value at once, as for attack power
 * and energy, or awaits a task made by a shared base or by the exclude action. The dump buff is
 * the exception: its run only queues work on the card-using action and ends before the buff
 * happens.
 */
#include "battle/abilities/card/CardMoveSelfCardAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::CardAbility {

using Reference = Mst::Class::CardAbility::CardAbilityReference;
using Target = Mst::Class::CardAbility::CardAbilityTarget;

CardMakeSelfAttackChangeCardAbility::CardMakeSelfAttackChangeCardAbility(CardAbilityContainer& container)
    : CardAbilityActionBaseOf(container) {}

int CardMakeSelfAttackChangeCardAbility::CountInitialDeckPersonality(const BattleActionContext& context,
                                                                     std::string_view personality) const {
    // Counts entries of the run's deck, so two entries with the same card ID count twice. If the
    // deck or the card master is missing the result is 0, which turns a per-card attack change
    // into an addition of 0.
    auto deck = context.RunDeck();
    auto cards = Mst::MstMemoryManager::Card();
    if (!deck || !cards) return 0;
    int count = 0;
    for (const auto& owned : deck->CardDataList()) {
        if (!owned) continue;
        auto mst = cards->FindByID(Mst::MstString::Borrow(owned->CardID()));
        // An owned card whose ID has no master record is passed over rather than ending the count.
        if (mst && mst->HasPersonality(personality)) ++count;
    }
    return count;
}

int CardMakeSelfAttackChangeCardAbility::ConvertToAttackPower(const BattleActionContext& context,
                                                              const Mst::Class::CardAbility& cardAbility) const {
    // With this reference the effect value is an amount per matching card: value 2 and 3 matching
    // deck cards give 2 * 3 = 6, and no matches give 0. With another reference the value is used
    // as it is, so 2 stays 2.
    if (cardAbility.Reference() == Reference::DeckPersonalityCardNum) {
        return cardAbility.EffectValueInt() * CountInitialDeckPersonality(context, cardAbility.ReferenceValue().View());
    }
    return cardAbility.EffectValueInt();
}

void CardMakeSelfAttackChangeCardAbility::OnAttackChange(const BattleActionContext& context, BattleCardData& card,
                                                         const Mst::Class::CardAbility& cardAbility) const {
    // Only the card itself can be changed here. Another target is logged with the record's ID, and
    // the attack power stays as it was.
    if (cardAbility.Target() != Target::Self) {
        Engine::Log::Error(std::string(cardAbility.ID().View()) + ":" + Engine::EnumName(cardAbility.Target()) +
                           "は指定できません。");
        return;
    }
    // The deck is counted at this moment and added as a plain number, so a deck that changes later
    // does not alter what this card already received.
    card.AttackPower().Add(ConvertToAttackPower(context, cardAbility));
}

Engine::Task<> CardMakeSelfAttackChangeCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                             Engine::CancellationToken,
                                                                             BattleCardPtr card,
                                                                             CardAbilityRecordPtr record, int,
                                                                             std::shared_ptr<CardAbilityReactionData>) {
    if (card && record) OnAttackChange(context, *card, *record);
    // Nothing is awaited here; co_return is what makes the body a coroutine and so yields the
    // Task.
    co_return;
}

Engine::Task<> AddToHandSelfBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                            Engine::CancellationToken,
                                                                            BattleCardPtr card,
                                                                            CardAbilityRecordPtr record, int,
                                                                            std::shared_ptr<CardAbilityReactionData>) {
    // The task is held in a local of this coroutine, so it lives until the await has finished.
    auto buff = OnBuffTask(context, card, record);
    co_await buff;
}

Engine::Task<> DrawSelfAddEnergyCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                      Engine::CancellationToken, BattleCardPtr,
                                                                      CardAbilityRecordPtr record, int,
                                                                      std::shared_ptr<CardAbilityReactionData>) {
    // Energy belongs to the battle and not to the card, so the record is the only argument needed.
    if (record) OnAddEnergy(context, *record);
    co_return;
}

Engine::Task<> DrawSelfBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                       Engine::CancellationToken, BattleCardPtr card,
                                                                       CardAbilityRecordPtr record, int,
                                                                       std::shared_ptr<CardAbilityReactionData>) {
    auto buff = OnBuffTask(context, card, record);
    co_await buff;
}

Engine::Task<> DumpSelfBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                       Engine::CancellationToken, BattleCardPtr card,
                                                                       CardAbilityRecordPtr record, int,
                                                                       std::shared_ptr<CardAbilityReactionData>) {
    // After the played card that discarded this one has finished its own abilities.
    auto* cardUsing = context.GetAction<CardUsingAction>();
    // Without a card-using action there is no stack to queue on, and this dump gives no buff.
    if (!cardUsing) co_return;
    BattleActionContext* ctx = &context;
    // The stack calls this lambda after the coroutine has returned, so card and record are
    // captured by value; references to the parameters would dangle. The context is a plain pointer
    // and must still be valid at that time.
    cardUsing->CardUsedAfterStackTask().AddTask([ctx, card, record] { return OnBuffTask(*ctx, card, record); });
}

Engine::Task<> DumpSelfRemoveCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                   Engine::CancellationToken, BattleCardPtr card,
                                                                   CardAbilityRecordPtr, int,
                                                                   std::shared_ptr<CardAbilityReactionData>) {
    if (!card) co_return;
    auto* exclude = context.GetAction<CardToExcludeAction>();
    if (!exclude) co_return;
    // Awaited, so this ability counts as finished only when the move to the exclude pile is over.
    auto move = exclude->ExecuteAsync(card);
    co_await move;
}

}  // namespace Zelt::App::Battle::CardAbility
