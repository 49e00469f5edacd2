#pragma once
// Stand-in until the battle input lands: the hand choice that abilities request. The caller (a test
// or a scripted player) sets the chosen card; a run records what it was asked for and answers.

#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/flow/stubs/InputResultStatus.h"
#include "engine/task/Task.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class PlayerThinkingHandSelectAction final : public IAction<BattleActionContext> {
public:
    Engine::Task<InputResultStatus> ExecuteAsync(Mst::Class::CardAbility::CardAbilityType cardAbilityType) {
        m_requests.push_back(cardAbilityType);
        co_return InputResultStatus::Completed;
    }

    const BattleCardPtr& LastSelectCard() const { return m_lastSelectCard; }
    void SetLastSelectCard(BattleCardPtr card) { m_lastSelectCard = std::move(card); }
    const std::vector<Mst::Class::CardAbility::CardAbilityType>& Requests() const { return m_requests; }

private:
    BattleCardPtr m_lastSelectCard;
    std::vector<Mst::Class::CardAbility::CardAbilityType> m_requests;
};

}  // namespace Zelt::App::Battle
