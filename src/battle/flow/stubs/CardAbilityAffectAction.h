#pragma once
// Stand-in until the ability execution lands: runs nothing.

#include <memory>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/task/Task.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class CardAbilityAffectAction final : public IAction<BattleActionContext> {
public:
    CardAbilityAffectAction(BattleActionContext& context, CardAbilityContainer& container)
        : m_context(&context), m_cardAbilityContainer(&container) {}

    Engine::Task<> ExecuteCardAbilityTask(Mst::Class::CardAbility::CardAbilityCondition /*condition*/,
                                          std::shared_ptr<const Mst::Class::CardAbility> /*mstCardAbility*/,
                                          BattleCardPtr /*battleCardData*/, int /*executeCount*/,
                                          std::shared_ptr<CardAbilityReactionData> /*reactionData*/) {
        co_return;
    }

private:
    BattleActionContext* m_context;
    CardAbilityContainer* m_cardAbilityContainer;
};

}  // namespace Zelt::App::Battle
