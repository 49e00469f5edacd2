/*
 * Draws a reward by weight and finds the glossary entry that names it. A draw starts at one group
 * and follows rows of type Reward from group to group until it reaches a row of another type or
 * ends with null. Name goes through TryFindGlossary, which first turns a card's ID into that of
 * its level-1 row.
 */
#include "master/records/Reward.h"

#include <algorithm>

#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RunRecordLinks.h"

namespace Zelt::App::Mst::Class {

bool Reward::TryFindGlossary(std::shared_ptr<const Glossary>& glossary) const {
    MstString key = MasterID();
    // A card without a level-1 row keeps its MasterID as the key.
    if (Type() == RewardType::Card) {
        if (auto card = Detail::FindLevelOneCard(MasterID().View())) key = card->id;
    }
    return MstMemoryManager::Glossary()->TryFindByMasterID(key, glossary);
}

MstString Reward::Name() const {
    std::shared_ptr<const Glossary> entry;
    return TryFindGlossary(entry) ? entry->Name() : MstString("");
}

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {
namespace {

bool Contains(const std::vector<std::string>& items, const MstString& value) {
    return value.HasValue() && std::find(items.begin(), items.end(), value.View()) != items.end();
}

}  // namespace

RewardTable::Ptr RewardTable::DrawLots(std::string_view rewardID, const RewardDrawFilter& filter,
                                      Engine::IGameRandom& random) const {
    // The excluded row IDs apply to the first group only; the MasterID exclusions and the
    // usability test hold for every group.
    RewardDrawFilter nested{{}, filter.excludedMasterIDs, filter.isUsable};
    const RewardDrawFilter* current = &filter;
    std::vector<std::string> visited;
    std::string group(rewardID);
    while (!group.empty()) {
        if (std::find(visited.begin(), visited.end(), group) != visited.end()) {
            Engine::Log::Error("<color=red>報酬グループが循環しています：" + group + "</color>");
            return nullptr;
        }
        visited.push_back(group);

        std::vector<Ptr> usable;
        std::vector<std::int32_t> weights;
        for (const Ptr& row : FindByRewardID(MstString::Borrow(group))) {
            // Rows that lead to another group pass these tests too: excluding a group's ID as a
            // MasterID closes the way into it, and isUsable must accept such a row for the draw to
            // go on.
            if (Contains(current->excludedIDs, row->ID()) ||
                Contains(current->excludedMasterIDs, row->MasterID())) {
                continue;
            }
            if (current->isUsable && !current->isUsable(*row)) continue;
            usable.push_back(row);
            weights.push_back(row->Weight());
        }
        // Returning here keeps the weighted draw from running on an empty list.
        if (usable.empty()) return nullptr;
        // The drawn index fits both lists because they are filled in step.
        const Ptr& chosen =
            usable[static_cast<std::size_t>(ZeltKit::RandomExtensions::WeightedRandom(weights, random))];
        if (chosen->Type() == Class::Reward::RewardType::Invalid) return nullptr;
        if (chosen->Type() != Class::Reward::RewardType::Reward) return chosen;
        group = chosen->MasterID().Str();
        current = &nested;
    }
    // Reached when the starting ID or a nested row's MasterID is empty.
    return nullptr;
}

}  // namespace Zelt::App::Mst::Tables
