/*
 * Turns ability requests into entries in calls, each stamped with the frame count at which it was
 * logged, and runs no ability effect. The request made with a record can also hold its caller for
 * a set time, so that flows waiting on an ability can be timed.
 */
#include "battle/flow/stubs/CardAbilityAffectAction.h"

#include "engine/runtime/Time.h"

namespace Zelt::App::Battle {

Engine::Task<> CardAbilityAffectAction::ExecuteCardAbilityTask(Condition condition, MstCardAbilityPtr mstCardAbility,
                                                               BattleCardData*, int,
                                                               std::shared_ptr<CardAbilityReactionData>) {
    calls.push_back({condition, mstCardAbility ? mstCardAbility->ID().Str() : std::string{}, Engine::Time::FrameCount()});
    // The entry is already logged by now, so it carries the start frame; an abilitySeconds of zero
    // or less finishes without any wait.
    if (abilitySeconds > 0.0f) co_await Engine::Delay(abilitySeconds);
}

Engine::Task<> CardAbilityAffectAction::ExecuteCardAbilityTask(Condition condition, Engine::CancellationToken) {
    calls.push_back({"trigger", std::string(Engine::EnumName(condition)), Engine::Time::FrameCount()});
    co_return;
}

Engine::Task<> CardAbilityAffectAction::ExecuteEnemyDamageSelfCardAbilityTask(
    MstCardAbilityPtr mstCardAbility, BattleCardData*, TokenOperator::Enemy*, std::shared_ptr<CardAbilityReactionData>) {
    calls.push_back({Condition::EnemyDamageSelf, mstCardAbility ? mstCardAbility->ID().Str() : std::string{},
                     Engine::Time::FrameCount()});
    co_return;
}

}  // namespace Zelt::App::Battle
