/*
 * Applies lasting charm effects once the battle has been set up. Each Setup only defers its work
 * to the setup-completed signal, since cards and partner must exist first; the deferred step then
 * walks the charm and ability pairs. Card bonuses go through helpers that treat present cards and
 * later-made cards alike, and cost-dependent bonuses add a per-card watcher that gives and takes
 * back attack power. The remaining charms write to the partner's package or to the damage suppress
 * container.
 */
#include "battle/abilities/charm/PassiveCharmAbilities.h"

#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle::CharmAbility {

namespace {

using Category = Mst::Class::Card::CardCategory;

// Runs work once, when the battle's partner, enemies and deck have been built.
template <class F>
void OnBattleSetupCompleted(BattleActionContext& context, F work) {
    // Without a start action the work never runs, so the charm has no effect in that battle.
    auto* start = context.GetAction<BattleStartAction>();
    if (!start) return;
    // Take(1) matters because the work adds bonuses and subscriptions; a second run would stack
    // them.
    context.BattleEndDisposables().Add(
        start->OnCompletedBattleSetupAsObservable().Take(1).Subscribe([work](const Engine::Unit&) { work(); }));
}

// Every card matching now, then every card made later that matches.
template <class Match, class Apply>
void ForCardsNowAndLater(BattleActionContext& context, Match match, Apply apply) {
    // The match is tested once per card, so a card that begins to match later is not picked up.
    // Rules that depend on a changing value need a watcher, as in WatchAttackCards.
    for (const auto& card : context.GetCardAll())
        if (card && match(*card)) apply(card);
    // Without a make action, only the cards already present are covered. The subscription ends
    // with the battle.
    if (auto* make = context.GetAction<CardMakeAction>()) {
        context.BattleEndDisposables().Add(
            make->OnCardMakeAsObservable().Subscribe([match, apply](const CardMakeAction::CardMakeEvent& made) {
                const auto& card = std::get<0>(made);
                if (card && match(*card)) apply(card);
            }));
    }
}

// The charm's bonus on every card matching now and made later; each card given it counts as a use.
template <class Match, class Bonus>
void GiveCardsNowAndLater(BattleActionContext& context, const CharmPtr& charm, Match match, Bonus bonus) {
    // These bonuses are never taken back. Three matching cards mean three calls of UseAbility.
    ForCardsNowAndLater(context, match, [charm, bonus](const BattleCardPtr& card) {
        bonus(*card);
        charm->UseAbility();
    });
}

// A card without master data matches no ID, which also avoids a null dereference.
bool IsCard(const BattleCardData& card, const std::string& id) {
    return card.MstCard() && card.MstCard()->ID().Str() == id;
}

// A true result implies that MstCard is set, so callers may dereference it after this check.
bool IsAttack(const BattleCardData& card) { return card.MstCard() && card.MstCard()->Category() == Category::Attack; }

// Samples the card's cost once now and once every frame, and reports only a changed cost.
Engine::Task<> WatchCost(BattleCardPtr card, Engine::CancellationToken ct, std::function<void(int)> onCost) {
    // The first cost is reported without waiting for a frame, so a card that already meets a rule
    // gets its bonus at once. Sampled costs of 2, 2, 3, 3, 2 are reported as 2, 3, 2. A change
    // that is undone between two samples goes unseen. The card is held by value and stays alive as
    // long as the watch.
    int last = card->Cost();
    onCost(last);
    // The loop has no other exit, so the token is what ends the watch.
    while (!ct.IsCancellationRequested()) {
        auto frame = Engine::NextFrame(ct);
        co_await frame;
        if (card->Cost() == last) continue;
        last = card->Cost();
        onCost(last);
    }
}

}  // namespace

// The object and the context are captured as raw pointers, so both must still exist when the setup
// signal arrives.
void PassiveAttackUpCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    OnBattleSetupCompleted(context, [this, ctx] { AssignSetupProcess(*ctx); });
}

// Target chooses the kind of card rule, and Condition refines it. Combinations not handled here
// are passed over without a log entry.
void PassiveAttackUpCharmAbility::AssignSetupProcess(BattleActionContext& context) {
    for (const auto& pair : AllPairs(context)) {
        const auto& ability = *pair.ability;
        switch (ability.Target()) {
        case AbilityTarget::Card:
            // A card-targeted ability is applied only if it has no condition; one with a condition
            // is ignored.
            if (ability.Condition() == AbilityCondition::Invalid) SetupAttackUpCard(context, pair.charm, pair.ability);
            break;
        case AbilityTarget::PersonalityCard: SetupAttackUpPersonalityCard(context, pair.charm, pair.ability); break;
        case AbilityTarget::AllCard:
            // For all cards, the condition decides the direction of the cost border; any other
            // condition gives no bonus.
            if (ability.Condition() == AbilityCondition::CardCostGreaterThanOrEqual)
                SetupAttackUpCostBorder(context, pair.charm, pair.ability, true);
            else if (ability.Condition() == AbilityCondition::CardCostLessThanOrEqual)
                SetupAttackUpCostBorder(context, pair.charm, pair.ability, false);
            break;
        case AbilityTarget::CardCost: SetupAttackUpCardCost(context, pair.charm, pair.ability); break;
        default: break;
        }
    }
}

// TargetValue is read as a card ID here, and every copy of that card gets the amount, including
// copies made later in the battle.
void PassiveAttackUpCharmAbility::SetupAttackUpCard(BattleActionContext& context, const CharmPtr& charm,
                                                    const CharmAbilityPtr& ability) {
    const int amount = ability->ParseTypeValue<int>(0);
    const std::string id = ability->TargetValue().Str();
    GiveCardsNowAndLater(
        context, charm, [id](const BattleCardData& card) { return IsCard(card, id); },
        [amount](BattleCardData& card) { card.AttackPower().Add(amount); });
}

// Here TargetValue is a personality, and only attack cards that have it gain attack power.
void PassiveAttackUpCharmAbility::SetupAttackUpPersonalityCard(BattleActionContext& context, const CharmPtr& charm,
                                                               const CharmAbilityPtr& ability) {
    const int amount = ability->ParseTypeValue<int>(0);
    const std::string personality = ability->TargetValue().Str();
    // IsAttack comes first in the match because it also proves that MstCard is not null before
    // HasPersonality is called.
    GiveCardsNowAndLater(
        context, charm,
        [personality](const BattleCardData& card) { return IsAttack(card) && card.MstCard()->HasPersonality(personality); },
        [amount](BattleCardData& card) { card.AttackPower().Add(amount); });
}

namespace {

// The bonus while the card's cost meets the rule; taken back when it stops meeting it.
void WatchAttackCards(BattleActionContext& context, const CharmPtr& charm, int amount, std::function<bool(int)> meets) {
    // The token is copied into the callback, so watches for cards made later stop on the same
    // cancellation.
    const Engine::CancellationToken ct = context.DestroyCancelToken;
    ForCardsNowAndLater(context, IsAttack, [charm, amount, meets, ct](const BattleCardPtr& card) {
        // The flag belongs to one card. It sits behind a shared pointer so that every copy of the
        // callback sees the same value.
        auto applied = std::make_shared<bool>(false);
        // A plain pointer is enough, because WatchCost holds the card itself for as long as it can
        // call back.
        BattleCardData* raw = card.get();
        WatchCost(card, ct, [raw, charm, amount, meets, applied](int cost) {
            // Only crossings change anything. With an amount of 3 and a rule of cost 2 or more,
            // costs of 1, 2, 3, 1 give nothing, +3, nothing, -3. Without the flag, the step from 2
            // to 3 would add the bonus twice.
            if (!*applied && meets(cost)) {
                *applied = true;
                raw->AttackPower().Add(amount);
                // Each time the bonus is regained counts as another use; losing it does not.
                charm->UseAbility();
            } else if (*applied && !meets(cost)) {
                *applied = false;
                raw->AttackPower().Add(-amount);
            }
        }).Forget();
    });
}

}  // namespace

// The border itself is included both ways: with a border of 2, a cost of 2 meets either rule, 3
// meets only the greater one and 1 only the lesser one.
void PassiveAttackUpCharmAbility::SetupAttackUpCostBorder(BattleActionContext& context, const CharmPtr& charm,
                                                          const CharmAbilityPtr& ability, bool isGreaterCondition) {
    const int border = ability->ParseConditionValue<int>(0);
    WatchAttackCards(context, charm, ability->ParseTypeValue<int>(0), [border, isGreaterCondition](int cost) {
        return isGreaterCondition ? cost >= border : cost <= border;
    });
}

// Needs an exact cost, read from TargetValue, whereas the border rule reads its number from
// ConditionValue.
void PassiveAttackUpCharmAbility::SetupAttackUpCardCost(BattleActionContext& context, const CharmPtr& charm,
                                                        const CharmAbilityPtr& ability) {
    const int wanted = ability->ParseTargetValue<int>(0);
    WatchAttackCards(context, charm, ability->ParseTypeValue<int>(0), [wanted](int cost) { return cost == wanted; });
}

void PassiveDefenceUpCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    OnBattleSetupCompleted(context, [this, ctx] { AssignSetupProcess(*ctx); });
}

// Only the Card target is supported. Another target is logged and skipped, and the pairs after it
// are still processed.
void PassiveDefenceUpCharmAbility::AssignSetupProcess(BattleActionContext& context) {
    for (const auto& pair : AllPairs(context)) {
        if (pair.ability->Target() != AbilityTarget::Card) {
            Engine::Log::Error(Engine::Format("{0}:{1}をTargetに設定する事はできません。", pair.ability->ID().Str(),
                                              Engine::EnumName(pair.ability->Target())));
            continue;
        }
        SetupDefenceUpCard(context, pair.charm, pair.ability);
    }
}

// Adds to the Protection entry of the card's own package, so the bonus belongs to that card and
// not to the partner.
void PassiveDefenceUpCharmAbility::SetupDefenceUpCard(BattleActionContext& context, const CharmPtr& charm,
                                                      const CharmAbilityPtr& ability) {
    const int amount = ability->ParseTypeValue<int>(0);
    const std::string id = ability->TargetValue().Str();
    GiveCardsNowAndLater(
        context, charm, [id](const BattleCardData& card) { return IsCard(card, id); },
        [amount](BattleCardData& card) {
            card.StatusAffectAdditionalPackage()->AddEffectValue(StatusAffects::BuffType::Protection, amount);
        });
}

void PassiveEnhanceBuffDebuffCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    OnBattleSetupCompleted(context, [this, ctx] { AssignProcess(*ctx); });
}

// Every pair contributes, with no check of target or condition and no use signal.
void PassiveEnhanceBuffDebuffCharmAbility::AssignProcess(BattleActionContext& context) {
    for (const auto& pair : AllPairs(context)) OnBuffDebuffEnhance(context, *pair.ability);
}

void PassiveEnhanceBuffDebuffCharmAbility::OnBuffDebuffEnhance(BattleActionContext& context,
                                                               const MstCharmAbility& ability) {
    auto* partner = context.Partner();
    // With no partner or no package there is nowhere to store the bonus, so the call does nothing.
    if (!partner || !partner->PlayerSideAdditionalPackage()) return;
    // This is the package that DuringConditionBuffDebuffCharmAbility reads when it works out how
    // much it has applied. A change in how the bonus is stored affects that charm's removal too.
    partner->PlayerSideAdditionalPackage()->AddEffectValue(ability.TryGetBuffType(), ability.ParseTypeValue<int>(0));
}

void PassiveSuppressDamageCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    OnBattleSetupCompleted(context, [this, ctx] { SetupProcess(*ctx); });
}

// Turns each pair into a suppress rule of its own, and ties the rule back to its charm through the
// rule's ID.
void PassiveSuppressDamageCharmAbility::SetupProcess(BattleActionContext& context) {
    auto* suppress = context.GetAction<PartnerDamageSuppressAction>();
    if (!suppress) return;
    using Operator = DamageSuppressData::ComparisonOperator;
    for (const auto& pair : AllPairs(context)) {
        const auto& ability = *pair.ability;
        // The condition value is raised to at least 1 and the type value to at least 0, so 0 and
        // -3 become 1 and 0. Conditions other than DamageLessThanOrEqual give the Invalid
        // operator.
        const DamageSuppressData data(std::max(1, ability.ParseConditionValue<int>(0)),
                                      std::max(0, ability.ParseTypeValue<int>(0)),
                                      ability.Condition() == AbilityCondition::DamageLessThanOrEqual
                                          ? Operator::LessThanOrEqual
                                          : Operator::Invalid);
        suppress->DamageSuppressContainer().AddSuppressDamage(data);
        // The event carries only the ID of the rule that was used and reaches every subscription
        // here, so each compares it with its own ID. Without that check, one suppressed hit would
        // signal all of these charms.
        context.BattleEndDisposables().Add(suppress->OnSuppressAsObservable().Subscribe(
            [id = data.ID(), charm = pair.charm](const std::string& used) {
                if (used == id) charm->UseAbility();
            }));
    }
}

}  // namespace Zelt::App::Battle::CharmAbility
