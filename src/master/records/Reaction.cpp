#include "master/records/Reaction.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/util/RandomExtensions.h"

namespace Zelt::App::Mst::Tables {

ReactionTable::Ptr ReactionTable::SelectReaction(const MstString& groupID) const {
    auto rows = FindByGroupID(groupID);
    if (rows.Count() == 0) return nullptr;
    if (rows.Count() == 1) return rows[0];

    std::int32_t highest = rows[0]->Priority();
    for (const Ptr& row : rows) highest = std::max(highest, row->Priority());
    // A group has a few rows: the draw's weights and their rows sit on the stack unless it is large.
    constexpr std::size_t k_inlineRows = 16;
    std::array<std::int32_t, k_inlineRows> inlineWeights{};
    std::array<std::size_t, k_inlineRows> inlineRows{};
    std::vector<std::int32_t> moreWeights;
    std::vector<std::size_t> moreRows;
    const bool inlined = rows.Count() <= k_inlineRows;
    if (!inlined) {
        moreWeights.resize(rows.Count());
        moreRows.resize(rows.Count());
    }
    std::int32_t* weights = inlined ? inlineWeights.data() : moreWeights.data();
    std::size_t* candidates = inlined ? inlineRows.data() : moreRows.data();
    std::size_t count = 0;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        const Ptr& row = rows[i];
        if (row->Priority() != highest) continue;
        candidates[count] = i;
        weights[count] = row->Weight();
        ++count;
    }
    std::int32_t index = ZeltKit::RandomExtensions::WeightedRandom(std::span<const std::int32_t>(weights, count));
    return rows[candidates[static_cast<std::size_t>(index)]];
}

}  // namespace Zelt::App::Mst::Tables
