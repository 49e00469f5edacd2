#pragma once
// Stand-in for the enemy thinking: answers as told and records each registration.

#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "master/records/EnemyActionPattern.h"

namespace Zelt::App::Battle {

class EnemyThinkingAction : public IAction<BattleActionContext> {
public:
    using FormulaVariableType = Mst::Class::EnemyActionPattern::FormulaVariableType;
    struct Registration {
        TokenOperator::Enemy* enemy;
        bool isImmediate;
    };
    bool hasFormulaVariable = false;
    bool registers = true;
    std::vector<Registration> registrations;

    bool HasFormulaVariable(TokenOperator::Enemy& /*enemy*/, FormulaVariableType /*variableType*/) const {
        return hasFormulaVariable;
    }
    bool RegisterEnemyAction(TokenOperator::Enemy& enemy, bool isImmediate) {
        registrations.push_back({&enemy, isImmediate});
        return registers;
    }
};

}  // namespace Zelt::App::Battle
