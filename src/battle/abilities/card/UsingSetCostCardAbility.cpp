/*
 * Overrides the cost of hand cards with the record's effect value. ExecuteAbilityActionTask
 * chooses the cards by the record's target: a fresh pick, the whole hand or the latest pick.
 * ChangeCost then sets the cost on one card and uses the record's Life to decide when it is lifted
 * again.
 */
#include "battle/abilities/card/UsingSetCostCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;

Engine::Task<> UsingSetCostCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                 Engine::CancellationToken, BattleCardPtr,
                                                                 CardAbilityRecordPtr cardAbility, int,
                                                                 std::shared_ptr<CardAbilityReactionData>) {
    // With an empty hand nothing happens, even for LatestSelectHand, whose card may lie elsewhere.
    if (!cardAbility || context.Hand().Count() == 0) co_return;
    const int targetCost = cardAbility->EffectValueInt();
    auto* select = context.GetAction<PlayerThinkingHandSelectAction>();
    switch (cardAbility->Target()) {
        case MstCardAbility::CardAbilityTarget::SelectedHand: {
            if (!select) co_return;
            auto choice = select->ExecuteAsync(Type::SetCost);
            co_await choice;
            // Read after the await, once the selection has ended; null means there is no card to
            // change.
            if (select->LastSelectCard) ChangeCost(context, cardAbility, select->LastSelectCard, targetCost);
            break;
        }
        case MstCardAbility::CardAbilityTarget::Hand: {
            // The loop walks a copy that shares ownership, so it does not depend on the live hand
            // staying unchanged.
            const std::vector<BattleCardPtr> hand(context.Hand().begin(), context.Hand().end());
            for (const auto& card : hand) ChangeCost(context, cardAbility, card, targetCost);
            break;
        }
        case MstCardAbility::CardAbilityTarget::LatestSelectHand:
            // The latest pick of the battle, wherever that card lies now.
            if (select && select->LastSelectCard) ChangeCost(context, cardAbility, select->LastSelectCard, targetCost);
            break;
        default:
            break;
    }
}

// The record must not be null, as its Life is read unchecked; a null card is ignored.
void UsingSetCostCardAbility::ChangeCost(BattleActionContext& context, const CardAbilityRecordPtr& cardAbility,
                                         const BattleCardPtr& battleCard, int targetCost) {
    if (!battleCard) return;
    battleCard->EnablePriorityCost(targetCost);
    using Life = MstCardAbility::CardAbilityLife;
    switch (cardAbility->Life()) {
        case Life::DuringBattle:
            break;
        case Life::TargetCardUsing:
        case Life::InValid: {
            auto* cardUsing = context.GetAction<CardUsingAction>();
            if (!cardUsing) break;
            // The callback holds the card weakly, so a waiting subscription does not keep it alive
            // until the battle ends. The raw pointer is used for comparison and is not
            // dereferenced.
            std::weak_ptr<BattleCardData> weak = battleCard;
            BattleCardData* target = battleCard.get();
            context.BattleEndDisposables().Add(
                cardUsing->OnEndCardUsingAsObservable()
                    .Where([target](const BattleCardPtr& used) { return used.get() == target; })
                    .First()
                    .Subscribe([weak](const BattleCardPtr&) {
                        if (auto card = weak.lock()) card->DisablePriorityCost();
                    }));
            break;
        }
        default:
            Engine::Log::Error(Engine::Format("{0}:{1}は使用できません", std::string(cardAbility->ID().View()),
                                              std::string(Engine::EnumName(cardAbility->Life()))));
            break;
    }
}

}  // namespace Zelt::App::Battle::CardAbility
