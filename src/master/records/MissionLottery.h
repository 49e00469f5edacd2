#pragma once
// Candidate missions of each area position of a map, with their weights.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_MissionLottery(F) \
    F(MstString, MapID)                   \
    F(std::int32_t, Order)                \
    F(MstString, MissionID)               \
    F(std::int32_t, Weight)

class MissionLottery {
    ZELT_MST_RECORD(MissionLottery, ZELT_MST_FIELDS_MissionLottery)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MissionLotteryTable final : public MasterTable<MissionLotteryTable, Class::MissionLottery> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(NonUnique, MapID)
    ZELT_MST_SECONDARY_KEY(NonUnique, MapID, Order)
};

}  // namespace Zelt::App::Mst::Tables
