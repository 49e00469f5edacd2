/*
 * Runs card abilities for a trigger, either the one that serves a given record or all those filed
 * under the trigger, and sets up the charm abilities a run needs. Each card path finds its object,
 * lets the context's registry substitute its own, announces the run on m_onAffectCardAbility and
 * then calls the ability. No match is a normal outcome and gives a completed task. Several entry
 * points are plain functions that return the ability's own task, so they turn exceptions into
 * failed tasks themselves.
 */
#include "battle/flow/CardAbilityAffectAction.h"

#include "battle/flow/CharmAbilityActionBase.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include <algorithm>
#include <typeinfo>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "save/records/CharmData.h"
#include "save/records/MapParameter.h"

namespace Zelt::App::Battle {

// Null both when nothing is registered under the type and when the registered action is not a card
// ability.
CardAbilityActionBase* CardAbilityAffectAction::Registered(std::type_index type) const {
    return dynamic_cast<CardAbilityActionBase*>(m_context.GetAction(type));
}

// Lets a different object registered under the same id take the place of the one found. If that
// entry is missing or is not a card ability, found itself is used, so the result is always usable.
CardAbilityActionBase& CardAbilityAffectAction::RegisteredOr(CardAbilityActionBase& found) const {
    // Almost always the registry holds found itself, which needs no cast.
    IAction<BattleActionContext>* registered = m_context.GetActionById(found.CardAbilityActionTypeId());
    if (!registered || registered == &found) return found;
    auto* action = dynamic_cast<CardAbilityActionBase*>(registered);
    return action ? *action : found;
}

// Announces the use once, however often it repeats. A count below 2, including 0 or a negative
// one, gives a single run that is told 1. A count of 3 goes to RepeatTask, which runs the ability
// three times and tells it 3 each time.
Engine::Task<> CardAbilityAffectAction::RunTask(CardAbilityActionBase& found, CardAbilityRecordPtr mstCardAbility,
                                                BattleCardPtr battleCardData, int executeCount,
                                                std::shared_ptr<CardAbilityReactionData> reactionData) {
    // One run is the ability's own task; only repeats need a frame here.
    try {
        ZELT_LOG_INFO("<color=yellow>カードアビリティ実行[単体]:" + found.ActionTypeName() + "</color>");
        // Passed as a copy, and before the moves below, which leave mstCardAbility empty.
        m_onAffectCardAbility.OnNext(mstCardAbility);
        // The registry holds the same object; an unregistered one still runs.
        CardAbilityActionBase* action = &RegisteredOr(found);
        if (executeCount < 2) {
            return action->ExecuteAbilityActionTask(m_context, m_context.DestroyCancelToken, std::move(battleCardData),
                                                    std::move(mstCardAbility), 1, std::move(reactionData));
        }
        return RepeatTask(*action, std::move(mstCardAbility), std::move(battleCardData), executeCount,
                          std::move(reactionData));
    } catch (...) {
        // This is no coroutine, so a throw from a listener or from the ability's call would
        // otherwise reach the caller at once instead of when it awaits the task.
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// The shared pointers are held by value in the frame, so they stay valid across each suspension;
// action is a reference and must outlive the task.
Engine::Task<> CardAbilityAffectAction::RepeatTask(CardAbilityActionBase& action, CardAbilityRecordPtr mstCardAbility,
                                                   BattleCardPtr battleCardData, int executeCount,
                                                   std::shared_ptr<CardAbilityReactionData> reactionData) {
    for (int i = 0; i < executeCount; ++i) {
        // The arguments are copied, not moved, because the next pass needs them again. Each run is
        // awaited before the next starts, and a failure ends the remaining repeats.
        auto run = action.ExecuteAbilityActionTask(m_context, m_context.DestroyCancelToken, battleCardData,
                                                   mstCardAbility, executeCount, reactionData);
        co_await run;
    }
}

Engine::Task<> CardAbilityAffectAction::ExecuteCardAbilityTask(Condition condition,
                                                               CardAbilityRecordPtr mstCardAbility,
                                                               BattleCardPtr battleCardData, int executeCount,
                                                               std::shared_ptr<CardAbilityReactionData> reactionData) {
    // A record for another trigger is passed over quietly, so callers may offer each record of a
    // card without sorting them first.
    if (!mstCardAbility || mstCardAbility->Condition() != condition) return Engine::Task<>::Completed();
    try {
        CardAbilityActionBase* found = nullptr;
        if (!m_cardAbilityContainer.TryFindCardAbility(condition, mstCardAbility->AbilityType(), found)) {
            return Engine::Task<>::Completed();
        }
        return RunTask(*found, std::move(mstCardAbility), std::move(battleCardData), executeCount,
                       std::move(reactionData));
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Runs every object filed under the trigger, in list order and without a record or card. Objects
// that finish at once are handled in this loop. If the third of five suspends, i is 2, and
// RunObjectsTask receives the running task and 3 as the next index, so no object is run twice or
// left out.
Engine::Task<> CardAbilityAffectAction::ExecuteCardAbilityTask(Condition condition, Engine::CancellationToken ct) {
    // The objects run here one after the other; a frame only from the first that does not end at once.
    try {
        const CardAbilityContainer::AbilityList* list = nullptr;
        if (!m_cardAbilityContainer.TryFindCardAbilitys(condition, list)) return Engine::Task<>::Completed();
        // A copy: an object may be filed while the list runs.
        CardAbilityContainer::AbilityList objects = *list;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Engine::Task<> run = RunObjectTask(objects[i], ct);
            // The list copy moves into the coroutine's frame, since this function's locals end
            // with the return while the walk goes on.
            if (!run.IsDone()) return RunObjectsTask(std::move(objects), i + 1, std::move(run), std::move(ct));
            run.Result();  // a failure or cancellation ends the walk here
        }
        return Engine::Task<>::Completed();
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Starts one object of a whole-trigger run with the caller's token, not the context's
// DestroyCancelToken. It may throw directly: the loop in ExecuteCardAbilityTask catches that, and
// in RunObjectsTask the coroutine stores it in its task.
Engine::Task<> CardAbilityAffectAction::RunObjectTask(CardAbilityActionBase* object, const Engine::CancellationToken& ct) {
    if (!object) return Engine::Task<>::Completed();
    ZELT_LOG_INFO("<color=yellow>カードアビリティ実行[複数]:" + object->ActionTypeName() + "</color>");
    // A null record marks a whole-trigger run, so listeners must be ready for one.
    m_onAffectCardAbility.OnNext(nullptr);
    CardAbilityActionBase* action = &RegisteredOr(*object);
    return action->ExecuteAbilityActionTask(m_context, ct, nullptr, nullptr, 1, nullptr);
}

Engine::Task<> CardAbilityAffectAction::RunObjectsTask(CardAbilityContainer::AbilityList objects, std::size_t next,
                                                       Engine::Task<> running, Engine::CancellationToken ct) {
    // The object already under way must finish before the next one starts, which keeps the order
    // the same as in the loop that did not suspend.
    co_await running;
    for (std::size_t i = next; i < objects.size(); ++i) {
        auto run = RunObjectTask(objects[i], ct);
        co_await run;
    }
}

// Serves the abilities that need to know which enemy was damaged. The execute signature has no
// place for that enemy, so it is set on the ability object just before the run.
Engine::Task<> CardAbilityAffectAction::ExecuteEnemyDamageSelfCardAbilityTask(
    CardAbilityRecordPtr mstCardAbility, BattleCardPtr battleCardData, TokenOperator::Token* damagedEnemy,
    std::shared_ptr<CardAbilityReactionData> reactionData) {
    using C = Mst::Class::CardAbility::CardAbilityCondition;
    if (!mstCardAbility || mstCardAbility->Condition() != C::EnemyDamageSelf) co_return;
    CardAbilityActionBase* found = nullptr;
    if (!m_cardAbilityContainer.TryFindCardAbility(C::EnemyDamageSelf, mstCardAbility->AbilityType(), found)) {
        co_return;
    }
    auto* condition = m_context.GetAction<BattleConditionAction>();
    const std::string id(mstCardAbility->ID().View());
    // Once the battle has left GameLooped the ability is skipped, before any listener hears of it.
    // Without a BattleConditionAction the status is unknown and the ability runs.
    if (condition && condition->CurrentBattleResultStatus() != BattleResultStatus::GameLooped) {
        ZELT_LOG_INFO("<color=yellow>カードアビリティスキップ[単体]:" + id + "</color>");
        co_return;
    }
    ZELT_LOG_INFO("<color=yellow>カードアビリティ実行:" + id + "</color>");
    m_onAffectCardAbility.OnNext(mstCardAbility);
    CardAbilityActionBase* action = &RegisteredOr(*found);
    // Checked on the object that will really run, which may be the registry's and not the one
    // found in the container.
    auto* enemyDamageSelf = dynamic_cast<IEnemyDamageSelfCardAbility*>(action);
    // An ability filed under this trigger must implement the interface. Since this is a coroutine,
    // the exception surfaces when the task is awaited.
    if (!enemyDamageSelf) throw std::bad_cast();
    // Has to come before the execute call, which may read the enemy straight away.
    enemyDamageSelf->SetDamagedEnemy(damagedEnemy);
    auto run = action->ExecuteAbilityActionTask(m_context, m_context.DestroyCancelToken, std::move(battleCardData),
                                                std::move(mstCardAbility), 1, std::move(reactionData));
    co_await run;
}

// Looks the ability up by its concrete class in the registry and bypasses the container. Only the
// ability type is compared with the record; its trigger condition is not, so a caller can run a
// record outside its own trigger.
Engine::Task<> CardAbilityAffectAction::ExecuteTypedTask(std::type_index type, CardAbilityRecordPtr mstCardAbility,
                                                         BattleCardPtr battleCardData, int executeCount,
                                                         std::shared_ptr<CardAbilityReactionData> reactionData) {
    try {
        CardAbilityActionBase* action = Registered(type);
        if (!action || !mstCardAbility || action->AbilityType() != mstCardAbility->AbilityType()) {
            return Engine::Task<>::Completed();
        }
        return RunTask(*action, std::move(mstCardAbility), std::move(battleCardData), executeCount,
                       std::move(reactionData));
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

void CharmAbilityAffectAction::Setup() {
    // An ability that no equipped charm has would only subscribe to find no charm at each trigger: a
    // battle gains and equips no charm (it can only unequip one), so it is left unset.
    // A run with no charm equipped leaves every ability unset without asking each one.
    const auto run = m_context.RunMap();
    if (!run) return;
    const auto& owned = run->CharmList();
    if (std::none_of(owned.begin(), owned.end(), [](const auto& charm) { return charm && charm->Equipped(); })) return;
    // The equipped kinds gathered once, rather than each ability searching every charm for its own.
    std::vector<CharmCommon::AbilityKind> kinds;
    // When the kinds could not be gathered, each ability below is asked for itself through
    // AnyEquippedPair.
    const bool gathered = CharmCommon::CharmAbilityProcessData::EquippedAbilityKinds(*run, kinds);
    for (auto* charm : m_container.Container()) {
        if (!charm) continue;
        // Type and timing must both match. An equipped charm with the same ability type but
        // another timing does not cause this ability to be set up.
        const bool equipped = gathered ? std::find(kinds.begin(), kinds.end(),
                                                   CharmCommon::AbilityKind{charm->CharmAbilityType(), charm->Timing()}) != kinds.end()
                                       : charm->AnyEquippedPair(m_context);
        if (equipped) charm->Setup(m_context);
    }
}

}  // namespace Zelt::App::Battle
