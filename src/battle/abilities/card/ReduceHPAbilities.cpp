/*
 * HP loss as a card effect, in a constant and a growing form. A card that is not an assignment
 * loses the HP at once in the constant form and does nothing in the growing one. For an assignment
 * card both forms subscribe to the player's turn start, and the loss repeats there until the
 * battle's end disposes of the subscription.
 */
#include "battle/abilities/card/UsingProgressReduceHPCardAbility.h"
#include "battle/abilities/card/UsingReduceHPCardAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/TurnPhaseActions.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;

namespace {

// False for a null card or one without master data, so a record run without a card is treated as
// an ordinary card's.
bool IsAssignment(const BattleCardPtr& card) {
    return card && card->MstCard() && card->MstCard()->Category() == Mst::Class::Card::CardCategory::Assignment;
}

void LogUnsupportedSecondary(const MstCardAbility& cardAbility) {
    Engine::Log::Error(std::string(cardAbility.ID().View()) + ":" +
                       Engine::Format("{0}使用できません。",
                                      std::string(Engine::EnumName(cardAbility.SecondaryCondition()))));
}

}  // namespace

Engine::Task<> UsingReduceHPCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken,
                                                                  BattleCardPtr battleCardData,
                                                                  CardAbilityRecordPtr cardAbility, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    const int value = cardAbility->EffectValueInt();
    // An ordinary card's secondary condition is not looked at; the loss is immediate and nothing
    // is registered.
    if (!IsAssignment(battleCardData)) {
        OnReduce(context, value);
        co_return;
    }
    if (cardAbility->SecondaryCondition() == MstCardAbility::CardAbilitySecondaryCondition::EveryPlayerTurn) {
        RegisterEveryPlayerTurnReduce(context, value);
    } else {
        LogUnsupportedSecondary(*cardAbility);
    }
}

// The value is copied into the callback, so each later turn uses the amount read when the card was
// used. Every call adds a subscription of its own, and their losses add up.
void UsingReduceHPCardAbility::RegisterEveryPlayerTurnReduce(BattleActionContext& context, int reduceValue) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    BattleActionContext* battle = &context;
    context.BattleEndDisposables().Add(turnStart->OnTurnStartAsObservable().Subscribe(
        [battle, reduceValue](const Engine::Unit&) { OnReduce(*battle, reduceValue); }));
}

Engine::Task<> UsingProgressReduceHPCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                          Engine::CancellationToken,
                                                                          BattleCardPtr battleCardData,
                                                                          CardAbilityRecordPtr cardAbility, int,
                                                                          std::shared_ptr<CardAbilityReactionData>) {
    // Other cards end here without a log entry; the error below is for assignment cards with a
    // different secondary condition.
    if (!cardAbility || !IsAssignment(battleCardData)) co_return;
    if (cardAbility->SecondaryCondition() == MstCardAbility::CardAbilitySecondaryCondition::EveryPlayerTurn) {
        RegisterEveryPlayerTurnReduce(context, cardAbility->EffectValueInt(), cardAbility->EffectValue2Int());
    } else {
        LogUnsupportedSecondary(*cardAbility);
    }
}

void UsingProgressReduceHPCardAbility::RegisterEveryPlayerTurnReduce(BattleActionContext& context,
                                                                     int reduceValueBase, int progressValue) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    BattleActionContext* battle = &context;
    // Each series keeps its own growing value.
    auto current = std::make_shared<int>(reduceValueBase);
    // The loss comes before the increase, so the first turn start takes the base value: base 2
    // with progress 1 costs 2, then 3, then 4. The counter lives on the heap because the
    // callback's own captures are const, and copies of the callback must go on sharing one value.
    context.BattleEndDisposables().Add(
        turnStart->OnTurnStartAsObservable().Subscribe([battle, current, progressValue](const Engine::Unit&) {
            OnReduce(*battle, *current);
            *current += progressValue;
        }));
}

}  // namespace Zelt::App::Battle::CardAbility
