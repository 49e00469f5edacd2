#pragma once
// Ways of staging a battle moment, grouped; one row of a group is chosen each time.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Reaction(F) \
    F(MstString, ID)                \
    F(MstString, GroupID)           \
    F(MstString, CameraTimeline)    \
    F(MstString, PlayerTimeline)    \
    F(MstString, EnemyTimeline)     \
    F(bool, FadeOutTrigger)         \
    F(std::int32_t, Priority)       \
    F(std::int32_t, Weight)

class Reaction {
    ZELT_MST_RECORD(Reaction, ZELT_MST_FIELDS_Reaction)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class ReactionTable final : public MasterTable<ReactionTable, Class::Reaction> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)

    // One row of the group: a weighted draw among the rows of the highest priority; a group of one
    // row gives it without a draw; null for a group without rows.
    Ptr SelectReaction(const MstString& groupID) const;
};

}  // namespace Zelt::App::Mst::Tables
