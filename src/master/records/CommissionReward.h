#pragma once
// Reward rows of the commission reward groups.

#include <cstdint>
#include <string>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_CommissionReward_RewardType (None, 0)(ReputationPoint)(Card)(Charm)(Costume)

class CommissionReward {
public:
    ZELT_MST_NESTED_ENUM(RewardType, ZELT_MST_ENUM_CommissionReward_RewardType);

#define ZELT_MST_FIELDS_CommissionReward(F) \
    F(MstString, ID)                        \
    F(std::int32_t, Order)                  \
    F(MstString, RewardID)                  \
    F(RewardType, Type)                     \
    F(MstString, Value)

    ZELT_MST_RECORD(CommissionReward, ZELT_MST_FIELDS_CommissionReward)

    // The reward line: the glossary format named after the type, filled with the reward's name or
    // points. Built anew on each read.
    std::string Text() const { return GetText(); }

private:
    std::string GetText() const;
};

ZELT_ENUM_NAMES(CommissionReward::RewardType, ZELT_MST_ENUM_CommissionReward_RewardType);
ZELT_MST_ENUM_TYPE_NAME(CommissionReward::RewardType, "CommissionReward.RewardType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CommissionRewardTable final : public MasterTable<CommissionRewardTable, Class::CommissionReward> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, RewardID)
};

}  // namespace Zelt::App::Mst::Tables
