#pragma once
// Combination groups of special cards: when every member's familiar is on the field the group forms
// a unit and its ability runs.

#include <string>
#include <unordered_map>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_SpecialCardGroup(F)         \
    F(MstString, ID)                                \
    F(MstString, CombinationTargetIDs)              \
    F(MstString, AbilityID)                         \
    F(MstString, CombinationAbilityTextGlossaryID)  \
    F(MstString, VoiceGroupID)                      \
    F(MstString, CommentaryLabelID)

class SpecialCardGroup {
    ZELT_MST_RECORD(SpecialCardGroup, ZELT_MST_FIELDS_SpecialCardGroup)
public:
    const std::vector<std::string>& GetCombinationTargetIDs() const {
        return m_combinationTargetIDs.Get(CombinationTargetIDs());
    }
    MstString CombinationAbilityText() const {
        return Detail::GlossaryText(CombinationAbilityTextGlossaryID());
    }
    MstString CommentaryLabel() const { return Detail::GlossaryName(CommentaryLabelID()); }
    // The members' icon addresses in member order, looked up on each call; a member that names no
    // special card gives an absent address.
    std::vector<MstString> CombinationIconAddress() const;
    std::shared_ptr<const CardAbility> GetCombinationAbility() const;

private:
    Detail::CachedList m_combinationTargetIDs;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class SpecialCardGroupTable final : public MasterTable<SpecialCardGroupTable, Class::SpecialCardGroup> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The groups that list the card among their members, in ascending group ID. The first call for
    // a card scans the table; later calls look the remembered groups up again. An absent card ID
    // throws ArgumentError.
    std::vector<Ptr> FindBySpecialCardID(const MstString& cardID) const;

private:
    mutable std::unordered_map<std::string, std::vector<MstString>> m_groupIDsByCard;
};

}  // namespace Zelt::App::Mst::Tables
