/*
 * Logs ability requests in call order and carries none of them out. Each call appends a Request
 * and then runs an optional hook, which lets a test step in at the point where the flow asked for
 * the ability.
 */
#pragma once
// Stand-in for the ability execution until the real action lands: records every request it gets.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/task/Task.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class CardAbilityAffectAction final : public IAction<BattleActionContext> {
public:
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;
    using CardAbilityRecordPtr = std::shared_ptr<const Mst::Class::CardAbility>;

    struct Request {
        Condition condition;
        // Empty when the request came without an ability record.
        std::string abilityID;
        // Shared with the requester, so later changes to the reaction data show up in the logged
        // request too.
        std::shared_ptr<CardAbilityReactionData> reactionData;
    };

    Engine::Task<> ExecuteCardAbilityTask(Condition condition, CardAbilityRecordPtr mstCardAbility,
                                          BattleCardPtr /*battleCardData*/, int /*executeCount*/,
                                          std::shared_ptr<CardAbilityReactionData> reactionData) {
        Requests.push_back({condition, mstCardAbility ? mstCardAbility->ID().Str() : std::string(),
                            std::move(reactionData)});
        // Runs after the push, so the hook finds the current request at the back of Requests.
        if (OnExecute) OnExecute();
        co_return;
    }

    // Seen by tests.
    std::vector<Request> Requests;
    std::function<void()> OnExecute;
};

}  // namespace Zelt::App::Battle
