#pragma once
// Stand-in until the player-turn focus actions land: the enemy under the enemy focus.

#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleActionContext;
namespace TokenOperator {
class Token;
}

class PlayerFocusFieldEnemyAction final : public IAction<BattleActionContext> {
public:
    // The focused enemy when it lives.
    bool TryGetFocusData(TokenOperator::Token*& data) const;
    // The real action moves the focus by input; the stand-in is told.
    void SetFocus(TokenOperator::Token* enemy) { m_focus = enemy; }

private:
    TokenOperator::Token* m_focus = nullptr;
};

}  // namespace Zelt::App::Battle
