/*
 * Picks the default character once, remembers its ID, and uses it as the fallback for lookups that
 * fail.
 */
#include "master/records/Character.h"

#include <algorithm>
#include <vector>

namespace Zelt::App::Mst::Tables {

MstString CharacterTable::DefaultID() const {
    if (!m_defaultID.IsEmpty()) return m_defaultID;
    // Sorts a copy, leaving the table's own order untouched. The stable sort keeps that order
    // between rows of equal Order, which settles ties.
    std::vector<Ptr> byOrder = Records();
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const Ptr& a, const Ptr& b) { return a->Order() < b->Order(); });
    auto found = std::find_if(byOrder.begin(), byOrder.end(), [](const Ptr& c) {
        return c->UnlockType() == Class::Character::CharacterUnlockType::Default;
    });
    m_defaultID = found == byOrder.end() ? MstString() : (*found)->ID();
    return m_defaultID;
}

CharacterTable::Ptr CharacterTable::GetData(const MstString& id) const {
    const Ptr& character = FindByID(id);
    if (character) return character;
    return FindByID(DefaultID());
}

}  // namespace Zelt::App::Mst::Tables
