/*
 * Resolves a combination group's members and ability through other tables, and finds the groups a
 * card belongs to, remembering their IDs for each card.
 */
#include "master/records/SpecialCardGroup.h"

#include <algorithm>

#include "engine/runtime/Errors.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

std::vector<MstString> SpecialCardGroup::CombinationIconAddress() const {
    std::vector<MstString> addresses;
    auto cards = MstMemoryManager::SpecialCard();
    for (const std::string& id : GetCombinationTargetIDs()) {
        const auto& card = cards->FindByID(MstString::Borrow(id));
        // An absent entry is added for an unknown member, so that positions still match the member
        // list.
        addresses.push_back(card ? card->IconAddress() : MstString());
    }
    return addresses;
}

std::shared_ptr<const CardAbility> SpecialCardGroup::GetCombinationAbility() const {
    return MstMemoryManager::CardAbility()->FindByID(AbilityID());
}

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

std::vector<SpecialCardGroupTable::Ptr> SpecialCardGroupTable::FindBySpecialCardID(
    const MstString& cardID) const {
    if (!cardID.HasValue()) throw Engine::ArgumentError("cardID must not be null.");
    std::vector<Ptr> groups;
    auto cached = m_groupIDsByCard.find(cardID.Str());
    // A remembered empty list counts as a hit too: a card in no group is scanned for once.
    if (cached != m_groupIDsByCard.end()) {
        for (const MstString& id : cached->second) groups.push_back(FindByID(id));
        return groups;
    }
    std::vector<MstString> ids;
    // Records are visited in table order, which gives both the result and the remembered IDs their
    // order.
    for (const Ptr& group : Records()) {
        const auto& members = group->GetCombinationTargetIDs();
        if (std::find(members.begin(), members.end(), cardID.View()) == members.end()) continue;
        groups.push_back(group);
        ids.push_back(group->ID());
    }
    m_groupIDsByCard[cardID.Str()] = std::move(ids);
    return groups;
}

}  // namespace Zelt::App::Mst::Tables
