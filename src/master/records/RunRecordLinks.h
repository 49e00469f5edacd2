#pragma once
// Reads of the battle tables that the run records need (the level-1 card row, a charm's name).
// The battle tables may not be declared yet: then every lookup finds nothing.

#include <optional>
#include <string_view>

#include "master/db/MstString.h"

namespace Zelt::App::Mst::Detail {

struct LinkedName {
    MstString id;
    MstString name;
};

// The CardLevel row of (cardID, 1): its ID and Name.
std::optional<LinkedName> FindLevelOneCard(std::string_view cardID);
// The Charm row of charmID: its ID and Name.
std::optional<LinkedName> FindCharm(std::string_view charmID);

}  // namespace Zelt::App::Mst::Detail
