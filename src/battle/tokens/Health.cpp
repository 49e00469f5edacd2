/*
 * Applies hits, heals and forced values to one combatant's hit points and publishes them beside a
 * separate alive flag. A hit or a forced value refreshes that flag and bumps the battle state
 * stamp, while a heal touches neither.
 */
#include "battle/tokens/Health.h"

#include <algorithm>

#include "battle/tokens/BattleStateStamp.h"
#include "battle/tokens/Token.h"
#include "engine/task/FramePool.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle {

Health::Health(int max, int currentValue)
    : m_currentValueRP(currentValue), m_isAliveRP(currentValue > 0), m_max(max) {}

float Health::Rate() const {
    if (m_max == 0) return 0.0f;
    float rate = static_cast<float>(CurrentValue()) / static_cast<float>(m_max);
    return std::clamp(rate, 0.0f, 1.0f);
}

int Health::Percent() const {
    float percent = Rate() * 100.0f;
    // 1 of 300 hit points gives 0, so 0 does not mean dead.
    return static_cast<int>(percent);
}

void Health::TakeDamage(const std::shared_ptr<DamageResult>& damageResult, TokenOperator::Token& damagedToken) {
    if (IsInvisible() || !damageResult) return;
    const int current = CurrentValue();
    m_currentValueRP.SetValue(current - std::min(damageResult->Value(), current));
    damagedToken.StatusAffect().TryExecuteAffect(StatusAffects::BuffType::Guts, *this);
    if (CurrentValue() < 1) ApplyRevivalAbility(damagedToken);
    BattleStateStamp::Bump();
    // Set only after guts and revival had their chance, so watchers of the flag see no death that
    // was averted.
    m_isAliveRP.SetValue(CurrentValue() > 0);
    m_onTakeDamage.OnNext(damageResult);
    if (!IsAlive()) m_lastDamage = damageResult;
}

void Health::TakeHeal(int value) {
    // A negative heal must not take hit points away from a living combatant.
    if (value <= 0) return;
    const int current = CurrentValue();
    // At 45 of 50, a heal of 20 adds 5.
    const int rise = std::min(value, m_max - current);
    if (rise <= 0) return;
    m_currentValueRP.SetValue(current + rise);
}

void Health::ForceSetHealth(int value, TokenOperator::Token* attackedToken) {
    // std::clamp needs ordered bounds, so a negative maximum counts as 0.
    m_currentValueRP.SetValue(std::clamp(value, 0, std::max(m_max, 0)));
    BattleStateStamp::Bump();
    m_isAliveRP.SetValue(value > 0);
    if (!IsAlive()) m_lastDamage = Engine::MakePooled<DamageResult>(0, attackedToken);
}

}  // namespace Zelt::App::Battle
