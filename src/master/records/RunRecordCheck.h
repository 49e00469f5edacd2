#pragma once
// Run data that would break a map node later: the build's master check and the game's load both
// refuse it.

#include <string>
#include <vector>

#include "master/db/MemoryDatabase.h"

namespace Zelt::App::Mst {

// One line per problem: a level without a node candidate, two limit rows of one kind in a mission, a
// shop without a shopkeeper of another character, an AddToDeck ability without a target card.
std::vector<std::string> CheckRunRecords(const MemoryDatabase& db);

}  // namespace Zelt::App::Mst
