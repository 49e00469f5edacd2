#pragma once
// Rows of the reward lottery: a reward group is the rows of one RewardID.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Random.h"
#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Glossary.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_Reward_RewardType \
    (Invalid,                           \
     -1)(Reward)(Card)(CardSelect)(Money)(Charm)(Costume)(SpecialCard)(SpecialCardSelect)(CharmSelect)

class Reward {
public:
    ZELT_MST_NESTED_ENUM(RewardType, ZELT_MST_ENUM_Reward_RewardType);

#define ZELT_MST_FIELDS_Reward(F) \
    F(MstString, ID)              \
    F(MstString, RewardID)        \
    F(std::int32_t, Weight)       \
    F(RewardType, Type)           \
    F(MstString, MasterID)        \
    F(std::int32_t, Count)        \
    F(bool, ForceGet)

    ZELT_MST_RECORD(Reward, ZELT_MST_FIELDS_Reward)

    // Glossary Name in the current language: of the card's level-1 row for a card, else of
    // MasterID; empty when there is no entry.
    MstString Name() const;
    // The entry the name is read from (the card's level-1 row ID for a card, else MasterID).
    bool TryFindGlossary(std::shared_ptr<const Glossary>& glossary) const;
};

ZELT_ENUM_NAMES(Reward::RewardType, ZELT_MST_ENUM_Reward_RewardType);
ZELT_MST_ENUM_TYPE_NAME(Reward::RewardType, "Reward.RewardType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

// What a draw may give: rows left out by ID or MasterID, and the caller's test of whether a row can
// be given now (cards that exist and are not locked, charms not yet equipped, ...).
struct RewardDrawFilter {
    std::vector<std::string> excludedIDs;
    std::vector<std::string> excludedMasterIDs;
    std::function<bool(const Class::Reward&)> isUsable;  // empty: every row is usable
};

class RewardTable final : public MasterTable<RewardTable, Class::Reward> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, RewardID)

    // One usable row of the group drawn by weight; a nested-group row draws again from the group
    // it names (keeping only the MasterID exclusions). Null for no reward: an empty group ID, no
    // usable row, an Invalid row, or a chain of groups that comes back to itself (logged). Every draw
    // comes from random.
    Ptr DrawLots(std::string_view rewardID, const RewardDrawFilter& filter, Engine::IGameRandom& random) const;
};

}  // namespace Zelt::App::Mst::Tables
