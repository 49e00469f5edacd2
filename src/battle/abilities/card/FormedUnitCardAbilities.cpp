/*
 * Gives a formed unit its lasting effects, which hold until the unit disbands or the battle ends.
 * For the per-turn abilities a run applies the effect once at forming and then subscribes to a
 * turn event for the repeats, through KeepUntilDisband or the turn-start helper built on it. The
 * damage suppression works differently: it puts an entry into a shared container and registers its
 * removal for the disband. Later work runs after the coroutine has ended, so the lambdas copy the
 * record values they use and hold the context and actions as plain pointers.
 */
#include "battle/abilities/card/FormedUnitCardAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::CardAbility {

using Secondary = Mst::Class::CardAbility::CardAbilitySecondaryCondition;

namespace {

using RegisterDisband = void (*)(BattleActionContext&, const Mst::Class::CardAbility&, Engine::DisposablePtr);

// Ends with the battle and when the record's unit disbands.
template <class Subscribe>
void KeepUntilDisband(BattleActionContext& context, Subscribe subscribe, RegisterDisband registerDisband,
                      const Mst::Class::CardAbility& record) {
    // One slot is shared by the battle-end list and the disband registration, so whichever comes
    // first ends the subscription.
    auto slot = std::make_shared<Engine::SerialDisposable>();
    slot->Set(subscribe());
    context.BattleEndDisposables().Add(slot);
    // The function comes in as a pointer from the calling ability, which leaves this helper
    // independent of the ability classes.
    registerDisband(context, record, slot);
}

// Queues the task after each later player turn's start stack, until the record's unit disbands.
template <class MakeTask>
void EveryTurnStartUntilDisband(BattleActionContext& context, PlayerTurnStartAction* turnStart, MakeTask makeTask,
                                RegisterDisband registerDisband, const Mst::Class::CardAbility& record) {
    // The subscription does not run the task itself. On each turn start it adds makeTask to the
    // after-stack, so the effect waits its turn there. Disposing the slot ends this adding for
    // later turns.
    KeepUntilDisband(
        context,
        [turnStart, makeTask] {
            return turnStart->OnTurnStartAsObservable().Subscribe([turnStart, makeTask](const Engine::Unit&) {
                turnStart->TurnStartAfterStackTask().AddTask(makeTask);
            });
        },
        registerDisband, record);
}

}  // namespace

Engine::Task<> FormedUnitBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                         Engine::CancellationToken, BattleCardPtr,
                                                                         CardAbilityRecordPtr record, int,
                                                                         std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    BattleActionContext* ctx = &context;
    // EveryPlayerTurn buffs at once and then on each later turn start, while EveryEnemyDamage
    // gives nothing at forming and waits for the first damage event. With another secondary
    // condition the record does nothing.
    if (record->SecondaryCondition() == Secondary::EveryPlayerTurn) {
        // The effect comes from the unit and not from a played card, so a null card is passed here
        // and in the repeats.
        auto now = OnBuffTask(context, nullptr, record);
        co_await now;
        // The subscription is made only after the first buff has finished, so the forming turn is
        // served by the direct call and the repeats begin with the next turn start that is
        // announced.
        auto* turnStart = context.GetAction<PlayerTurnStartAction>();
        if (!turnStart) co_return;
        EveryTurnStartUntilDisband(
            context, turnStart, [ctx, record] { return OnBuffTask(*ctx, nullptr, record); },
            &RegisterDisbandUnitDisposeEvent, *record);
    } else if (record->SecondaryCondition() == Secondary::EveryEnemyDamage) {
        KeepUntilDisband(
            context,
            [ctx, record] {
                // Damage events arrive in a plain handler, so each one starts a buff task that
                // nobody waits for; two events in quick succession start two tasks.
                return TokenOperator::Token::OnAnyDamagedAsObservable(*ctx).Subscribe(
                    [ctx, record](const TokenOperator::DamagedEvent&) { OnBuffTask(*ctx, nullptr, record).Forget(); });
            },
            &RegisterDisbandUnitDisposeEvent, *record);
    }
}

Engine::Task<> FormedUnitAddEnergyCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                        Engine::CancellationToken, BattleCardPtr,
                                                                        CardAbilityRecordPtr record, int,
                                                                        std::shared_ptr<CardAbilityReactionData>) {
    if (!record || record->SecondaryCondition() != Secondary::EveryPlayerTurn) co_return;
    // The first gain comes before the lookup of the turn action, so it is given even if no repeat
    // can be set up.
    OnAddEnergy(context, *record);
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) co_return;
    BattleActionContext* ctx = &context;
    // Bound to the energy reset and not to the turn-start stack, so the gain is made directly in
    // the handler as the reset is announced, with no task queued.
    KeepUntilDisband(
        context,
        [turnStart, ctx, record] {
            return turnStart->OnResetEnergyObservable().Subscribe(
                [ctx, record](const Engine::Unit&) { OnAddEnergy(*ctx, *record); });
        },
        &RegisterDisbandUnitDisposeEvent, *record);
}

Engine::Task<> FormedUnitDrawCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                   Engine::CancellationToken ct, BattleCardPtr,
                                                                   CardAbilityRecordPtr record, int,
                                                                   std::shared_ptr<CardAbilityReactionData>) {
    if (!record || record->SecondaryCondition() != Secondary::EveryPlayerTurn) co_return;
    // The token received at forming is used for this draw and is also copied into the lambda, so
    // the draws of later turns run under that same token.
    auto now = OnDrawTask(context, *record, std::string(), ct);
    co_await now;
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) co_return;
    BattleActionContext* ctx = &context;
    EveryTurnStartUntilDisband(
        context, turnStart, [ctx, record, ct] { return OnDrawTask(*ctx, *record, std::string(), ct); },
        &RegisterDisbandUnitDisposeEvent, *record);
}

Engine::Task<> FormedUnitCardMakeCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                       Engine::CancellationToken ct, BattleCardPtr,
                                                                       CardAbilityRecordPtr record, int,
                                                                       std::shared_ptr<CardAbilityReactionData>) {
    if (!record || record->SecondaryCondition() != Secondary::EveryPlayerTurn) co_return;
    // Split once at forming; every turn makes the same list.
    const std::vector<std::string> cardIDs = SplitCardIDs(*record);
    // cardIDs lives in this coroutine's frame, which covers the await. The lambda below needs its
    // own copy because it is called on later turns, when the frame no longer exists.
    auto now = MakeCardTask(context, cardIDs, ToMovePointType::Hand, ct);
    co_await now;
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) co_return;
    BattleActionContext* ctx = &context;
    EveryTurnStartUntilDisband(
        context, turnStart, [ctx, cardIDs, ct] { return MakeCardTask(*ctx, cardIDs, ToMovePointType::Hand, ct); },
        &RegisterDisbandUnitDisposeEvent, *record);
}

Engine::Task<> FormedUnitSuppressDamageCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                             Engine::CancellationToken, BattleCardPtr,
                                                                             CardAbilityRecordPtr record, int,
                                                                             std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    auto* suppress = context.GetAction<PartnerDamageSuppressAction>();
    if (!suppress) co_return;
    // The border is at least 1 and the replacement damage at least 0. A parsed value of 0 becomes
    // border 1, and an effect value of -3 becomes 0, so a suppressed hit cannot turn into negative
    // damage.
    const int border = std::max(1, record->ParseSecondaryConditionValue(0));
    const int after = std::max(0, record->EffectValueInt());
    const auto op = record->SecondaryCondition() == Secondary::PlayerDamageLessThanOrEqual
                        ? DamageSuppressData::ComparisonOperator::LessThanOrEqual
                        : DamageSuppressData::ComparisonOperator::Invalid;
    DamageSuppressData data(border, after, op);
    // The ID is taken from this very entry before it is added, since the disband action has only
    // the ID to find it by. Several units can thus hold entries at once and each removes its own.
    const std::string id = data.ID();
    suppress->DamageSuppressContainer().AddSuppressDamage(data);
    // The entry is not a subscription, so there is no slot to dispose; a plain action removes it
    // instead. It keeps a bare pointer to the suppress action, which has to live until the
    // disband.
    RegisterDisbandUnitAction(context, *record, [suppress, id] { suppress->DamageSuppressContainer().RemoveSuppressDamage(id); });
}

}  // namespace Zelt::App::Battle::CardAbility
