#include "master/records/Reaction.h"

#include <algorithm>
#include <vector>

#include "core/util/RandomExtensions.h"

namespace Zelt::App::Mst::Tables {

ReactionTable::Ptr ReactionTable::SelectReaction(const MstString& groupID) const {
    auto rows = FindByGroupID(groupID);
    if (rows.Count() == 0) return nullptr;
    if (rows.Count() == 1) return rows[0];

    std::int32_t highest = rows[0]->Priority();
    for (const Ptr& row : rows) highest = std::max(highest, row->Priority());
    std::vector<Ptr> candidates;
    std::vector<std::int32_t> weights;
    for (const Ptr& row : rows) {
        if (row->Priority() != highest) continue;
        candidates.push_back(row);
        weights.push_back(row->Weight());
    }
    std::int32_t index = ZeltKit::RandomExtensions::WeightedRandom(weights);
    return candidates[static_cast<std::size_t>(index)];
}

}  // namespace Zelt::App::Mst::Tables
