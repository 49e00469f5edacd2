#pragma once
// Stand-in for the enemies' thinking until the real action lands: registers nothing unless a test
// says what to do.

#include <functional>

#include "battle/flow/IAction.h"
#include "battle/tokens/Enemy.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class EnemyThinkingAction final : public IAction<BattleActionContext> {
public:
    explicit EnemyThinkingAction(BattleActionContext& /*context*/) {}

    bool RegisterEnemyAction(const TokenOperator::EnemyPtr& enemy, bool isImmediate) {
        return OnRegisterEnemyAction && enemy ? OnRegisterEnemyAction(*enemy, isImmediate) : false;
    }

    // Set by tests: what a registration does.
    std::function<bool(TokenOperator::Enemy&, bool)> OnRegisterEnemyAction;
};

}  // namespace Zelt::App::Battle
