#pragma once
// Stand-in for the card-ability execution: records each call and waits as long as told.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Enemy;
}

class CardAbilityAffectAction : public IAction<BattleActionContext> {
public:
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;
    using MstCardAbilityPtr = std::shared_ptr<const Mst::Class::CardAbility>;
    struct Call {
        Condition condition;
        std::string abilityID;
        int startedAtFrame;
    };
    std::vector<Call> calls;
    float abilitySeconds = 0.0f;  // how long each ability call takes

    Engine::Task<> ExecuteCardAbilityTask(Condition condition, MstCardAbilityPtr mstCardAbility,
                                          BattleCardData* battleCardData, int executeCount,
                                          std::shared_ptr<CardAbilityReactionData> reactionData);
    // Every ability filed under the trigger, without a card.
    Engine::Task<> ExecuteCardAbilityTask(Condition condition, Engine::CancellationToken ct);
    Engine::Task<> ExecuteEnemyDamageSelfCardAbilityTask(MstCardAbilityPtr mstCardAbility,
                                                         BattleCardData* battleCardData,
                                                         TokenOperator::Enemy* damagedEnemy,
                                                         std::shared_ptr<CardAbilityReactionData> reactionData);
};

}  // namespace Zelt::App::Battle
