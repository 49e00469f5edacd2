/*
 * Changes card costs and, for some targets and lives, subscribes to the events that extend the
 * change or take it back. The main class picks by secondary condition whether to change now, now
 * and again at each hand reset, or before each use of a personality's card, and these paths meet
 * in OnCostChange, which picks the cards by target. What has to happen later sits in subscriptions
 * that capture shared pointers and plain values, because the task has ended by the time they fire.
 * UsingCostDownCardAbility is the shorter route: it changes the cards once and keeps its made-card
 * subscription in a group held until the battle ends.
 */
#include "battle/abilities/card/UsingCostChangeCardAbility.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Secondary = MstCardAbility::CardAbilitySecondaryCondition;
using Target = MstCardAbility::CardAbilityTarget;
using CardCategory = Mst::Class::Card::CardCategory;
using Life = MstCardAbility::CardAbilityLife;

namespace MadeCards {

// Gives callers a stream they can subscribe to without a null check: with no CardMakeAction the
// result is a stream that neither emits nor completes.
Engine::Observable<BattleCardPtr> OnCardMake(BattleActionContext& context) {
    auto* make = context.GetAction<CardMakeAction>();
    if (!make) return Engine::Observable<BattleCardPtr>::Create([](Engine::Observer<BattleCardPtr>) {
        return Engine::DisposablePtr();
    });
    // The card is the first element of the event tuple and is passed on as it is, so subscribers
    // test it for null themselves.
    return make->OnCardMakeAsObservable().Select(
        [](const CardMakeAction::CardMakeEvent& e) { return std::get<0>(e); });
}

}  // namespace MadeCards

namespace {

using AbilityParts::BattleSlot;
using AbilityParts::HasPersonality;
using AbilityParts::PlayerTurnEnd;

}  // namespace

// Without a record there is nothing to read and the task ends at once. None of the branches waits
// for the later events; they register and return.
Engine::Task<> UsingCostChangeCardAbility::ExecuteAbilityActionTask(
    BattleActionContext& context, Engine::CancellationToken, BattleCardPtr card, CardAbilityRecordPtr record, int,
    std::shared_ptr<CardAbilityReactionData> reactionData) {
    if (!record) co_return;
    switch (record->SecondaryCondition()) {
        case Secondary::DrawCardCategorySelf: {
            // The match is evaluated, but no target has been chosen for it: no change either way.
            auto* draw = context.GetAction<CardDrawAction>();
            if (draw && card) {
                (void)draw->MatchDrawCardCategory(card->Guid(),
                                                  record->ParseSecondaryConditionValue(CardCategory::Attack));
            }
            co_return;
        }
        case Secondary::EveryBeforePersonalityUsing:
            OnBeforePersonalityUsingCostChange(context, card, record, std::move(reactionData));
            co_return;
        case Secondary::EveryPlayerTurn: OnPlayerTurnCostChange(context, card, record); co_return;
        default: OnCostChange(context, record, card, std::nullopt); co_return;
    }
}

// A life passed in wins over the record's own. The default branch passes none and so uses
// ability->Life(), while the repeating conditions pass the life parsed from the second secondary
// value.
void UsingCostChangeCardAbility::OnCostChange(BattleActionContext& context, const CardAbilityRecordPtr& ability,
                                              const BattleCardPtr& card, std::optional<Life> life) {
    const int amount = ability->EffectValueInt();
    const Life used = life.value_or(ability->Life());
    switch (ability->Target()) {
        case Target::Self:
            // A special card's abilities run without a played card: nothing to change.
            if (card) CostChange({card}, amount);
            return;
        case Target::AllCard: OnAllCardCostChange(context, used, amount); return;
        case Target::PersonalityCard: OnPersonalityCardCostChange(context, ability, used, amount); return;
        case Target::RandomHand: OnRandomHandCardCostChange(context, used, amount); return;
        case Target::Hand: OnHandCostChange(context, ability, used, amount); return;
        default: return;
    }
}

// Cards that exist now are changed once, and a card made afterwards gets the same amount as it
// appears. With an amount of -1, both an old and a newly made card receive ChangeCost(-1). Nothing
// in this method takes the change back.
void UsingCostChangeCardAbility::OnAllCardCostChange(BattleActionContext& context, Life, int amount) {
    CostChange(context.GetCardAll(), amount);
    BattleSlot(context)->Set(MadeCards::OnCardMake(context).Subscribe([amount](const BattleCardPtr& made) {
        if (made) made->ChangeCost(amount);
    }));
}

// Changes the personality's present cards and those made later. Only Life::NextAttackTurn also
// registers a reversal; with other lives the change and the made-card subscription stay.
void UsingCostChangeCardAbility::OnPersonalityCardCostChange(BattleActionContext& context,
                                                             const CardAbilityRecordPtr& ability, Life life,
                                                             int amount) {
    // An owned copy of the text, since the lambdas below need it after this call has returned.
    std::string personality(ability->TargetValue().View());
    CostChange(context.GetCardAllMatchPersonality(personality), amount);
    // Kept in a variable because the reversal below has to close this same slot.
    auto made = BattleSlot(context);
    made->Set(MadeCards::OnCardMake(context).Subscribe([personality, amount](const BattleCardPtr& card) {
        if (HasPersonality(card, personality)) card->ChangeCost(amount);
    }));
    if (life != Life::NextAttackTurn) return;
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // The first end of use after the change is normally the played card's own; it does not count.
    auto personalityUseEnd = cardUsing->OnEndCardUsingAsObservable().Skip(1).Where(
        [personality](const BattleCardPtr& used) { return HasPersonality(used, personality); });
    // The lambda holds a plain pointer, so the context has to outlive the subscription.
    BattleActionContext* ctx = &context;
    // Turn end and end of use are merged and cut by Take(1), so the reversal runs once, whichever
    // comes first. With an amount of -1, a card made in between got -1 on creation and gets +1
    // here along with the others.
    BattleSlot(context)->Set(PlayerTurnEnd(context).Merge(personalityUseEnd.AsUnit()).Take(1).Subscribe(
        [ctx, made, personality, amount](const Engine::Unit&) {
            // Closed before the costs go back; otherwise a card made later would still get the
            // amount with no reversal left to undo it.
            made->Dispose();
            // The personality's cards as they are now, not the ones changed at first.
            CostChange(ctx->GetCardAllMatchPersonality(personality), -amount);
        }));
}

// Changes the hand and, for Life::TurnOrAnyCardUsing, follows it until the change is taken back.
// Two subscriptions have different ends: drawn cards join until the next use is readied, while the
// reversal waits for an end of use; the turn's end closes both.
void UsingCostChangeCardAbility::OnHandCostChange(BattleActionContext& context, const CardAbilityRecordPtr&,
                                                  Life life, int amount) {
    // Shared, because the draw handler appends to the same list that the reversal later walks. It
    // remembers the cards themselves, so one that has left the hand by then is still reverted.
    auto changed = std::make_shared<std::vector<BattleCardPtr>>();
    for (const BattleCardPtr& card : context.Hand()) changed->push_back(card);
    CostChange(*changed, amount);
    // With other lives the hand keeps the change, and cards drawn later are not touched.
    if (life != Life::TurnOrAnyCardUsing) return;
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // Created before the check for a draw action, so the reversal can dispose it even when no draw
    // subscription was set.
    auto drawWindow = BattleSlot(context);
    if (auto* draw = context.GetAction<CardDrawAction>()) {
        // Drawn cards join until the turn ends or the next use is readied.
        auto windowEnd = PlayerTurnEnd(context).Merge(cardUsing->OnReadyCardUsingAsObservable().AsUnit()).Take(1);
        auto window = BattleSlot(context);
        // A weak pointer, so the window's handler does not keep the draw slot alive; if the slot
        // is already gone, there is nothing to close.
        std::weak_ptr<Engine::SerialDisposable> weakDraw = drawWindow;
        window->Set(windowEnd.Subscribe([weakDraw](const Engine::Unit&) {
            if (auto held = weakDraw.lock()) held->Dispose();
        }));
        // Each drawn card is changed and recorded together. A card changed but not recorded would
        // keep its new cost after the reversal.
        drawWindow->Set(draw->OnCardDrawAsObservable().Subscribe([changed, amount](const CardDrawAction::DrawEvent& e) {
            const BattleCardPtr& drawn = std::get<0>(e);
            if (!drawn) return;
            drawn->ChangeCost(amount);
            changed->push_back(drawn);
        }));
    }
    // Any card's end of use counts here, without a filter. With an amount of -1, three cards in
    // hand and one drawn inside the window, the list holds four cards and each gets +1 once.
    BattleSlot(context)->Set(PlayerTurnEnd(context).Merge(cardUsing->OnEndCardUsingAsObservable().AsUnit()).Take(1).Subscribe(
        [changed, drawWindow, amount](const Engine::Unit&) {
            // Closed first, so no draw can be changed and added after the list has been walked.
            drawWindow->Dispose();
            CostChange(*changed, -amount);
        }));
}

// Changes one card picked at random from the hand; only Life::TargetCardUsing takes the change
// back, once that very card has been used.
void UsingCostChangeCardAbility::OnRandomHandCardCostChange(BattleActionContext& context, Life life, int amount) {
    const int count = context.Hand().Count();
    // Leaves before the random stream is touched, since an empty hand offers no index to pick.
    if (count == 0) return;
    BattleCardPtr chosen = context.Hand()[context.Random(BattleStream::Discards).Range(0, count)];
    if (!chosen) return;
    chosen->ChangeCost(amount);
    if (life != Life::TargetCardUsing) return;
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // Serves only to compare identity and is not dereferenced; the card to revert comes from the
    // notice itself. The subscription therefore does not hold on to the card.
    BattleCardData* target = chosen.get();
    // Ends of use of other cards pass by without using up Take(1), because the filter comes first.
    // A chosen card changed by -2 gets +2 after its first use, and later uses leave it alone.
    BattleSlot(context)->Set(cardUsing->OnEndCardUsingAsObservable()
                                 .Where([target](const BattleCardPtr& used) { return used.get() == target; })
                                 .Take(1)
                                 .Subscribe([amount](const BattleCardPtr& used) { used->ChangeCost(-amount); }));
}

// Applies the change right away and then once more at each hand reset, running the full choice by
// target each time. A random hand card is thus drawn anew every turn.
void UsingCostChangeCardAbility::OnPlayerTurnCostChange(BattleActionContext& context, const BattleCardPtr& card,
                                                        const CardAbilityRecordPtr& ability) {
    // The life of a single application, falling back to Life::Turn; it is separate from how long
    // the repetition itself runs.
    const Life life = ability->ParseSecondaryConditionValue2(Life::Turn);
    OnCostChange(context, ability, card, life);
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    BattleActionContext* ctx = &context;
    auto slot = BattleSlot(context);
    slot->Set(turnStart->OnResetHandObservable().Subscribe(
        [ctx, ability, card, life](const Engine::Unit&) { OnCostChange(*ctx, ability, card, life); }));
    // Disposing this slot only stops further repetitions. Reversals registered by OnCostChange sit
    // in slots of their own and still run.
    RegisterTurnProgressDisposeEvent(context, *ability, slot);
}

// The card, record and reaction data are taken by value, so the coroutine keeps them across the
// wait. The cost changes only after the reaction has finished.
Engine::Task<> UsingCostChangeCardAbility::ReactionThenCostChange(BattleActionContext& context, BattleCardPtr card,
                                                                  CardAbilityRecordPtr ability,
                                                                  std::shared_ptr<CardAbilityReactionData> reactionData,
                                                                  Life life) {
    auto reaction = ExecuteReactionTask(context, std::move(reactionData));
    co_await reaction;
    OnCostChange(context, ability, card, life);
}

// The first secondary value names the personality to watch and the second gives the life of each
// change.
void UsingCostChangeCardAbility::OnBeforePersonalityUsingCostChange(
    BattleActionContext& context, const BattleCardPtr& card, const CardAbilityRecordPtr& ability,
    std::shared_ptr<CardAbilityReactionData> reactionData) {
    const Life life = ability->ParseSecondaryConditionValue2(Life::Turn);
    BattleActionContext* ctx = &context;
    // The hook captures this as well as the context pointer, so both must outlive it. The reaction
    // data is copied rather than moved, because each use needs it again.
    auto hook = RegisterBeforePersonalityUsingEveryTask(
        context, std::string(ability->SecondaryConditionValue().View()),
        [this, ctx, card, ability, reactionData, life] {
            return ReactionThenCostChange(*ctx, card, ability, reactionData, life);
        });
    RegisterTurnProgressDisposeEvent(context, *ability, hook);
}

// Callers take a change back by passing the negated amount. A card listed twice is changed twice,
// so the same list must serve for both directions to balance.
void UsingCostChangeCardAbility::CostChange(const std::vector<BattleCardPtr>& cards, int amount) {
    for (const BattleCardPtr& card : cards) {
        if (card) card->ChangeCost(amount);
    }
}

// A personality target is accepted with any life, while every card requires Life::DuringBattle.
// Other combinations change nothing and leave the group empty.
Engine::Task<> UsingCostDownCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr,
                                                                  CardAbilityRecordPtr record, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    const int amount = record->EffectValueInt();
    // Handed to the battle-end disposables before it is filled, so what the helpers add is
    // released with it.
    auto group = std::make_shared<Engine::CompositeDisposable>();
    context.BattleEndDisposables().Add(group);
    if (record->Target() == Target::PersonalityCard) {
        SetupDuringBattlePersonalityCardCostDown(context, *group, std::string(record->TargetValue().View()), amount);
    } else if (record->Target() == Target::AllCard && record->Life() == Life::DuringBattle) {
        SetupDuringBattleAllCardCostDown(context, *group, amount);
    }
    co_return;
}

// The present cards come first, then the subscription for cards made later. The amount goes
// through with its sign unchanged: a record value of -1 becomes ChangeCost(-1).
void UsingCostDownCardAbility::SetupDuringBattleAllCardCostDown(BattleActionContext& context,
                                                                Engine::CompositeDisposable& group, int amount) {
    CostDown(context.GetCardAll(), amount);
    group.Add(MadeCards::OnCardMake(context).Subscribe([amount](const BattleCardPtr& made) {
        if (made) made->ChangeCost(amount);
    }));
}

// Takes the personality by value, as the subscription needs a copy of its own. HasPersonality
// decides for each made card, and other cards keep their cost.
void UsingCostDownCardAbility::SetupDuringBattlePersonalityCardCostDown(BattleActionContext& context,
                                                                        Engine::CompositeDisposable& group,
                                                                        std::string personality, int amount) {
    CostDown(context.GetCardAllMatchPersonality(personality), amount);
    group.Add(MadeCards::OnCardMake(context).Subscribe([personality, amount](const BattleCardPtr& made) {
        if (HasPersonality(made, personality)) made->ChangeCost(amount);
    }));
}

// Does not negate the amount, so the direction of the change is decided by the record alone.
void UsingCostDownCardAbility::CostDown(const std::vector<BattleCardPtr>& cards, int amount) {
    for (const BattleCardPtr& card : cards) {
        if (card) card->ChangeCost(amount);
    }
}

}  // namespace Zelt::App::Battle::CardAbility
