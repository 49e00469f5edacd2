/*
 * Turns the equipped charms' abilities of one (type, timing) pair into battle triggers. The set-up
 * looks up the main and sub pairs and passes them, with one shared stream, to the derived class's
 * override, which can call the Register helpers. Those subscribe to turn, card or defeat events
 * and, once enough have passed, queue a task on a stack of the owning action or run a callback at
 * once. Each subscription goes into the context's battle-end disposables, and the lambdas hold raw
 * pointers to the context or its actions, so both must outlive them. The condition checks keep no
 * state and can be asked at any point of the battle.
 */
#include "battle/flow/CharmAbilityActionBase.h"

#include <cmath>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleCard.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Health.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

// The type and timing come from pure virtuals, so this can't be called from a base constructor;
// the first call after construction fills the cache and later calls return the same object. The
// cache is filled without a lock.
const CharmAbility::CharmAbilityProcessData& CharmAbilityActionBase::CharmAbilityProcessData() const {
    if (!m_processData) m_processData.emplace(CharmAbilityType(), Timing());
    return *m_processData;
}

// Without a run the answer is false. The local handle keeps the run alive while the query works on
// its raw pointer.
bool CharmAbilityActionBase::AnyEquippedPair(const BattleActionContext& context) const {
    const auto run = context.RunMap();
    return run && !CharmAbilityProcessData().FindPossessionEquippedCharmAbilities(run.get()).empty();
}

namespace CharmAbility {

// The derived part doesn't exist yet here, so registration must not call the type, timing or
// set-up virtuals on this pointer.
CharmAbilityActionCommon::CharmAbilityActionCommon(CharmAbilityContainer& container) {
    container.AddCharmAbility(this);
}

// Registers nothing by default. A class that goes through the battle-turn set-up has to override
// this, or its pairs are found and then ignored.
void CharmAbilityActionCommon::RegisterBattleTrunAbilityEvent(BattleActionContext&, UnitStream,
                                                              const CharmAbilityPairs&, bool) {}

void CharmAbilityActionCommon::SetupBattleTurnCommon(BattleActionContext& context,
                                                     UnitStream (*sourceOf)(BattleActionContext&)) {
    const UnitStream source = sourceOf(context);
    if (source.IsEmpty()) return;
    const auto map = context.RunMap();
    // The charm services read the save store's run when given none; a battle's charms are its run's.
    if (!map) return;
    const auto mainPairs = CharmAbilityProcessData().FindPossessionEquippedMainCharmAbilities(map.get());
    const auto subPairs = CharmAbilityProcessData().FindPossessionEquippedSubCharmAbilities(map.get());
    // Most runs equip no charm of a given kind: then there is nothing to share the stream with.
    if (mainPairs.empty() && subPairs.empty()) return;
    // Sharing gives the source one subscription however many pairs listen. The override is called
    // for both lists, so it must accept an empty one: a run with only a sub charm still gets the
    // main call with no pairs.
    const UnitStream stream = source.Share();
    RegisterBattleTrunAbilityEvent(context, stream, mainPairs, true);
    RegisterBattleTrunAbilityEvent(context, stream, subPairs, false);
}

namespace {

void LogNotRegistered(std::string_view owner) {
    std::string message("<color=red>");
    message.append(owner).append(" is not registered</color>");
    Engine::Log::Error(message);
}

// The stack is looked up when the trigger fires: the owner may be registered after the set-up.
template <class TOwner>
void Queue(BattleActionContext& context, Helper::IStackTaskDispatcher& (TOwner::*stack)(),
           const Helper::TaskFactory& task) {
    // With no owner, only this firing's task is dropped, with an error in the log; the
    // subscription stays and looks again at its next event.
    auto* owner = context.GetAction<TOwner>();
    if (!owner) {
        LogNotRegistered(typeid(TOwner).name());
        return;
    }
    (owner->*stack)().AddTask(task);
}

// Queues the task once, after letting processTurn events pass: 0 fires on the first event seen, 2
// on the third. Counting starts at subscription, so registering late moves the firing turn.
template <class TOwner>
void RegisterOneShot(BattleActionContext& context, const Engine::Observable<Engine::Unit>& stream, int processTurn,
                     Helper::IStackTaskDispatcher& (TOwner::*stack)(), Helper::TaskFactory task) {
    auto* ctx = &context;
    context.BattleEndDisposables().Add(stream.Skip(processTurn).Take(1).Subscribe(
        [ctx, stack, task = std::move(task)](const Engine::Unit&) { Queue<TOwner>(*ctx, stack, task); }));
}

// Queues the task on every step-th turn start, so a step of 3 fires on turns 3, 6 and 9. The stack
// argument decides only where the task waits; the trigger is the turn start in either case.
template <class TOwner>
void RegisterStep(BattleActionContext& context, const CharmPtr& charm, int processStep,
                  Helper::IStackTaskDispatcher& (TOwner::*stack)(), Helper::TaskFactory task) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    // A step of 0 would divide by zero in the modulo below, so anything under 1 means every turn.
    const int step = processStep < 1 ? 1 : processStep;
    auto* ctx = &context;
    // The count is on the heap because the lambda's captures are const, and so that copies of the
    // lambda go on counting together.
    auto count = std::make_shared<int>(0);
    context.BattleEndDisposables().Add(turnStart->OnTurnStartAsObservable().Subscribe(
        [ctx, charm, step, count, stack, task = std::move(task)](const Engine::Unit&) {
            // The charm's own counter moves on every turn, also on those that queue nothing, and
            // before the task is queued.
            if (charm) charm->UpdateAbilityExecuteTriggerCount(step);
            if (++*count % step == 0) Queue<TOwner>(*ctx, stack, task);
        }));
}

}  // namespace

// For callers without a stream or charm: it listens to the turn start directly and moves no charm
// counter.
void CharmAbilityActionCommon::RegisterProcessTurnStartTriggerEvent(BattleActionContext& context, int processTurn,
                                                                    TaskFactory task) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    RegisterOneShot<PlayerTurnStartAction>(context, turnStart->OnTurnStartAsObservable(), processTurn,
                                           &PlayerTurnStartAction::TurnStartBeforeStackTask, std::move(task));
}

// The caller's stream sets which events count as turns. The task is subscribed before the charm's
// counter, and the counter may be skipped without affecting the task.
void CharmAbilityActionCommon::RegisterProcessTurnStartTriggerEvent(BattleActionContext& context, UnitStream stream,
                                                                    const CharmPtr& charm, int processTurn,
                                                                    bool isMainAbility, TaskFactory task) {
    RegisterOneShot<PlayerTurnStartAction>(context, stream, processTurn,
                                           &PlayerTurnStartAction::TurnStartBeforeStackTask, std::move(task));
    TryRegisterProcessTurnUpdateCountEvent(context, stream, charm, isMainAbility, processTurn);
}

// Differs from the turn-start version only in the stack: the task waits for the point after the
// draw, while the turns are still counted on the given stream.
void CharmAbilityActionCommon::RegisterProcessTurnDrawTriggerEvent(BattleActionContext& context, UnitStream stream,
                                                                   const CharmPtr& charm, int processTurn,
                                                                   bool isMainAbility, TaskFactory task) {
    RegisterOneShot<PlayerTurnStartAction>(context, stream, processTurn, &PlayerTurnStartAction::DrawAfterStackTask,
                                           std::move(task));
    TryRegisterProcessTurnUpdateCountEvent(context, stream, charm, isMainAbility, processTurn);
}

// The task goes to the turn-end action's stack, so the stream passed in should fire before that
// stack is run; a later event leaves the task waiting there.
void CharmAbilityActionCommon::RegisterProcessTurnEndTriggerEvent(BattleActionContext& context, UnitStream stream,
                                                                  const CharmPtr& charm, int processTurn,
                                                                  bool isMainAbility, TaskFactory task) {
    RegisterOneShot<PlayerTurnEndAction>(context, stream, processTurn, &PlayerTurnEndAction::TurnEndBeforeStackTask,
                                         std::move(task));
    TryRegisterProcessTurnUpdateCountEvent(context, stream, charm, isMainAbility, processTurn);
}

void CharmAbilityActionCommon::TryRegisterProcessTurnUpdateCountEvent(BattleActionContext& context, UnitStream stream,
                                                                      const CharmPtr& charm, bool isMainAbility,
                                                                      int processTurn) {
    // A processTurn of 0 fires on the first event and has no progress to count. Sub abilities are
    // left out, so only the main ability moves the charm's counter.
    if (processTurn == 0 || !isMainAbility || !charm) return;
    // Skipping processTurn events means firing on the next one, hence the extra 1: with
    // processTurn 2 the counter moves on three events with a limit of 3, and the third is the one
    // that queues the task.
    const int maxCount = processTurn + 1;
    context.BattleEndDisposables().Add(stream.Take(maxCount).Subscribe(
        [charm, maxCount](const Engine::Unit&) { charm->UpdateAbilityExecuteTriggerCount(maxCount); }));
}

void CharmAbilityActionCommon::RegisterProcessTurnStepTriggerEvent(BattleActionContext& context, const CharmPtr& charm,
                                                                   int processStep, TaskFactory task) {
    RegisterStep<PlayerTurnStartAction>(context, charm, processStep, &PlayerTurnStartAction::TurnStartBeforeStackTask,
                                        std::move(task));
}

// The turn is counted at its start, but the task is queued for after the draw, so it can work with
// the newly drawn hand.
void CharmAbilityActionCommon::RegisterProcessTurnDrawStepTriggerEvent(BattleActionContext& context,
                                                                       const CharmPtr& charm, int processStep,
                                                                       TaskFactory task) {
    RegisterStep<PlayerTurnStartAction>(context, charm, processStep, &PlayerTurnStartAction::DrawAfterStackTask,
                                        std::move(task));
}

// The action runs inside the defeat notification and isn't queued, so it must be fit to run in the
// middle of whatever caused the defeat. Defeats of the partner or of a null token are ignored.
void CharmAbilityActionCommon::RegisterEnemyDeadTriggerEvent(BattleActionContext& context, Action action) {
    context.BattleEndDisposables().Add(TokenOperator::Token::OnAnyDefeatAsObservable(context).Subscribe(
        [action = std::move(action)](const TokenOperator::DefeatEvent& defeat) {
            auto* token = std::get<0>(defeat);
            if (token && token->IsEnemy()) action();
        }));
}

// Counts the ended uses of any card over the whole battle, with no reset between turns: with step
// 3, two cards this turn and one in the next fire it.
void CharmAbilityActionCommon::RegisterUsingCardStepTriggerEvent(BattleActionContext& context, const CharmPtr& charm,
                                                                 int processStep, TaskFactory task) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    const int step = processStep < 1 ? 1 : processStep;
    auto count = std::make_shared<int>(0);
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [cardUsing, charm, step, count, task = std::move(task)](const BattleCardPtr&) {
            if (charm) charm->UpdateAbilityExecuteTriggerCount(step);
            if (++*count % step == 0) cardUsing->CardUsedAfterStackTask().AddTask(task);
        }));
}

// Keeps a battle-long count of one category and runs the action at once. It takes no charm, so no
// progress counter moves; a card without a master record doesn't count.
void CharmAbilityActionCommon::RegisterUsingCategoryStepTriggerEvent(BattleActionContext& context,
                                                                     CardCategory category, int processStep,
                                                                     Action action) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    const int step = processStep < 1 ? 1 : processStep;
    auto count = std::make_shared<int>(0);
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [category, step, count, action = std::move(action)](const BattleCardPtr& card) {
            if (!card || !card->MstCard() || card->MstCard()->Category() != category) return;
            if (++*count % step == 0) action();
        }));
}

// Works per turn: the count is the card action's own record of this turn's uses, not a local one,
// so it starts over when that record is cleared.
void CharmAbilityActionCommon::RegisterTurnUsingCategoryStepTriggerEvent(BattleActionContext& context,
                                                                         const CharmPtr& charm, CardCategory category,
                                                                         int processStep, TaskFactory task) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    const int step = processStep < 1 ? 1 : processStep;
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [cardUsing, charm, category, step, task = std::move(task)](const BattleCardPtr& card) {
            if (!card || !card->EqualCategory(category)) return;
            if (charm) charm->UpdateAbilityExecuteTriggerCount(step);
            // The use has to be in the turn's record before the end event fires. A count still at
            // 0 would pass the modulo test and queue the task too early.
            if (cardUsing->GetTurnUsedCardCount(category) % step == 0) cardUsing->CardUsedAfterStackTask().AddTask(task);
        }));
    // The charm's counter is cleared at turn end to match the per-turn count; otherwise progress
    // from one turn would show in the next.
    if (auto* turnEnd = context.GetAction<PlayerTurnEndAction>(); turnEnd && charm) {
        context.BattleEndDisposables().Add(turnEnd->OnTurnEndAsObservable().Subscribe(
            [charm](const Engine::Unit&) { charm->ResetAbilityExecuteTriggerCount(); }));
    }
}

// For 30 percent of 75 HP the product is 2250, the scaled value 22.5 and the threshold 22. The
// product is formed as an int first, so it has to fit in one.
int CharmAbilityActionCommon::HPThreshold(int percent, int maxHp) {
    const float product = static_cast<float>(percent * maxHp);
    return static_cast<int>(std::floor(product * CharmAbilityShortCut::k_percentToRate));
}

// Checks the state of the battle. Without a partner each partner condition fails, and without a
// battle record each battle-kind condition fails.
bool CharmAbilityActionCommon::CheckCondition(BattleActionContext& context, const MstCharmAbility& ability) {
    auto* partner = context.Partner();
    const auto& battle = context.MstBattle();
    // A lambda, so that the condition value is parsed only for the two HP cases; the others don't
    // read it.
    auto threshold = [&] {
        return partner ? HPThreshold(ability.ParseConditionValue<int>(0), partner->Health().Max()) : 0;
    };
    switch (ability.Condition()) {
    case AbilityCondition::Invalid: return true;
    case AbilityCondition::HPPercentGreaterThanOrEqual:
        // Both HP comparisons include the threshold: at exactly 22 HP with a threshold of 22, this
        // case and the next one both hold.
        return partner && partner->Health().CurrentValue() >= threshold();
    case AbilityCondition::HPPercentLessThanOrEqual:
        return partner && partner->Health().CurrentValue() <= threshold();
    case AbilityCondition::BossOrEliteBattle: return battle && (battle->IsBossBattle() || battle->IsEliteBattle());
    case AbilityCondition::BossBattle: return battle && battle->IsBossBattle();
    case AbilityCondition::EliteBattle: return battle && battle->IsEliteBattle();
    case AbilityCondition::HandZero: return context.Hand().Count() == 0;
    case AbilityCondition::ProtectionZero:
        return partner && !partner->StatusAffect().HasAffect(StatusAffects::BuffType::Protection);
    // The damage conditions end up here as well, so an ability that has one must be checked
    // through the overload taking a damage result.
    default: return false;
    }
}

// Checks one hit. With no condition set the hit must have done damage, but an upper limit also
// accepts 0: a limit of 5 passes for a fully absorbed hit.
bool CharmAbilityActionCommon::CheckCondition(const DamageResult& damageResult, const MstCharmAbility& ability) {
    const int damage = damageResult.Value();
    switch (ability.Condition()) {
    case AbilityCondition::Invalid: return damage > 0;
    case AbilityCondition::DamageLessThanOrEqual: return damage <= ability.ParseConditionValue<int>(0);
    case AbilityCondition::DamageGreaterThanOrEqual: return damage >= ability.ParseConditionValue<int>(0);
    // HP, hand and battle-kind conditions are not looked at here and fail.
    default: return false;
    }
}

}  // namespace CharmAbility
}  // namespace Zelt::App::Battle
