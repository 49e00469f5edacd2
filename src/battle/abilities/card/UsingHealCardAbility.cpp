/*
 * Heals the partner either at once or from a listener registered when the card is used.
 * ExecuteAbilityActionTask picks the trigger from the record's secondary condition, and each
 * trigger ends in OnHeal, which checks the target and passes on to HealPlayer. The amount is
 * worked out by HealAmount at the moment of healing, not at registration. Listeners keep the
 * record and a raw pointer to the context, so the context must outlive them; those for turn ends,
 * personality uses and damage are also handed to RegisterDisposeEventByLife.
 */
#include "battle/abilities/card/UsingHealCardAbility.h"

#include "battle/abilities/card/CardAbilityBases.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Secondary = MstCardAbility::CardAbilitySecondaryCondition;
using Target = MstCardAbility::CardAbilityTarget;
using Reference = MstCardAbility::CardAbilityReference;
using CardCategory = Mst::Class::Card::CardCategory;
using TokenOperator::Token;

namespace {

constexpr float k_percentRate = 0.01f;

using AbilityParts::BattleSlot;

}  // namespace

Engine::Task<> UsingHealCardAbility::ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken,
                                                              BattleCardPtr card, CardAbilityRecordPtr record, int,
                                                              std::shared_ptr<CardAbilityReactionData> reactionData) {
    if (!record) co_return;
    const Secondary secondary = record->SecondaryCondition();
    // Has to come before the switch, which has no BattleEnd case: for a card of another category,
    // or a null card, BattleEnd falls to the default and heals at once.
    if (card && card->MstCard() && card->MstCard()->Category() == CardCategory::Assignment &&
        secondary == Secondary::BattleEnd) {
        OnBattleEndHeal(context, record);
        co_return;
    }
    switch (secondary) {
        case Secondary::EveryPlayerTurnEnd: OnPlayerTurnEndHeal(context, record); co_return;
        case Secondary::EveryBeforePersonalityUsing:
            OnBeforePersonalityUsingHeal(context, record, std::move(reactionData));
            co_return;
        case Secondary::PlayerDamageGreaterThanOrEqual:
            // The threshold is parsed once, here, and stays fixed for the life of the listener.
            OnPlayerDamageGreaterHeal(context, record, record->ParseSecondaryConditionValue(0));
            co_return;
        case Secondary::EnemyDamageGreaterThanOrEqual:
            OnEnemyDamageGreaterHeal(context, record, record->ParseSecondaryConditionValue(0));
            co_return;
        default: OnHeal(context, *record); co_return;
    }
}

void UsingHealCardAbility::OnBattleEndHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility) {
    auto* result = context.GetAction<BattleResultAction>();
    if (!result) return;
    BattleActionContext* ctx = &context;
    // The filter stands before Take(1), so a status other than GameClear does not use up the
    // single heal. Take(1) also ends the subscription, and no disposal by life is registered here.
    BattleSlot(context)->Set(result->OnTimelineEndAsObservable()
                                 .Where([](const BattleResultStatus& status) { return status == BattleResultStatus::GameClear; })
                                 .Take(1)
                                 .Subscribe([ctx, cardAbility](const BattleResultStatus&) { OnHeal(*ctx, *cardAbility); }));
}

void UsingHealCardAbility::OnPlayerTurnEndHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility) {
    auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
    if (!turnEnd) return;
    BattleActionContext* ctx = &context;
    // The slot is kept in a local because it is needed twice: it receives the subscription and is
    // then handed over to be disposed of by the ability's life.
    auto slot = BattleSlot(context);
    slot->Set(turnEnd->OnTurnEndAsObservable().Subscribe(
        [ctx, cardAbility](const Engine::Unit&) { OnHeal(*ctx, *cardAbility); }));
    RegisterDisposeEventByLife(context, *cardAbility, slot);
}

// Awaits the reaction to its end before healing, so the health changes only afterwards. The record
// is taken by value and so stays held across the suspension.
Engine::Task<> UsingHealCardAbility::ReactionThenHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                      std::shared_ptr<CardAbilityReactionData> reactionData) {
    auto reaction = ExecuteReactionTask(context, std::move(reactionData));
    co_await reaction;
    OnHeal(context, *cardAbility);
}

void UsingHealCardAbility::OnBeforePersonalityUsingHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                        std::shared_ptr<CardAbilityReactionData> reactionData) {
    BattleActionContext* ctx = &context;
    // Each call of the hook starts a new ReactionThenHeal task with its own copies of the record
    // and reaction data pointers. The lambda also captures this, so the ability object must
    // outlive the hook.
    auto hook = RegisterBeforePersonalityUsingEveryTask(
        context, std::string(cardAbility->SecondaryConditionValue().View()),
        [this, ctx, cardAbility, reactionData] { return ReactionThenHeal(*ctx, cardAbility, reactionData); });
    RegisterDisposeEventByLife(context, *cardAbility, hook);
}

void UsingHealCardAbility::OnPlayerDamageGreaterHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                     int threshold) {
    Token* partner = context.Partner();
    if (!partner) return;
    BattleActionContext* ctx = &context;
    auto slot = BattleSlot(context);
    slot->Set(partner->OnDamagedAsObservable().Subscribe(
        [ctx, cardAbility, threshold](const std::shared_ptr<DamageResult>& result) {
            // Each hit is judged alone and equality counts: with a threshold of 10, a hit of 10
            // heals, while two hits of 6 do not.
            if (result && result->Value() >= threshold) OnHeal(*ctx, *cardAbility);
        }));
    RegisterDisposeEventByLife(context, *cardAbility, slot);
}

void UsingHealCardAbility::OnEnemyDamageGreaterHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                    int threshold) {
    BattleActionContext* ctx = &context;
    auto slot = BattleSlot(context);
    // This stream reports damage to any token, so the IsEnemy test below is what keeps the
    // partner's own hits from triggering the heal.
    slot->Set(Token::OnAnyDamagedAsObservable(context).Subscribe(
        [ctx, cardAbility, threshold](const TokenOperator::DamagedEvent& e) {
            const Token* token = std::get<1>(e);
            const auto& result = std::get<2>(e);
            if (token && token->IsEnemy() && result && result->Value() >= threshold) OnHeal(*ctx, *cardAbility);
        }));
    RegisterDisposeEventByLife(context, *cardAbility, slot);
}

void UsingHealCardAbility::RegisterDisposeEventByLife(BattleActionContext& context, const MstCardAbility& cardAbility,
                                                      Engine::DisposablePtr disposable) {
    // Other lives last the battle through the battle's end disposables.
    RegisterTurnProgressDisposeEvent(context, cardAbility, std::move(disposable));
}

// Any target other than Player ends here without effect, even though its trigger was registered
// and fired.
void UsingHealCardAbility::OnHeal(BattleActionContext& context, const MstCardAbility& cardAbility) {
    if (cardAbility.Target() == Target::Player) HealPlayer(context, cardAbility);
}

int UsingHealCardAbility::HealAmount(BattleActionContext& context, const MstCardAbility& cardAbility) {
    // This reference is tested first, so the percent label in EffectValue2 is ignored when it
    // applies.
    if (cardAbility.Reference() == Reference::LatestAbilityDamage) {
        const float fraction = cardAbility.EffectValueFloat();
        int total = 0;
        for (const auto& enemy : context.FieldEnemies().AllEnemies()) {
            if (!enemy) continue;
            for (const auto& result : enemy->LatestDamageResults()) {
                // The removed part of a hit is added back. Hits of 7 with 2 removed and 4 with
                // none total 13; a fraction of 0.5 gives 6.5, which rounds half to even to 6.
                if (result) total += result->Value() + result->DamageRemovedValue();
            }
        }
        const float product = fraction * static_cast<float>(total);
        return static_cast<int>(Engine::RoundHalfToEven(product));
    }
    if (cardAbility.EffectValue2().View() == k_percentLabel) {
        Token* partner = context.Partner();
        if (!partner) return 0;
        // The product is formed in integers and scaled to a fraction once. For a maximum health of
        // 50, 5 percent gives 250, then 2.5, rounded to 2; 15 percent gives 7.5, rounded to 8.
        const int whole = cardAbility.EffectValueInt() * partner->Health().Max();
        const float product = static_cast<float>(whole) * k_percentRate;
        return static_cast<int>(Engine::RoundHalfToEven(product));
    }
    return cardAbility.EffectValueInt();
}

void UsingHealCardAbility::HealPlayer(BattleActionContext& context, const MstCardAbility& cardAbility) {
    Token* partner = context.Partner();
    if (!partner) return;
    // Worked out now, so a heal from a listener uses the maximum health or damage results of this
    // moment.
    HealResult heal(HealAmount(context, cardAbility));
    // The order is queue, heal, play; when nothing was queued, the heal still happens and no
    // playback starts.
    const bool queued = AbilityParts::QueuePartnerReaction(context, cardAbility);
    partner->Heal(heal);
    // Heals also come from notices that cannot wait: the reaction plays on by itself.
    if (queued) AbilityParts::PlayQueuedReactions(context, cardAbility.TargetReactionGroupID().Str()).Forget();
}

}  // namespace Zelt::App::Battle::CardAbility
