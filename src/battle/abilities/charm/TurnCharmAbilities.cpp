/*
 * Wires charm effects to battle events. Each Setup runs once over the charm and ability pairs,
 * parses their numbers up front and leaves subscriptions or step triggers behind; the effects
 * themselves happen later, when cards are used or discarded or the partner is hit. Counters and
 * flags live in shared pointers held by the callbacks, so each pair counts for itself. The
 * callbacks also hold the context as a bare pointer, so it has to outlive them.
 */
#include "battle/abilities/charm/TurnCharmAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Health.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::CharmAbility {

void TurnBattleCardDiscardAddEnergyCharmAbility::Setup(BattleActionContext& context) {
    auto* discard = context.GetAction<CardDiscardAction>();
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    // Turn start is as necessary as the discard event: without its reset, a charm would stay
    // locked after its first payout for the rest of the battle.
    if (!discard || !turnStart) return;
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int energy = pair.ability->ParseEnergy();
        const int threshold = pair.ability->ParseProcessCount();
        // One State per pair, shared by the two subscriptions below. With a threshold of 3, the
        // third discard of a turn pays the energy, and the fourth is ignored until the next player
        // turn starts.
        struct State {
            int count = 0;
            bool locked = false;
        };
        auto state = std::make_shared<State>();
        context.BattleEndDisposables().Add(discard->OnDiscardAsObservable().Subscribe(
            [this, ctx, charm = pair.charm, energy, threshold, state](CardDiscardAction::DiscardType type) {
                // Cards thrown away because the turn ends do not count, only discards made for
                // other reasons.
                if (type == CardDiscardAction::DiscardType::TurnEnd || state->locked) return;
                if (++state->count < threshold) return;
                // Locked before the energy is added, so a discard raised from inside OnAddEnergy
                // could not pay a second time.
                state->locked = true;
                OnAddEnergy(*ctx, energy);
                charm->UseAbility();
            }));
        context.BattleEndDisposables().Add(turnStart->OnTurnStartAsObservable().Subscribe([state](const Engine::Unit&) {
            state->locked = false;
            state->count = 0;
        }));
    }
}

namespace {

// Waits a frame so that the attack which completes the count does not spend the bonus itself: its
// end event reaches both subscribers in Setup while armed is still false. The charm and the flag
// are taken by value, which keeps them alive across the wait.
Engine::Task<> ArmNextFrame(BattleActionContext* context, CharmPtr charm, float amount, std::shared_ptr<bool> armed) {
    auto frame = Engine::NextFrame(context->DestroyCancelToken);
    co_await frame;
    *armed = true;
    if (auto* partner = context->Partner()) partner->StatusAffect().ChangePowerMag(amount);
    charm->UseAbility();
}

}  // namespace

// Every step-th attack strengthens the one after it. With a magnification of 1.5 and a step of 3,
// the third attack's end adds 0.5 a frame later, the fourth attack is used with it, and that
// attack's end takes 0.5 off again. The fourth is not counted, so the fifth is number one of the
// next round.
void UsingAttackStepAttackMagnificationCharmAbility::Setup(BattleActionContext& context) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const float magnification = pair.ability->ParseTypeValue<float>(0.0f);
        // The two calls differ only in their default, so unequal results mean the text gave no
        // number. Setup still goes on, with a magnification of 0 and therefore an amount of -1.
        if (pair.ability->ParseTypeValue<float>(1.0f) != magnification)
            Engine::Log::Error("<color=red>" + pair.ability->ID().Str() + ": TypeValue \"" +
                               pair.ability->TypeValue().Str() +
                               "\" is no magnification: the next attack is lowered by 1</color>");
        const float amount = magnification - 1.0f;
        const int step = pair.ability->ParseProcessStep();
        auto armed = std::make_shared<bool>(false);
        auto count = std::make_shared<int>(0);
        auto isAttack = [](const BattleCardPtr& card) {
            return card && card->MstCard() && card->MstCard()->Category() == CardCategory::Attack;
        };
        // Counting first: the card that uses the magnification still sees it armed and is not counted.
        context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [ctx, charm = pair.charm, amount, step, armed, count, isAttack](const BattleCardPtr& card) {
                if (!isAttack(card) || *armed) return;
                if (++*count < step) return;
                *count = 0;
                ArmNextFrame(ctx, charm, amount, armed).Forget();
            }));
        // Must stay subscribed after the counter above. The other way round, this would clear
        // armed first and the attack that spent the bonus would also be counted.
        context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [ctx, amount, armed, isAttack](const BattleCardPtr& card) {
                if (!isAttack(card) || !*armed) return;
                if (auto* partner = ctx->Partner()) partner->StatusAffect().ChangePowerMag(-amount);
                *armed = false;
            }));
    }
}

void UsingAssignmentStepHealCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int heal = pair.ability->ParseHealValue();
        RegisterUsingCategoryStepTriggerEvent(context, CardCategory::Assignment, pair.ability->ParseProcessStep(),
                                              [this, ctx, charm = pair.charm, heal] { OnHeal(*ctx, charm, heal); });
    }
}

void UsingAssignmentStepSetCostCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int planned = pair.ability->ParseTypeValue<int>(0);
        const bool randomHand = pair.ability->Target() == AbilityTarget::RandomHand;
        RegisterUsingCategoryStepTriggerEvent(context, CardCategory::Assignment, pair.ability->ParseProcessStep(),
                                              [ctx, charm = pair.charm, planned, randomHand] {
                                                  // The charm is marked as used only if a cost
                                                  // changed. A target other than RandomHand still
                                                  // registers the trigger, but it then does nothing.
                                                  if (randomHand && TryChangeRandomHandCost(*ctx, planned))
                                                      charm->UseAbility();
                                              });
    }
}

bool UsingAssignmentStepSetCostCharmAbility::TryChangeRandomHandCost(BattleActionContext& context, int plannedCost) {
    auto& hand = context.Hand();
    // Tested before the random draw, so an empty hand takes no number from the CharmTargets
    // stream.
    if (hand.Count() == 0) return false;
    const int index = context.Random(BattleStream::CharmTargets).Range(0, hand.Count());
    BattleCardPtr card = hand[index];
    // There is one draw and no second try: if it lands on an unplayable card, this trigger changes
    // nothing, even when other cards in the hand would qualify.
    if (!card || card->IsUnplayable()) return false;
    // From the real cost: the shown one is floored at 0 and would leave the card off its plan.
    const int delta = plannedCost - card->BaseCost();
    if (delta == 0) return false;
    // ChangeCost takes a difference, not a target. A card with a base cost of 3 and a plan of 0
    // gets -3 here, and the reset registered next gives +3 back once it is used.
    card->ChangeCost(delta);
    RegisterCostResetEvent(context, card, -delta);
    return true;
}

void UsingAssignmentStepSetCostCharmAbility::RegisterCostResetEvent(BattleActionContext& context, BattleCardPtr card,
                                                                    int amount) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    BattleCardData* raw = card.get();
    // Matches this very card object, not others of the same kind. The last callback holds the
    // shared pointer, so the address cannot be reused by another card while the subscription
    // lives. Take(1) keeps a card that is used repeatedly from getting the amount back each time.
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable()
                                           .Where([raw](const BattleCardPtr& used) { return used.get() == raw; })
                                           .Take(1)
                                           .Subscribe([card, amount](const BattleCardPtr&) { card->ChangeCost(amount); }));
}

void UsingCardStepDrawCharmAbility::Setup(BattleActionContext& context) {
    auto* draw = context.GetAction<CardDrawAction>();
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int number = ParseDrawNum(*pair.ability);
        RegisterUsingCardStepTriggerEvent(context, pair.charm, pair.ability->ParseProcessStep(),
                                          [ctx, draw, number, pair] {
                                              return OnDrawCardStepTask(*ctx, draw, number, pair.charm, pair.ability);
                                          });
    }
}

Engine::Task<> UsingCardStepDrawCharmAbility::OnDrawCardStepTask(BattleActionContext& context,
                                                                 CardDrawAction* drawAction, int drawNum,
                                                                 CharmPtr charmData, CharmAbilityPtr ability) {
    // Checked when the step is reached, not in Setup, so the battle's state at that moment
    // decides.
    if (!CheckCondition(context, *ability)) co_return;
    auto draw = OnDrawTask(drawAction, drawNum, std::move(charmData));
    co_await draw;
}

void UsingPersonalityDamageCharmAbility::Setup(BattleActionContext& context) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const std::string personality = pair.ability->TimingValue().Str();
        context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [this, ctx, cardUsing, personality, pair](const BattleCardPtr& card) {
                if (!card || !card->MstCard() || !card->MstCard()->HasPersonality(personality)) return;
                // The damage is queued as a task and not run inside the event callback. Every
                // matching card queues its own, as no step is counted here.
                cardUsing->CardUsedAfterStackTask().AddTask(
                    [this, ctx, pair] { return OnDamage(*ctx, pair.charm, pair.ability); });
            }));
    }
}

namespace {

// Looks for the partner once a frame, and not at all beyond the first look if it is already there.
// Cancellation also ends the loop, which is why the partner is tested again before the callback
// runs.
Engine::Task<> WhenPartnerPresent(BattleActionContext* context, std::function<void(TokenOperator::Partner&)> then) {
    const Engine::CancellationToken ct = context->DestroyCancelToken;
    while (!context->Partner() && !ct.IsCancellationRequested()) {
        auto frame = Engine::NextFrame(ct);
        co_await frame;
    }
    if (auto* partner = context->Partner()) then(*partner);
}

}  // namespace

void ReduceHPDrawCharmAbility::Setup(BattleActionContext& context) {
    auto pairs = AllPairs(context);
    // Without such charms no waiting task is started.
    if (pairs.empty()) return;
    auto* ctx = &context;
    // The subscription needs the partner's Health, and the partner may not exist yet during Setup.
    // The pairs are copied into the callback because this function returns before a delayed call.
    WhenPartnerPresent(ctx, [ctx, pairs](TokenOperator::Partner& partner) {
        auto* draw = ctx->GetAction<CardDrawAction>();
        for (const auto& pair : pairs) {
            const int number = ParseDrawNum(*pair.ability);
            ctx->BattleEndDisposables().Add(partner.Health().OnTakeDamage().Subscribe(
                [draw, number, pair](const std::shared_ptr<DamageResult>& result) {
                    if (result && CheckCondition(*result, *pair.ability))
                        OnDrawTask(draw, number, pair.charm).Forget();
                }));
        }
    }).Forget();
}

}  // namespace Zelt::App::Battle::CharmAbility
