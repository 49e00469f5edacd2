#pragma once
// The base of every charm ability: the (type, timing) pair it serves, the equipped (charm, ability)
// pairs of that pair, the shared trigger registrations and the condition checks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "battle/flow/helper/StackTaskDispatcher.h"
#include "charm/CharmAbilityProcessData.h"
#include "charm/CharmAbilityShortCut.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "master/records/Card.h"
#include "master/records/CharmAbility.h"
#include "master/records/CharmAbilityTypeReaction.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class DamageResult;
class CharmAbilityContainer;

namespace CharmAbility {

using MstCharmAbility = Mst::Class::CharmAbility;
using CharmPtr = CharmCommon::CharmPtr;
using CharmAbilityPtr = CharmCommon::CharmAbilityPtr;
using AbilityType = MstCharmAbility::AbilityType;
using AbilityTiming = MstCharmAbility::AbilityTiming;
using AbilityCondition = MstCharmAbility::AbilityCondition;
using AbilityTarget = MstCharmAbility::AbilityTarget;

// The run's charm queries, shared with the run's scenes.
using CharmCommon::CharmAbilityPair;
using CharmCommon::CharmAbilityPairs;
using CharmCommon::CharmAbilityProcessData;
using CharmCommon::CharmAbilityShortCut;

}  // namespace CharmAbility

// One object per class and battle; it serves every equipped ability of its (type, timing) pair.
class CharmAbilityActionBase {
public:
    virtual ~CharmAbilityActionBase() = default;
    virtual std::type_index CharmAbilityActionType() const = 0;
    virtual CharmAbility::AbilityType CharmAbilityType() const = 0;
    virtual CharmAbility::AbilityTiming Timing() const = 0;
    virtual void Setup(BattleActionContext& context) = 0;

    // Built on first use from the most derived class's pair.
    const CharmAbility::CharmAbilityProcessData& CharmAbilityProcessData() const;
    // Whether the battle's run has an equipped charm with an ability of this pair.
    bool AnyEquippedPair(const BattleActionContext& context) const;

private:
    mutable std::optional<CharmAbility::CharmAbilityProcessData> m_processData;
};

namespace CharmAbility {

// The shared registrations of every charm ability; not a template, so the typed bases share one copy.
class CharmAbilityActionCommon : public CharmAbilityActionBase, public IAction<BattleActionContext> {
public:
    using UnitStream = Engine::Observable<Engine::Unit>;
    using TaskFactory = Helper::TaskFactory;
    using Action = std::function<void()>;
    using CardCategory = Mst::Class::Card::CardCategory;

    explicit CharmAbilityActionCommon(CharmAbilityContainer& container);

    // Battle-turn classes: the pairs of one stream, main pairs first.
    virtual void RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                const CharmAbilityPairs& datas, bool isMainAbility);

    static bool CheckCondition(BattleActionContext& context, const MstCharmAbility& ability);
    static bool CheckCondition(const DamageResult& damageResult, const MstCharmAbility& ability);
    // The HP threshold: P × M in single precision, × 0.01, rounded down.
    static int HPThreshold(int percent, int maxHp);

protected:
    // The pairs of the equipped charms on the shared source stream (empty: none); the stream is
    // shared only when there is a pair to register on it.
    void SetupBattleTurnCommon(BattleActionContext& context, UnitStream (*sourceOf)(BattleActionContext&));
    static void RegisterProcessTurnStartTriggerEvent(BattleActionContext& context, int processTurn, TaskFactory task);
    static void RegisterProcessTurnStartTriggerEvent(BattleActionContext& context, UnitStream stream,
                                                     const CharmPtr& charm, int processTurn, bool isMainAbility,
                                                     TaskFactory task);
    static void RegisterProcessTurnDrawTriggerEvent(BattleActionContext& context, UnitStream stream,
                                                    const CharmPtr& charm, int processTurn, bool isMainAbility,
                                                    TaskFactory task);
    static void RegisterProcessTurnEndTriggerEvent(BattleActionContext& context, UnitStream stream,
                                                   const CharmPtr& charm, int processTurn, bool isMainAbility,
                                                   TaskFactory task);
    static void RegisterProcessTurnStepTriggerEvent(BattleActionContext& context, const CharmPtr& charm,
                                                    int processStep, TaskFactory task);
    static void RegisterProcessTurnDrawStepTriggerEvent(BattleActionContext& context, const CharmPtr& charm,
                                                        int processStep, TaskFactory task);
    static void RegisterEnemyDeadTriggerEvent(BattleActionContext& context, Action action);
    static void RegisterUsingCardStepTriggerEvent(BattleActionContext& context, const CharmPtr& charm,
                                                  int processStep, TaskFactory task);
    static void RegisterUsingCategoryStepTriggerEvent(BattleActionContext& context, CardCategory category,
                                                      int processStep, Action action);
    static void RegisterTurnUsingCategoryStepTriggerEvent(BattleActionContext& context, const CharmPtr& charm,
                                                          CardCategory category, int processStep, TaskFactory task);
    static void TryRegisterProcessTurnUpdateCountEvent(BattleActionContext& context, UnitStream stream,
                                                       const CharmPtr& charm, bool isMainAbility, int processTurn);

    // The battle's run only: the services would read the save store's run when given none.
    CharmAbilityPairs AllPairs(const BattleActionContext& context) const {
        const auto run = context.RunMap();
        return run ? CharmAbilityProcessData().FindPossessionEquippedCharmAbilities(run.get()) : CharmAbilityPairs{};
    }
};

// The generic base: T is the class itself, or the typed base for the classes below one.
template <class T>
class CharmAbilityActionBaseOf : public CharmAbilityActionCommon {
public:
    using CharmAbilityActionCommon::CharmAbilityActionCommon;
    std::type_index CharmAbilityActionType() const override { return std::type_index(typeid(T)); }
};

}  // namespace CharmAbility
}  // namespace Zelt::App::Battle
