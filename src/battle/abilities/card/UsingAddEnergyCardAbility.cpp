/*
 * Grants energy or extra ability executions when a card is used, either at once or through a
 * subscription that fires later. The record's secondary condition picks one handler; immediate
 * handlers test the battle's state and add energy on the spot, the others subscribe to turn starts
 * or draws. Delayed callbacks keep the record by shared pointer and the context by plain pointer,
 * so the subscriptions are tied to the battle. The second ability waits for the end of the current
 * use before it raises the count for a card category.
 */
#include "battle/abilities/card/UsingAddEnergyCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Enemy.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Secondary = MstCardAbility::CardAbilitySecondaryCondition;
using Target = MstCardAbility::CardAbilityTarget;
using CardCategory = Mst::Class::Card::CardCategory;

using AbilityParts::BattleSlot;

// Keeps the result at 1 or more, which the draw counter relies on. A value of 3 gives 3, while 0
// or -2 gives 1 and an error in the log.
int UsingAddEnergyCardAbility::DrawStepGroupSize(const MstCardAbility& cardAbility) {
    const int n = cardAbility.ParseSecondaryConditionValue(0);
    if (n >= 1) return n;
    // A group of 0 would add energy for no draw at all (or divide by zero): every draw counts instead.
    Engine::Log::Error("<color=red>" + std::string(cardAbility.ID().View()) + ": SecondaryConditionValue \"" +
                       std::string(cardAbility.SecondaryConditionValue().View()) + "\" is below 1, counted as 1</color>");
    return 1;
}

// Nothing is awaited here: the chosen handler adds energy or subscribes, and the task ends without
// waiting for later turns or draws.
Engine::Task<> UsingAddEnergyCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                   Engine::CancellationToken, BattleCardPtr card,
                                                                   CardAbilityRecordPtr record, int,
                                                                   std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    // Exactly one handler runs per record. Handlers that act later receive the shared pointer, the
    // immediate ones a plain reference. A condition not listed adds no energy.
    switch (record->SecondaryCondition()) {
        case Secondary::InValid: OnAddEnergy(context, *record); break;
        case Secondary::EveryPlayerTurn: OnEveryPlayerTurnAddEnergy(context, record); break;
        case Secondary::NextPlayerTurn: OnNextPlayerTurnAddEnergy(context, record); break;
        case Secondary::DiscardTurn: OnDiscardTurnAddEnergy(context, *record); break;
        case Secondary::LastUsedCardCategory: OnLastUsedCardCategoryAddEnergy(context, *record); break;
        case Secondary::DrawCardCategorySelf: OnDrawCardCategorySelfAddEnergy(context, card, *record); break;
        case Secondary::EnemyNextAttack: OnEnemyNextAttackAddEnergy(context, *record); break;
        case Secondary::EveryDrawStep: OnEveryDrawStepAddEnergy(context, record); break;
        default: break;
    }
    co_return;
}

// Adds the energy after each turn's energy reset until the record's life runs out. Each use makes
// its own subscription, so two uses of a record worth 1 give 2 per turn.
void UsingAddEnergyCardAbility::OnEveryPlayerTurnAddEnergy(BattleActionContext& context,
                                                           CardAbilityRecordPtr cardAbility) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    BattleActionContext* ctx = &context;
    auto slot = BattleSlot(context);
    slot->Set(turnStart->OnResetEnergyObservable().Subscribe(
        [ctx, cardAbility](const Engine::Unit&) { OnAddEnergy(*ctx, *cardAbility); }));
    // The slot that holds the subscription is what gets registered, so disposing it at the end of
    // the life stops the energy.
    RegisterDisposeEventByLife(context, *cardAbility, slot);
}

// Take(1) ends the subscription after the next reset, so no life has to be registered as in the
// every-turn case.
void UsingAddEnergyCardAbility::OnNextPlayerTurnAddEnergy(BattleActionContext& context,
                                                          CardAbilityRecordPtr cardAbility) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    BattleActionContext* ctx = &context;
    // After the turn's energy reset, so the bonus is not wiped by it.
    BattleSlot(context)->Set(turnStart->OnResetEnergyObservable().Take(1).Subscribe(
        [ctx, cardAbility](const Engine::Unit&) { OnAddEnergy(*ctx, *cardAbility); }));
}

// Looks at this turn's discard count at the moment of use. One discard or five give the same
// single grant, and a discard made later in the turn does not trigger it.
void UsingAddEnergyCardAbility::OnDiscardTurnAddEnergy(BattleActionContext& context, const MstCardAbility& cardAbility) {
    auto* discard = context.GetAction<CardDiscardAction>();
    if (discard && discard->TurnCardDiscardCountRP().Value() > 0) OnAddEnergy(context, cardAbility);
}

void UsingAddEnergyCardAbility::OnLastUsedCardCategoryAddEnergy(BattleActionContext& context,
                                                                const MstCardAbility& cardAbility) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // Recorded when a use ends: the card played before this one.
    const BattleCardPtr& latest = cardUsing->LatestUsedCard();
    // Nothing has been recorded before the first finished use, so a card played first gets no
    // energy here.
    if (!latest || !latest->MstCard()) return;
    if (latest->MstCard()->Category() == cardAbility.ParseSecondaryConditionValue(CardCategory::Attack)) {
        OnAddEnergy(context, cardAbility);
    }
}

void UsingAddEnergyCardAbility::OnDrawCardCategorySelfAddEnergy(BattleActionContext& context, const BattleCardPtr& card,
                                                                const MstCardAbility& cardAbility) {
    // A special card has no draw of its own to look at.
    if (!card) return;
    auto* draw = context.GetAction<CardDrawAction>();
    // The lookup goes by the played card's Guid, which tells this copy apart from others of the
    // same master card.
    if (draw && draw->MatchDrawCardCategory(card->Guid(), cardAbility.ParseSecondaryConditionValue(CardCategory::Attack))) {
        OnAddEnergy(context, cardAbility);
    }
}

void UsingAddEnergyCardAbility::OnEnemyNextAttackAddEnergy(BattleActionContext& context,
                                                           const MstCardAbility& cardAbility) {
    // A target killed by this very use still counts: its announced actions are read all the same.
    if (AbilityParts::FocusedEnemyIntendsDamage(context)) OnAddEnergy(context, cardAbility);
}

// Counts draws made by abilities and adds energy each time a full group is reached. With a group
// size of 3, draws one and two only count, the third adds energy and resets the counter, and the
// sixth adds it again.
void UsingAddEnergyCardAbility::OnEveryDrawStepAddEnergy(BattleActionContext& context, CardAbilityRecordPtr cardAbility) {
    auto* draw = context.GetAction<CardDrawAction>();
    if (!draw) return;
    // Read once per use, outside the callback, so a bad value is logged once and not on every
    // draw.
    const int groupSize = DrawStepGroupSize(*cardAbility);
    // Shared because the callback outlives this method. Each use has its own counter starting at
    // 0, so draws made before the use do not count.
    auto counted = std::make_shared<int>(0);
    BattleActionContext* ctx = &context;
    auto slot = BattleSlot(context);
    slot->Set(draw->OnCardDrawAsObservable().Subscribe(
        [ctx, cardAbility, counted, groupSize](const CardDrawAction::DrawEvent& e) {
            // Draws of other kinds neither add to the group nor reset it.
            if (std::get<2>(e) != CardDrawAction::DrawType::Ability) return;
            if (++*counted < groupSize) return;
            *counted = 0;
            OnAddEnergy(*ctx, *cardAbility);
        }));
    RegisterDisposeEventByLife(context, *cardAbility, slot);
}

// One place for the length of the repeating effects; both the every-turn and the draw-step
// handlers must pass through it or their subscriptions would ignore the record's life.
void UsingAddEnergyCardAbility::RegisterDisposeEventByLife(BattleActionContext& context,
                                                           const MstCardAbility& cardAbility,
                                                           Engine::DisposablePtr disposable) {
    RegisterTurnProgressDisposeEvent(context, cardAbility, std::move(disposable));
}

// The target is not checked until the callback runs, so an unsuitable record shows its error at
// the end of the use. A battle that ends first drops the waiting subscription.
Engine::Task<> UsingAddAbilityExecuteCountCardAbility::ExecuteAbilityActionTask(
    BattleActionContext& context, Engine::CancellationToken, BattleCardPtr, CardAbilityRecordPtr record, int,
    std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) co_return;
    BattleActionContext* ctx = &context;
    // Added at the end of this use, so the played card's own category reset does not wipe them.
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Take(1).Subscribe(
        [ctx, record](const BattleCardPtr&) { OnExecute(*ctx, *record); }));
    co_return;
}

// Accepts only records aimed at a card category. With a target value of Attack and an effect value
// of 2, the Attack category gets 2 additional executions.
void UsingAddAbilityExecuteCountCardAbility::OnExecute(BattleActionContext& context, const MstCardAbility& cardAbility) {
    if (cardAbility.Target() != Target::CategoryCard) {
        Engine::Log::Error(std::string(cardAbility.ID().View()) + ":" + std::string(Engine::EnumName(cardAbility.Target())) +
                           "は使用できません。");
        return;
    }
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    const CardCategory category = cardAbility.ParseTargetValue(CardCategory::Attack);
    const int count = cardAbility.EffectValueInt();
    cardUsing->AddAdditionalExecuteCount(category, count);
    ZELT_LOG_INFO("次の" + std::string(Engine::EnumName(category)) + "カテゴリのアビリティ実行回数が" +
                      std::to_string(count) + "増加");
}

}  // namespace Zelt::App::Battle::CardAbility
