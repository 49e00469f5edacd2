#pragma once
// Stand-in until the discard-all ability lands: only the hand size of the latest discard-all, which
// the attack-power ability reads from the registry.

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"

namespace Zelt::App::Battle::CardAbility {

class UsingDiscardAllCardAbility final : public IAction<BattleActionContext> {
public:
    // The hand's size at the latest discard-all of the battle.
    int LatestDiscardCount = 0;
};

}  // namespace Zelt::App::Battle::CardAbility
