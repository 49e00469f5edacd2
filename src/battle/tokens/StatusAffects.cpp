/*
 * Keeps the stored types as a list without duplicates and publishes a removal only when the type
 * was there.
 */
#include "battle/tokens/StatusAffects.h"

#include <algorithm>

namespace Zelt::App::Battle {

bool BasicStatusAffect::HasAffect(StatusAffects::BuffType type) const {
    return std::find(m_stored.begin(), m_stored.end(), type) != m_stored.end();
}

bool BasicStatusAffect::TryExecuteAffect(StatusAffects::BuffType type, StatusAffects::IAffectableValue& value) {
    if (!HasAffect(type)) return false;
    OnExecute(type, value);
    return true;
}

void BasicStatusAffect::Store(StatusAffects::BuffType type) {
    // The lock stops additions only; Remove does not check it.
    if (m_isLock || HasAffect(type)) return;
    m_stored.push_back(type);
}

void BasicStatusAffect::Remove(StatusAffects::BuffType type) {
    auto it = std::find(m_stored.begin(), m_stored.end(), type);
    if (it == m_stored.end()) return;
    m_stored.erase(it);
    // Sent after the erase, so a subscriber calling HasAffect already gets false.
    m_onRemove.OnNext(type);
}

}  // namespace Zelt::App::Battle
