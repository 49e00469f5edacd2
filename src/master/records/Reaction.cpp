/*
 * Draws one reaction from a group of rows. BuildGroups does the sorting and the priority filtering
 * ahead of time and leaves each group as a stretch of two parallel arrays, positions and weights.
 * SelectReaction then only has to find the stretch and draw within it.
 */
#include "master/records/Reaction.h"

#include <algorithm>
#include <span>

#include "core/util/RandomExtensions.h"

namespace Zelt::App::Mst::Tables {

// Take the rows 0 (A, priority 1, weight 5), 1 (B, 0, 3), 2 (A, 2, 1) and 3 (A, 2, 4). Sorted they
// are 0, 2, 3, 1; A keeps only its highest priority, so positions is {2, 3, 1} and weights is {1,
// 4, 0}, with A at first 0, count 2 and B at first 2, count 1.
ReactionTable::Groups ReactionTable::BuildGroups() const {
    Groups groups;
    const std::vector<Ptr>& data = this->Data();
    // Positions in the array of the rows in GroupID order (ties in array order), as FindByGroupID
    // gives them.
    std::vector<std::uint32_t> order(data.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&data](std::uint32_t a, std::uint32_t b) {
        return Compare(data[a]->GroupID(), data[b]->GroupID()) < 0;
    });
    for (std::size_t begin = 0; begin < order.size();) {
        const MstString& id = data[order[begin]]->GroupID();
        std::size_t end = begin + 1;
        while (end < order.size() && Compare(data[order[end]]->GroupID(), id) == 0) ++end;

        Group group{static_cast<std::uint32_t>(groups.positions.size()), 0};
        if (end - begin == 1) {
            // A group of one row gives it without a draw, whatever its priority and weight.
            groups.positions.push_back(order[begin]);
            // A filler that keeps weights as long as positions, since one index serves both. Pick
            // does not read it, as it draws only when count is above 1.
            groups.weights.push_back(0);
            group.count = 1;
        } else {
            // Starts from a row's own priority and not from 0, so a group with only negative
            // priorities still keeps its highest rows.
            std::int32_t highest = data[order[begin]]->Priority();
            for (std::size_t i = begin; i < end; ++i) highest = std::max(highest, data[order[i]]->Priority());
            for (std::size_t i = begin; i < end; ++i) {
                const Class::Reaction& row = *data[order[i]];
                if (row.Priority() != highest) continue;
                groups.positions.push_back(order[i]);
                groups.weights.push_back(row.Weight());
                ++group.count;
            }
        }
        // Rows without a GroupID have no key for the map, so their group is kept on its own.
        if (id.HasValue()) {
            groups.byID.emplace(id.View(), group);
        } else {
            groups.absent = group;
        }
        begin = end;
    }
    return groups;
}

// Returns a pointer into the table's own array, or null for an empty group. A group of one takes
// nothing from random, so it does not shift later draws.
const ReactionTable::Ptr* ReactionTable::Pick(const Group& group, Engine::IGameRandom& random) const {
    if (group.count == 0) return nullptr;
    std::int32_t index = 0;
    if (group.count > 1) {
        index = ZeltKit::RandomExtensions::WeightedRandom(
            std::span<const std::int32_t>(m_groups.weights.data() + group.first, group.count), random);
    }
    // The drawn index counts within the group: index 1 in a group with first 4 reads positions[5],
    // which gives the row's place in Data().
    return &this->Data()[m_groups.positions[group.first + static_cast<std::uint32_t>(index)]];
}

const ReactionTable::Group* ReactionTable::FindGroup(std::string_view groupID) const {
    auto it = m_groups.byID.find(groupID);
    return it == m_groups.byID.end() ? nullptr : &it->second;
}

// An unknown group gives null and leaves random untouched.
ReactionTable::Ptr ReactionTable::SelectReaction(std::string_view groupID, Engine::IGameRandom& random) const {
    const Group* group = FindGroup(groupID);
    return group ? Select(*group, random) : nullptr;
}

// An ID without a value selects among the rows that have none either, instead of being looked up
// as text.
ReactionTable::Ptr ReactionTable::SelectReaction(const MstString& groupID, Engine::IGameRandom& random) const {
    return groupID.HasValue() ? SelectReaction(groupID.View(), random) : Select(m_groups.absent, random);
}

}  // namespace Zelt::App::Mst::Tables
