#pragma once
// Stand-in for the turn sequence: only what the combatants call on it.

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class GameSequenceAction : public IAction<BattleActionContext> {
public:
    int removeCalls = 0;
    int clearCalls = 0;
    // In slots 1 to 60, the first order of the combatant.
    void RemoveActionOrders(IToken& /*target*/) { ++removeCalls; }
    // Every slot's orders; the finishing order stays.
    void ClearActionOrders() { ++clearCalls; }
};

}  // namespace Zelt::App::Battle
