#include "battle/flow/stubs/PlayerFocusFieldEnemyAction.h"

#include "battle/tokens/Token.h"

namespace Zelt::App::Battle {

bool PlayerFocusFieldEnemyAction::TryGetFocusData(TokenOperator::Token*& data) const {
    data = m_focus && !m_focus->IsDead() ? m_focus : nullptr;
    return data != nullptr;
}

}  // namespace Zelt::App::Battle
