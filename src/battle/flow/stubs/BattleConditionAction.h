#pragma once
// Stand-in for the win and loss question: only what the combatants ask.

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleConditionAction : public IAction<BattleActionContext> {
public:
    // Decided when set, or when no enemy is alive while one was killed.
    bool forcedEnd = false;
    explicit BattleConditionAction(BattleActionContext& context) : m_context(&context) {}
    bool IsBattleEnd() const {
        return forcedEnd || (m_context->FieldEnemies().AliveEnemyCount() == 0 && m_context->FieldEnemies().AnyKillEnemy);
    }

private:
    BattleActionContext* m_context;
};

}  // namespace Zelt::App::Battle
