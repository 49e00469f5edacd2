#include "battle/flow/stubs/CardAbilityAffectAction.h"

#include "engine/runtime/Time.h"

namespace Zelt::App::Battle {

Engine::Task<> CardAbilityAffectAction::ExecuteCardAbilityTask(Condition condition, MstCardAbilityPtr mstCardAbility,
                                                               BattleCardData*, int,
                                                               std::shared_ptr<CardAbilityReactionData>) {
    if (!mstCardAbility || mstCardAbility->Condition() != condition) co_return;
    calls.push_back({"card", mstCardAbility->ID().Str(), Engine::Time::FrameCount()});
    if (abilitySeconds > 0.0f) co_await Engine::Delay(abilitySeconds);
}

Engine::Task<> CardAbilityAffectAction::ExecuteCardAbilityTask(Condition condition, Engine::CancellationToken) {
    calls.push_back({"trigger", std::string(Engine::EnumName(condition)), Engine::Time::FrameCount()});
    co_return;
}

Engine::Task<> CardAbilityAffectAction::ExecuteEnemyDamageSelfCardAbilityTask(
    MstCardAbilityPtr mstCardAbility, BattleCardData*, TokenOperator::Enemy*, std::shared_ptr<CardAbilityReactionData>) {
    if (!mstCardAbility || mstCardAbility->Condition() != Condition::EnemyDamageSelf) co_return;
    calls.push_back({"damageSelf", mstCardAbility->ID().Str(), Engine::Time::FrameCount()});
    co_return;
}

}  // namespace Zelt::App::Battle
