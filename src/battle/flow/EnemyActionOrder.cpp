/*
 * Runs one enemy action from start to finish and keeps its preview number until then. The base
 * ExecuteAsync fixes the sequence: turn start, the check that the enemy may still act, the removal
 * notices, the reaction timeline, and last the virtual OnExecuteOrderTask, where an action type
 * puts its own work. Actions aimed at a record's target hand a callable to StartForReceivers and
 * complete without waiting, while attack, sacrifice, summon, added cards, self-destruction and
 * escape pass back a task that ExecuteAsync awaits. An order holds its enemy only weakly, so code
 * that suspends takes a strong pointer first and carries it across the waits.
 */
#include "battle/flow/EnemyActionOrder.h"

#include <exception>
#include <string_view>


#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/FramePool.h"
#include "engine/task/WhenAll.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle::TokenActionOrder {

namespace {

using MstAction = Mst::Class::EnemyAction;
using TargetType = MstAction::TargetType;
using TokenOperator::Enemy;

// The partner lives as long as the context; the pointer does not own it.
TokenPtr PartnerPointer(BattleActionContext& context) { return TokenPtr(TokenPtr(), context.Partner()); }

// The two pointers look unused but are the point of this coroutine: taken by value, they live in
// its frame and keep both tokens alive until the awaited task ends.
Engine::Task<> HoldWhileAdding(Engine::Task<> add, [[maybe_unused]] TokenPtr from, [[maybe_unused]] TokenPtr to) {
    co_await add;
}

// An effect still shown keeps the enemy until it ends; one over at once needs no frame.
Engine::Task<> AwaitEffect(EnemyPtr enemy, std::string_view groupId, int index, const Engine::CancellationToken& ct) {
    // The enemy can be gone by the time its effect is asked for; that counts as an effect already
    // over, not as an error.
    if (!enemy) return Engine::Task<>::Completed();
    // This is a plain function, so an exception would leave at the call itself. Turning it into a
    // failed task lets the caller meet it in the same place as an error raised later in the
    // effect.
    try {
        Engine::Task<> effect = enemy->PlayEffectTask(groupId, index, ct);
        if (effect.IsDone()) return effect;
        return HoldWhileAdding(std::move(effect), std::move(enemy), nullptr);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Starts the task for each receiver of the target without waiting for it.
template <class Fn>
void StartForReceivers(BattleActionContext& context, TargetType target, const EnemyPtr& self, Fn fn) {
    // The tasks started here can outlive this call, so whatever fn returns must hold its receiver
    // and its arguments itself and must not refer to locals of the caller.
    switch (target) {
        case TargetType::Player:
            fn(PartnerPointer(context)).Forget();
            return;
        case TargetType::Self:
            fn(TokenPtr(self)).Forget();
            return;
        case TargetType::RandomEnemy:
            // No filter is passed, so unlike the sacrifice's pick this one does not rule out the
            // acting enemy. The wrapper turns the reference into an owning pointer that the
            // receiver's task can keep.
            context.FieldEnemies()
                .RandomAliveEnemyTask([fn](TokenOperator::Enemy& enemy) { return fn(TokenPtr(enemy.shared_from_this())); }, {})
                .Forget();
            return;
        case TargetType::AllEnemy:
            context.FieldEnemies()
                .AllAliveEnemyTask([fn](TokenOperator::Enemy& enemy) { return fn(TokenPtr(enemy.shared_from_this())); })
                .Forget();
            return;
        default:
            // Thrown directly from the call, before a receiver's task has been started, so it is
            // raised inside ExecuteAsync and not inside a forgotten task.
            throw Engine::ArgumentOutOfRangeError("Target");
    }
}

// A status effect that still waits for its view keeps both combatants until it is in place.
Engine::Task<> HoldUntilAdded(Engine::Task<> add, TokenPtr from, TokenPtr to) {
    if (add.IsDone()) return add;
    return HoldWhileAdding(std::move(add), std::move(from), std::move(to));
}

// A summon position as a field slot; -1 when it is no decimal number.
int ParseSlot(std::string_view text) {
    std::int32_t value = 0;
    return Engine::TryParseInt32(text, value) ? value : -1;
}

}  // namespace

// ---- EnemyActionOrder -----------------------------------------------------------------------------

EnemyActionOrder::EnemyActionOrder(Package package)
    : m_enemyActionPackage(std::move(package)), m_executeIndex(m_enemyActionPackage.ExecuteIndex) {
    // Derived constructors dereference the enemy and the action while initialising their members,
    // so a bad package has to be refused here first. The pattern may be null; ExecuteAsync tests
    // it before use.
    if (!m_enemyActionPackage.Context || !m_enemyActionPackage.Enemy || !m_enemyActionPackage.EnemyAction) {
        throw Engine::ArgumentError("package");
    }
    // An enemy not yet owned by a shared pointer would give an empty weak pointer here. CanAct
    // would then be false and the order would do nothing, so the enemy must be shared before its
    // orders are made.
    m_enemy = m_enemyActionPackage.Enemy->weak_from_this();
}

EnemyActionOrder::~EnemyActionOrder() = default;

// Goes through the raw package pointer, so the caller must know that the enemy still exists;
// EnemyPointer is the access that can answer null.
IToken& EnemyActionOrder::Token() const { return *m_enemyActionPackage.Enemy; }

// The default action does nothing. A type without an override, such as EnemyNoneActionOrder or
// EnemyLifeDrainActionOrder, therefore ends with its reaction timeline.
Engine::Task<> EnemyActionOrder::OnExecuteOrderTask() { return Engine::Task<>::Completed(); }

// Overrides must end by calling this version, or listeners never hear that the order is gone.
void EnemyActionOrder::SendRemove() { m_onRemove.OnNext(Engine::Unit{}); }

bool EnemyActionOrder::CanAct() const {
    const EnemyPtr enemy = EnemyPointer();
    const auto* partner = Context().Partner();
    if (!enemy || enemy->IsDead() || !partner || partner->IsDead()) return false;
    // An enemy that left the field (escaped, replaced) keeps no claim on its remaining orders.
    int index = -1;
    // The index is only there because FindIndex asks for it; the answer used is whether the enemy
    // was found.
    return Context().FieldEnemies().FindIndex(enemy->Guid(), index);
}

Engine::Task<> EnemyActionOrder::ExecuteAsync() {
    // Awaited before the CanAct check, so an enemy or partner that dies during the turn start
    // stops the order.
    if (auto* turnStart = Context().GetAction<EnemyTurnStartAction>()) {
        Engine::Task<> start = turnStart->ExecuteAsync();
        co_await std::move(start);
    }
    // Leaving here skips RemovedEnemyAction and SendRemove, so this call sends no remove event for
    // an order that can no longer act.
    if (!CanAct()) co_return;
    // Held by a local: the order may be dropped by its slot while this runs.
    const EnemyPtr enemy = EnemyPointer();

    const auto& pattern = EnemyActionPattern();
    // Picks one of three sources for the reaction. Without a pattern reaction the action's own ID
    // is used; with one, a single action uses the pattern's ID, and a multi action leaves the ID
    // empty. The timeline call is made in all three cases.
    const bool isEmptyPatternReaction = !pattern || pattern->EnemyReactionGroupID().IsEmpty();
    enemy->RemovedEnemyAction(EnemyAction(), pattern, !IsMultiAction());
    // Comes before the timeline, so the views drop the intent first. For attack and sacrifice it
    // also freezes the preview value.
    SendRemove();

    // The records outlive the call, which copies what it keeps.
    std::string_view reactionGroupID;
    if (isEmptyPatternReaction) {
        reactionGroupID = EnemyAction()->EnemyReactionGroupID().View();
    } else if (!IsMultiAction()) {
        reactionGroupID = pattern->EnemyReactionGroupID().View();
    }
    Engine::Task<> timeline = enemy->PlayTokenTimelineTask(reactionGroupID, {}, Context().DestroyCancelToken);
    co_await std::move(timeline);

    // Created only once the timeline has ended. The order is over when this task is, which for
    // actions that forget their receivers' tasks can be before those tasks finish.
    Engine::Task<> action = OnExecuteOrderTask();
    co_await std::move(action);
}

// ---- Charge ---------------------------------------------------------------------------------------

Engine::Task<> EnemyChargeActionOrder::OnExecuteOrderTask() { return AwaitEffect(EnemyPointer(), "Charge", 0, {}); }

// ---- Attack ---------------------------------------------------------------------------------------

EnemyAttackActionOrder::AttackCalc::AttackCalc(TokenOperator::Enemy& enemy,
                                               Engine::ReactiveProperty<int>& previewValueRP, double powerPercent)
    : m_enemy(&enemy), m_previewValueRP(&previewValueRP), m_powerPercent(powerPercent) {
    // Registers last, when the members that OnAttackPowerChanged reads are already set.
    enemy.FollowAttackPower(*this);
}

void EnemyAttackActionOrder::AttackCalc::OnAttackPowerChanged() {
    // Recomputes the whole value from the enemy's current numbers instead of adjusting the old
    // one, so missed or repeated notices cannot make the preview drift.
    m_previewValueRP->SetValue(Calculate(*m_enemy, m_powerPercent));
}

int EnemyAttackActionOrder::AttackCalc::Calculate(TokenOperator::Enemy& enemy, double powerPercent) {
    const double base = static_cast<double>(enemy.AttackPower().BaseAttackPower());
    const double magnification = static_cast<double>(enemy.StatusAffect().PowerMagRP().Value());
    const double addition = static_cast<double>(enemy.StatusAffect().PowerAddRP().Value());
    // The addition comes after the multiplications, so neither the percentage nor the
    // magnification scales it. Base 10 at 200 percent with magnification 1.5 and addition 3 gives
    // about 33 before the conversion to int, not 39.
    const double value = base * powerPercent * static_cast<double>(k_percentToRate) * magnification + addition;
    return Engine::ToInt32Checked(value);
}

Engine::Task<> EnemyAttackActionOrder::AttackFunc::Execute(int previewValue) {
    // The hit's own task: the order that runs this holds the enemy until it ends.
    try {
        auto& order = *m_enemyActionOrder;
        TokenOperator::Enemy* enemy = order.EnemyPointer().get();
        const auto& action = *order.EnemyAction();
        auto result = Engine::MakePooled<DamageResultByAttackOption>(previewValue, enemy, action.AttackOption());
        // Every target but the enemy itself means the partner.
        TokenOperator::Token* target = action.Target() == TargetType::Self
                                           ? static_cast<TokenOperator::Token*>(enemy)
                                           : static_cast<TokenOperator::Token*>(m_context->Partner());
        // With no partner in the context there is nobody to hit, and the action completes
        // normally.
        if (!target) return Engine::Task<>::Completed();
        return target->TakeDamageTask(std::move(result), {}, action.TargetReactionGroupID().View(),
                                      DamagedOption::ImmediateReaction);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// PreviewValueRP belongs to the base, so it exists before m_attackCalc binds to it and outlives it
// on destruction. m_attackFunc only stores its pointers here and reads the order when it runs.
EnemyAttackActionOrder::EnemyAttackActionOrder(Package package)
    : EnemyActionOrder(std::move(package)),
      m_attackCalc(Enemy(), PreviewValueRP, EnemyAction()->PowerPercent()),
      m_attackFunc(Context(), *this) {}

void EnemyAttackActionOrder::SendRemove() {
    // Stops following before the event goes out, so a power change caused by a listener or by the
    // later timeline cannot move the value.
    m_attackCalc.Dispose();
    EnemyActionOrder::SendRemove();
}

// Deals the stored preview and does not calculate again: if the intent showed 12 when the order
// was removed, the hit starts from 12 even if the enemy's power has changed since.
Engine::Task<> EnemyAttackActionOrder::OnExecuteOrderTask() { return m_attackFunc.Execute(PreviewValueRP.Value()); }

// ---- Sacrifice ------------------------------------------------------------------------------------

EnemySacrificeActionOrder::EnemySacrificeActionOrder(Package package)
    : EnemyActionOrder(std::move(package)),
      m_attackCalc(Enemy(), PreviewValueRP, EnemyAction()->PowerPercent()),
      m_attackFunc(Context(), *this) {}

void EnemySacrificeActionOrder::SendRemove() {
    m_attackCalc.Dispose();
    EnemyActionOrder::SendRemove();
}

// The victim is taken by value so that the coroutine keeps it alive through its own defeat. The
// effect runs alongside; only the defeat is awaited.
Engine::Task<> EnemySacrificeActionOrder::DefeatTask(EnemyPtr enemy, Engine::CancellationToken ct) {
    enemy->PlayEffectTask("Sacrifice", 0, {}).Forget();
    Engine::Task<> defeat = enemy->DefeatTask(ct, false);
    co_await std::move(defeat);
}

Engine::Task<> EnemySacrificeActionOrder::OnExecuteOrderTask() {
    auto& context = Context();
    // CanAct found the acting enemy alive, so a count of one means there is no other to give up.
    // The whole action is then skipped, the attack included; with a count of two the other enemy
    // is the certain victim.
    if (context.FieldEnemies().AliveEnemyCount() == 1) co_return;
    EnemyPtr self = EnemyPointer();
    self->PlayEffectTask("Sacrifice", 2, {}).Forget();
    const Engine::CancellationToken ct = context.DestroyCancelToken;
    // The filter keeps a copy of the ID, so it does not depend on the enemy object while the pick
    // runs.
    const std::string selfGuid = self->Guid();
    TokenOperator::EnemyGroup::EnemyFilter others = [selfGuid](const TokenOperator::Enemy& enemy) { return enemy.Guid() != selfGuid; };
    Engine::Task<> pick = context.FieldEnemies().RandomAliveEnemyTask(
        [](TokenOperator::Enemy& victim, Engine::CancellationToken token) { return DefeatTask(victim.shared_from_this(), token); },
        std::move(others), ct);
    // The victim's defeat has to finish before the attack begins.
    co_await std::move(pick);
    Engine::Task<> attack = m_attackFunc.Execute(PreviewValueRP.Value());
    co_await std::move(attack);
}

// ---- Heal -----------------------------------------------------------------------------------------

int EnemyHealActionOrder::HealAmount(int maxHealth, MstAction::HealType healType, int healValue) {
    switch (healType) {
        case MstAction::HealType::Fixed:
            return healValue;
        case MstAction::HealType::Percent: {
            // Halves go to the even neighbour: 10 percent of 45 is 4.5 and heals 4, while 10
            // percent of 35 is 3.5 and also heals 4. The product is formed in int before the
            // conversion, so maximum health times percentage must fit an int.
            const float product = static_cast<float>(maxHealth * healValue) * 0.01f;
            return static_cast<int>(Engine::RoundHalfToEven(product));
        }
        default:
            // Reached from HealSingleTask's coroutine, so an unknown heal type fails that
            // receiver's task and not the order's.
            throw Engine::NotSupportedError("The heal type is not implemented.");
    }
}

Engine::Task<> EnemyHealActionOrder::HealSingleTask(TokenPtr to, BattleActionContext&, MstEnemyActionPtr,
                                                    MstAction::HealType healType, int healValue) {
    // The percentage is of the receiver's own maximum, not the healer's. One 10 percent heal on a
    // group gives 8 to an enemy with maximum 80 and 5 to one with 50.
    HealResult result(HealAmount(to->Health().Max(), healType, healValue));
    to->Heal(result);
    co_return;
}

Engine::Task<> EnemyHealActionOrder::OnExecuteOrderTask() {
    auto& context = Context();
    const MstEnemyActionPtr action = EnemyAction();
    StartForReceivers(context, action->Target(), EnemyPointer(), [&context, action](TokenPtr to) {
        return HealSingleTask(std::move(to), context, action, action->Heal(), action->HealValue());
    });
    return Engine::Task<>::Completed();
}

// ---- Buff, steal, self-destruction ----------------------------------------------------------------

void EnemyBuffActionOrder::SetupBuff(const MstAction& enemyAction, Engine::ReactiveProperty<int>& previewValueRP,
                                     std::shared_ptr<const Mst::Class::Buff>& mstBuff) {
    // Cleared first, so a failed look-up leaves null and not the record from an earlier call.
    mstBuff = nullptr;
    if (Helper::MstBuffFinder::TryFindMst(enemyAction.BuffID().View(), mstBuff) && mstBuff) {
        previewValueRP.SetValue(mstBuff->ParseEffectValue<int>(0));
    } else {
        previewValueRP.SetValue(0);
    }
}

void EnemyBuffActionOrder::SetupBuff(const MstAction& enemyAction, const EnemyActionBuffSetup* setup,
                                     Engine::ReactiveProperty<int>& previewValueRP,
                                     std::shared_ptr<const Mst::Class::Buff>& mstBuff) {
    if (!setup) {
        SetupBuff(enemyAction, previewValueRP, mstBuff);
        return;
    }
    // A setup whose record is null is accepted as it stands, with no second look-up here; the buff
    // order tries again by ID when it runs.
    mstBuff = setup->Buff;
    previewValueRP.SetValue(setup->PreviewValue);
}

EnemyActionBuffSetup EnemyBuffActionOrder::FindBuffSetup(const MstEnemyActionPtr& enemyAction) {
    EnemyActionBuffSetup setup{enemyAction, nullptr, 0};
    if (!enemyAction) return setup;
    // A throwaway property lets this share the look-up the orders use, so a setup prepared ahead
    // cannot differ in its rule. A null action returns earlier, with no record and preview 0.
    Engine::ReactiveProperty<int> preview{0};
    SetupBuff(*enemyAction, preview, setup.Buff);
    setup.PreviewValue = preview.Value();
    return setup;
}

Engine::Task<> EnemyBuffActionOrder::BuffSingleTask(std::string_view buffID, TokenPtr from, TokenPtr to,
                                                    StatusAffectedOption option) {
    // Kept as a statement of its own because the next one moves both pointers away, and this call
    // still reads them.
    Engine::Task<> add = to->AddStatusAffectTask(buffID, from.get(), nullptr, option);
    return HoldUntilAdded(std::move(add), std::move(from), std::move(to));
}

EnemyBuffActionOrder::EnemyBuffActionOrder(Package package) : EnemyActionOrder(std::move(package)) {
    SetupBuff(*EnemyAction(), TakeBuffSetup(), PreviewValueRP, m_mstBuff);
}

Engine::Task<> EnemyBuffActionOrder::OnExecuteOrderTask() {
    const EnemyPtr enemy = EnemyPointer();
    if (!m_mstBuff) {
        // Not found when the order was made: the look-up by ID runs (and reports) again.
        const std::string buffID = EnemyAction()->BuffID().Str();
        TokenPtr self = enemy;
        StartForReceivers(Context(), EnemyAction()->Target(), enemy, [buffID, self](TokenPtr to) {
            return BuffSingleTask(buffID, self, std::move(to), StatusAffectedOption::WaitEffect);
        });
        return Engine::Task<>::Completed();
    }
    // The record found when the order was made; an enemy's effect takes no partner bonus, so this is
    // what the look-up by ID would apply. Each receiver starts while this call runs.
    StartForReceivers(Context(), EnemyAction()->Target(), enemy, [this](TokenPtr to) {
        Engine::Task<> add = to->AddStatusAffectTask(m_mstBuff, &Enemy(), nullptr, StatusAffectedOption::WaitEffect);
        // HoldUntilAdded would make the same test; asking first spares a finished add the locking
        // of the enemy pointer.
        if (add.IsDone()) return add;
        return HoldUntilAdded(std::move(add), EnemyPointer(), std::move(to));
    });
    return Engine::Task<>::Completed();
}

EnemyStealActionOrder::EnemyStealActionOrder(Package package) : EnemyActionOrder(std::move(package)) {
    // Only the preview is wanted here. The record is dropped, and the action looks the buff up by
    // ID when it runs.
    std::shared_ptr<const Mst::Class::Buff> unused;
    EnemyBuffActionOrder::SetupBuff(*EnemyAction(), TakeBuffSetup(), PreviewValueRP, unused);
}

Engine::Task<> EnemyStealActionOrder::OnExecuteOrderTask() {
    // The receiver is fixed as the partner; the record's target is not consulted.
    return EnemyBuffActionOrder::BuffSingleTask(EnemyAction()->BuffID().View(), EnemyPointer(),
                                                PartnerPointer(Context()), StatusAffectedOption::WaitEffect);
}

EnemySelfDestructionActionOrder::EnemySelfDestructionActionOrder(Package package)
    : EnemyActionOrder(std::move(package)) {
    std::shared_ptr<const Mst::Class::Buff> unused;
    EnemyBuffActionOrder::SetupBuff(*EnemyAction(), TakeBuffSetup(), PreviewValueRP, unused);
}

Engine::Task<> EnemySelfDestructionActionOrder::OnExecuteOrderTask() {
    // Held to the end because this enemy goes through its own defeat below.
    EnemyPtr self = EnemyPointer();
    auto& context = Context();
    Engine::Task<> charge = self->PlayEffectTask("SpecialDamage", 0, {});
    co_await std::move(charge);
    // Started after the charge effect and before the defeat, so the buff is applied while its
    // source is still in battle. The task keeps the enemy alive if the add has to wait, and the
    // defeat does not wait for it.
    EnemyBuffActionOrder::BuffSingleTask(EnemyAction()->BuffID().View(), self, PartnerPointer(context),
                                         StatusAffectedOption::PlayTokenReaction)
        .Forget();
    self->PlayEffectTask("SpecialDamage", 1, {}).Forget();
    Engine::Task<> defeat = self->DefeatTask(context.DestroyCancelToken, false);
    co_await std::move(defeat);
}

// ---- Add card -------------------------------------------------------------------------------------

Engine::Task<> EnemyAddCardActionOrder::OnExecuteOrderTask() {
    const auto& ids = EnemyAction()->GetAddCardIDs();
    const auto entryPoint = EnemyAction()->CardEntryPoint();
    auto* make = Context().GetAction<CardMakeAction>();
    std::vector<Engine::Task<BattleCardPtr>> tasks;
    for (const auto& id : ids) {
        ToMovePointType point = ToMovePointType::Invalid;
        // Checked inside the loop, so an unsupported entry point is an error only when the action
        // names at least one card; an empty list just completes.
        switch (entryPoint) {
            case MstAction::CardEntryPointType::Deck:
                point = ToMovePointType::Deck;
                break;
            case MstAction::CardEntryPointType::Hand:
                point = ToMovePointType::Hand;
                break;
            case MstAction::CardEntryPointType::Cemetery:
                point = ToMovePointType::Cemetery;
                break;
            default:
                throw Engine::NotSupportedError("The card entry point is not implemented.");
        }
        // Placed after the switch, so a bad entry point is reported even when no make action is
        // available.
        if (!make) continue;
        tasks.push_back(make->MakeAsync(id, 0, point, -1, entryPoint == MstAction::CardEntryPointType::Deck));
    }
    if (tasks.empty()) co_return;
    // All cards are requested first and awaited together, so the order ends when the last of them
    // is done.
    auto all = Engine::WhenAll(std::move(tasks));
    co_await std::move(all);
}

// ---- Summon ---------------------------------------------------------------------------------------

Engine::Task<> EnemySummonActionOrder::OnSummonTask(std::string enemyID, int index, std::string targetReactionGroupID,
                                                    BattleActionContext& context) {
    // The strings come in by value because several of these tasks run side by side and each must
    // keep its own copies across the waits.
    const Engine::CancellationToken ct = context.DestroyCancelToken;
    std::string effectAddress = Helper::MstEffectFinder::GetEffectAddress("Summon", 1);
    auto* spawnAction = context.GetAction<EnemySpawnAction>();
    if (!spawnAction) co_return;
    Engine::Task<EnemyPtr> spawn = spawnAction->Spawn(std::move(enemyID), index, 0, std::move(effectAddress), ct, true);
    EnemyPtr spawned = co_await std::move(spawn);
    // A spawn may yield no enemy, and then there is nothing to play the reaction on. The reaction
    // ID is the summoner's target reaction, played by the newcomer.
    if (!spawned) co_return;
    Engine::Task<> timeline = spawned->PlayTokenTimelineTask(targetReactionGroupID, {}, ct);
    co_await std::move(timeline);
}

Engine::Task<> EnemySummonActionOrder::OnExecuteOrderTask() {
    auto& context = Context();
    const auto& ids = EnemyAction()->GetSummonEnemyIDs();
    const auto& positions = EnemyAction()->GetSummonPositions();
    const std::string reactionGroupID = EnemyAction()->TargetReactionGroupID().Str();
    EnemyPointer()->PlayEffectTask("Summon", 0, {}).Forget();

    auto& field = context.FieldEnemies();
    constexpr int k_lastSlot = 3;
    auto isEmpty = [&field](int slot) { return !field[slot]; };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Positions pair with IDs by index. With three IDs and two positions, the third gets -1
        // and takes the error path below.
        const int p = i < positions.size() ? ParseSlot(positions[i]) : -1;
        // A missing, unreadable or out-of-range position costs only its own summon; the others go
        // on.
        if (p < 0 || p > k_lastSlot) {
            Engine::Log::Error("<color=red>召喚位置が不正です：エネミー[" + ids[i] + "]</color>");
            continue;
        }
        int slot = p;
        // If slot 1 is wanted but taken, slot 2 is tried, and if that is taken too the summon is
        // dropped without trying slot 0. Slot 3 has no neighbour above, so it looks at slot 2
        // instead.
        if (!isEmpty(p)) {
            if (p + 1 > k_lastSlot) {
                // The last slot: the neighbour below, else the summon takes the slot itself.
                slot = isEmpty(p - 1) ? p - 1 : p;
            } else if (isEmpty(p + 1)) {
                slot = p + 1;
            } else {
                continue;
            }
        }
        m_tasks.push_back(OnSummonTask(ids[i], slot, reactionGroupID, context));
    }
    if (!m_tasks.empty()) {
        Engine::Task<> all = Engine::WhenAll(std::move(m_tasks));
        // A moved-from vector has no guaranteed content, so it is emptied before the wait.
        m_tasks.clear();
        co_await std::move(all);
    }
    m_tasks.clear();
}

// ---- Cure and release -----------------------------------------------------------------------------

Engine::Task<> EnemyCureActionOrder::CureSingleTask(TokenPtr to, BattleActionContext&, MstEnemyActionPtr) {
    if (auto* container = to->Container()) container->RemoveAffects(StatusAffects::BuffAffectType::Debuff);
    // The effect plays on the acting enemy, not on the receiver, and is started for each receiver
    // even if that one has no container.
    return AwaitEffect(EnemyPointer(), "Cure", 0, {});
}

Engine::Task<> EnemyCureActionOrder::OnExecuteOrderTask() {
    auto& context = Context();
    const MstEnemyActionPtr action = EnemyAction();
    StartForReceivers(context, action->Target(), EnemyPointer(),
                      [this, &context, action](TokenPtr to) { return CureSingleTask(std::move(to), context, action); });
    return Engine::Task<>::Completed();
}

Engine::Task<> EnemyReleaseActionOrder::ReleaseSingleTask(TokenPtr to, BattleActionContext&, MstEnemyActionPtr) {
    // The counterpart of the cure: it strips the Buff kind, where the cure strips Debuff.
    if (auto* container = to->Container()) container->RemoveAffects(StatusAffects::BuffAffectType::Buff);
    return AwaitEffect(EnemyPointer(), "Release", 0, {});
}

Engine::Task<> EnemyReleaseActionOrder::OnExecuteOrderTask() {
    auto& context = Context();
    const MstEnemyActionPtr action = EnemyAction();
    StartForReceivers(context, action->Target(), EnemyPointer(), [this, &context, action](TokenPtr to) {
        return ReleaseSingleTask(std::move(to), context, action);
    });
    return Engine::Task<>::Completed();
}

// ---- Escape ---------------------------------------------------------------------------------------

Engine::Task<> EnemyEscapeActionOrder::OnExecuteOrderTask() {
    // The strong pointer carries the enemy through both its effect and its removal from battle.
    EnemyPtr self = EnemyPointer();
    const Engine::CancellationToken ct = Context().DestroyCancelToken;
    Engine::Task<> effect = self->PlayEffectTask("Escape", 0, ct);
    co_await std::move(effect);
    Engine::Task<> destroy = self->DestroyTask(ct);
    co_await std::move(destroy);
    // The pause follows the removal and needs no enemy; it holds back the end of this order, and
    // so whatever awaits it.
    auto pause = Engine::Delay(1.0f, ct);
    co_await pause;
}

}  // namespace Zelt::App::Battle::TokenActionOrder
