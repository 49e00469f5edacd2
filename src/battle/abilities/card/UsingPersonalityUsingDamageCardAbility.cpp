/*
 * Registers a listener that answers later card uses with a hit, and ties its end to the ability's
 * life. Each matching use adds a HitTask to the stack run after that card's own effects. The
 * listeners share one composite, which is disposed of with the battle's end disposables or, for a
 * Turn life, at the next player turn end.
 */
#include "battle/abilities/card/UsingPersonalityUsingDamageCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;

Engine::Task<> UsingPersonalityUsingDamageCardAbility::ExecuteAbilityActionTask(
    BattleActionContext& context, Engine::CancellationToken, BattleCardPtr battleCardData,
    CardAbilityRecordPtr cardAbility, int, std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    std::string personality(cardAbility->EffectValue().View());
    const int damage = cardAbility->EffectValue2Int();
    std::string reactionGroupID(cardAbility->TargetReactionGroupID().View());
    auto disposables = std::make_shared<Engine::CompositeDisposable>();
    context.BattleEndDisposables().Add(disposables);
    BattleActionContext* battle = &context;

    auto* cardUsing = context.GetAction<CardUsingAction>();
    // With another target no hit is registered, but the life handling below still runs.
    if (cardUsing && cardAbility->Target() == MstCardAbility::CardAbilityTarget::RandomEnemy) {
        // The first end-of-use notice after the run is the use that ran it (or, for a special
        // card, the next card used): it never triggers.
        disposables->Add(
            cardUsing->OnEndCardUsingAsObservable()
                .Skip(1)
                .Where([personality](const BattleCardPtr& card) {
                    return card && card->MstCard() && card->MstCard()->HasPersonality(personality);
                })
                .Subscribe([this, battle, cardUsing, damage, reactionGroupID, cardAbility](const BattleCardPtr& card) {
                    // After the card's own effects: the use dispatches this stack right after the notice.
                    cardUsing->CardUsedAfterStackTask().AddTask(
                        [this, battle, damage, reactionGroupID, card, cardAbility]() -> Engine::Task<> {
                            // The lambda is no coroutine itself: it copies its captures into
                            // HitTask's parameters, so the running hit does not depend on the
                            // lambda staying alive.
                            return HitTask(*battle, damage, reactionGroupID, card, cardAbility);
                        });
                }));
    }

    switch (cardAbility->Life()) {
        case MstCardAbility::CardAbilityLife::Turn: {
            auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
            if (!turnEnd) break;
            // The composite owns the subscription made next, so a strong pointer in its lambda
            // would form a cycle that keeps both alive.
            std::weak_ptr<Engine::CompositeDisposable> weak = disposables;
            disposables->Add(turnEnd->OnTurnEndAsObservable().First().Subscribe(
                [battle, battleCardData, weak](const Engine::Unit&) {
                    // A card that is no assignment lies in another pile: moving it would put it in two.
                    if (battleCardData && battle->Assignment().Contains(*battleCardData)) {
                        // Without this action the card stays where it is, but the listeners are
                        // still disposed of below.
                        if (auto* used = battle->GetAction<AssignmentToUsedAssignmentAction>()) {
                            used->Execute(battleCardData);
                        }
                    }
                    // Locking keeps the composite alive during Dispose, which also ends the hit
                    // listener; nothing is done if it is already gone.
                    if (auto held = weak.lock()) held->Dispose();
                }));
            break;
        }
        // Needs no listener of its own: the composite was added to the battle's end disposables
        // above.
        case MstCardAbility::CardAbilityLife::DuringBattle:
            break;
        default:
            Engine::Log::Error(Engine::Format("【ID:{0}】{1}は使用できません。", std::string(cardAbility->ID().View()),
                                              std::string(Engine::EnumName(cardAbility->Life()))));
            break;
    }
}

Engine::Task<> UsingPersonalityUsingDamageCardAbility::HitTask(BattleActionContext& context, int damage,
                                                               std::string reactionGroupID, BattleCardPtr card,
                                                               CardAbilityRecordPtr cardAbility) {
    // The record is passed on by dereference, so HitTask's own pointer has to last until the await
    // finishes.
    auto hit = OnDamageTask(context, damage, std::move(reactionGroupID), std::move(card), *cardAbility);
    co_await hit;
}

}  // namespace Zelt::App::Battle::CardAbility
