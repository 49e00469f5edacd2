#pragma once
// Map events: the scenario and the conditions under which an event may run.

#include <optional>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_DungeonEvent(F) \
    F(MstString, ID)                    \
    F(MstString, Address)               \
    F(MstString, IgnoreCharacters)      \
    F(MstString, RewardIDs)

class DungeonEvent {
    ZELT_MST_RECORD(DungeonEvent, ZELT_MST_FIELDS_DungeonEvent)
public:
    // The lists split at ",", "\n" and the line terminator, empty parts dropped, nothing trimmed;
    // split on the first read and kept. An absent text gives no items.
    const std::vector<std::string>& CachedIgnoreCharacters() const;
    const std::vector<std::string>& CachedRewardIDs() const;

    // The split itself.
    static std::vector<std::string> SplitList(std::string_view text);

private:
    // Records are shared as const; the lists are filled on the main loop only.
    mutable std::optional<std::vector<std::string>> m_ignoreCharacters;
    mutable std::optional<std::vector<std::string>> m_rewardIDs;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class DungeonEventTable final : public MasterTable<DungeonEventTable, Class::DungeonEvent> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
