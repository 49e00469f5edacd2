#pragma once
// Ways of staging a battle moment, grouped; one row of a group is chosen each time.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Random.h"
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
    // row gives it without a draw; null for a group without rows. The draw comes from random.
    Ptr SelectReaction(const MstString& groupID, Engine::IGameRandom& random) const;
    Ptr SelectReaction(std::string_view groupID, Engine::IGameRandom& random) const;
    Ptr SelectReaction(const char* groupID, Engine::IGameRandom& random) const {  // null is absent
        return groupID ? SelectReaction(std::string_view(groupID), random) : SelectReaction(MstString(), random);
    }

    // A group's top-priority rows, as positions in the table's array, and their weights.
    struct Group {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    // The group of an ID (null for none), for a caller that selects from it more than once: each
    // SelectFrom draws as SelectReaction on the same ID would. Valid as long as the table.
    const Group* FindGroup(std::string_view groupID) const;
    const Class::Reaction* SelectFrom(const Group& group, Engine::IGameRandom& random) const {
        const Ptr* row = Pick(group, random);
        return row ? row->get() : nullptr;
    }

private:
    struct Groups {
        std::unordered_map<std::string_view, Group> byID;
        Group absent;  // rows without a group ID
        std::vector<std::uint32_t> positions;
        std::vector<std::int32_t> weights;
    };
    // Lookups run on every staged moment: each group's candidates are gathered once, when the table
    // is made (after the GroupID index, declared above).
    Groups BuildGroups() const;
    Ptr Select(const Group& group, Engine::IGameRandom& random) const {
        const Ptr* row = Pick(group, random);
        return row ? *row : nullptr;
    }
    // The drawn row's entry in the table's array; null for an empty group.
    const Ptr* Pick(const Group& group, Engine::IGameRandom& random) const;

    Groups m_groups = BuildGroups();
};

}  // namespace Zelt::App::Mst::Tables
