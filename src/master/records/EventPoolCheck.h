#pragma once
// Event pools that can run dry: an event node runs its own event or another event of its candidate
// group that the run has not run yet, that the run's character may play and whose rewards draw
// something. A group whose events a map's run can use up before its last event node makes that node
// log an error and start the run's events over. One problem line per mission, group and character.

#include <filesystem>
#include <string>
#include <vector>

namespace Zelt::App::Mst::Tool {

// Each map's missions in their order (the run plays one per order), against the events of their event
// groups: the event nodes a mission can draw at most, added to those of the missions before it on
// the map, must leave its group one event that is always there to run. An event counts as always
// there for a character it does not exclude when none of its rewards can draw nothing (a card, a
// charm or a special card can be refused by the run's state; a link to a lottery that can draw
// nothing, an invalid row or an empty lottery can too).
std::vector<std::string> DryEventPools(const std::filesystem::path& dir);

}  // namespace Zelt::App::Mst::Tool
