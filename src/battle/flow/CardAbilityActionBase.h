#pragma once
// The base of every card ability: the (trigger, type) pair it serves, its one entry operation, and
// the shared means for effects that act again later (turn-count lifetimes, personality hooks, unit
// disband hooks, the familiar's reaction).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "battle/flow/ActionContextBase.h"
#include "battle/flow/IAction.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "engine/rx/Disposables.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class BattleCardData;
class CardAbilityReactionData;

using CardAbilityRecordPtr = std::shared_ptr<const Mst::Class::CardAbility>;

class CardAbilityActionBase : public IAction<BattleActionContext> {
public:
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;
    using Type = Mst::Class::CardAbility::CardAbilityType;

    // The concrete class: the key of the object in the context's registry.
    virtual std::type_index CardAbilityActionType() const = 0;
    // That class's number in the registry (ActionTypeId).
    virtual std::size_t CardAbilityActionTypeId() const { return ActionTypeIdOf(CardAbilityActionType()); }
    virtual Condition AbilityCondition() const = 0;
    virtual Type AbilityType() const = 0;
    // Back to the state after construction, for the next battle of a session that keeps its abilities:
    // what an object remembers of one battle it drops here.
    virtual void ForgetBattle() {}
    // One run. card and cardAbility are absent for the whole-trigger run; reactionData only for a
    // special card's abilities. executeCount is how often this use repeats the record (at least 1).
    virtual Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                                    std::shared_ptr<BattleCardData> battleCardData,
                                                    CardAbilityRecordPtr cardAbility, int executeCount,
                                                    std::shared_ptr<CardAbilityReactionData> reactionData) = 0;
    // The class's dotted name for the log lines.
    std::string ActionTypeName() const;

protected:
    // Runs action once when the record's turn-count life has run out; nothing for other lives.
    static void RegisterTurnProgressEvent(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility,
                                          std::function<void()> action);
    static void RegisterTurnProgressDisposeEvent(BattleActionContext& context,
                                                 const Mst::Class::CardAbility& cardAbility,
                                                 Engine::DisposablePtr disposable);
    // Before (ready notice → special-card stack) or after (end notice → after stack) every use of
    // a card with the personality; the subscription also ends with the battle.
    static Engine::DisposablePtr RegisterBeforePersonalityUsingEveryTask(BattleActionContext& context,
                                                                         std::string personality,
                                                                         Helper::TaskFactory task);
    static Engine::DisposablePtr RegisterPersonalityUsingEveryTask(BattleActionContext& context,
                                                                   std::string personality,
                                                                   Helper::TaskFactory task);
    // Each time the unit named by the record's LifeValue leaves the active groups.
    static void RegisterDisbandUnitAction(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility,
                                          std::function<void()> action);
    static void RegisterDisbandUnitDisposeEvent(BattleActionContext& context,
                                                const Mst::Class::CardAbility& cardAbility,
                                                Engine::DisposablePtr disposable);
    // The familiar's notice and reaction timeline before a re-triggered special-card effect.
    Engine::Task<> ExecuteReactionTask(BattleActionContext& context,
                                       std::shared_ptr<CardAbilityReactionData> reactionData);

    // The turn-count group size: LifeValue, or 1 (with a data error) when it is below 1.
    static int TurnCountGroupSize(const Mst::Class::CardAbility& cardAbility);
};

class CardAbilityContainer;

// The plain base of a concrete ability T. T names its pair as static data (k_abilityCondition,
// k_abilityType), so the object is filed under its trigger without asking a virtual in the
// constructor.
template <class T>
class CardAbilityActionBaseOf : public CardAbilityActionBase {
public:
    std::type_index CardAbilityActionType() const final { return std::type_index(typeid(T)); }
    std::size_t CardAbilityActionTypeId() const final { return ActionTypeId<T>(); }
    Condition AbilityCondition() const final { return T::k_abilityCondition; }
    Type AbilityType() const override { return T::k_abilityType; }

protected:
    explicit CardAbilityActionBaseOf(CardAbilityContainer& container);
};

}  // namespace Zelt::App::Battle
