#pragma once
// Characters who may appear in the home scene beside the default character.

#include <memory>
#include <string_view>
#include <vector>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_HomeTimelineConfig(F) \
    F(MstString, ID)                          \
    F(MstString, CharacterID)                 \
    F(MstString, NotEnterMapID1)              \
    F(MstString, NotEnterMapID2)

class HomeTimelineConfig {
    ZELT_MST_RECORD(HomeTimelineConfig, ZELT_MST_FIELDS_HomeTimelineConfig)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class HomeTimelineConfigTable final : public MasterTable<HomeTimelineConfigTable, Class::HomeTimelineConfig> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The rows in ID order, without those that stay away from currentMapID (none when it is empty).
    std::vector<Ptr> Candidates(std::string_view currentMapID) const;
    // One draw from 0 to the candidate count inclusive: a candidate, or null for the companion.
    Ptr DrawLots(std::string_view currentMapID) const;
};

}  // namespace Zelt::App::Mst::Tables
