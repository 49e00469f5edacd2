/*
 * Combines a base power with the owner's two status values into one observable number, which is
 * refreshed on construction and by Add, while a change in the owner's status needs a call to
 * Recalculate.
 */
#include "battle/tokens/AttackPower.h"

#include "battle/tokens/IToken.h"
#include "battle/tokens/StatusAffects.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle {

AttackPower::AttackPower(IToken* token, int basePower) : m_token(token), m_basePower(basePower) { Recalculate(); }

void AttackPower::Add(int value) {
    m_basePower += value;
    Recalculate();
}

void AttackPower::Recalculate() {
    float magnification = 1.0f;
    float addition = 0.0f;
    if (m_token) {
        magnification = m_token->StatusAffect().PowerMagRP().Value();
        addition = m_token->StatusAffect().PowerAddRP().Value();
    }
    const float product = magnification * static_cast<float>(m_basePower);
    const float value = product + addition;
    // Ties go to the even number: base 5 at 1.5 gives 7.5 and becomes 8, but base 3 at 1.5 gives
    // 4.5 and becomes 4.
    const int rounded = static_cast<int>(Engine::RoundHalfToEven(value));
    m_powerValueRP.SetValue(rounded < 0 ? 0 : rounded);
}

}  // namespace Zelt::App::Battle
