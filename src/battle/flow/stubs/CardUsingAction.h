#pragma once
// Stand-in for the card-use action: only the latest used card the enemy action choice reads.

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class CardUsingAction final : public IAction<BattleActionContext> {
public:
    const BattleCardPtr& LatestUsedCard() const { return m_latestUsedCard; }
    void SetLatestUsedCard(BattleCardPtr card) { m_latestUsedCard = std::move(card); }

private:
    BattleCardPtr m_latestUsedCard;
};

}  // namespace Zelt::App::Battle
