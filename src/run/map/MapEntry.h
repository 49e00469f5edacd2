#pragma once
// What the map does each time the run comes back to it, before anything is shown: it settles the
// mission (the map's first one, or the next area after the last level of the current one), draws the
// mission's nodes on its first visit, marks the level just left cleared and lists the levels the
// player may go to next. The map scene and runsim both go through these.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "master/records/Mission.h"
#include "master/records/MissionLevel.h"
#include "run/reward/RunContext.h"
#include "save/records/MapParameter.h"

namespace Zelt::App::Run {

struct MapEntry {
    // None when the map and order name no mission (broken content).
    std::shared_ptr<const Mst::Class::Mission> mission;
    // The level the player stands on (0: the mission's start).
    int nodeIndex = 0;
};

// Settles the mission of a normal map entry: with none set, the first mission of the run's map; after
// the last level of the current one, the next area's (the area's end and the next one's start are
// raised to the hubs). A read-only entry (the in-run menu's map) only looks the current one up.
MapEntry SettleMission(Save::Parameter::MapParameter& map, bool normalPlay);

// The seed of the run's draws at one map entry: the run seed with the mission, the node and the steps
// taken, so that the same seed and the same steps draw the same nodes, rewards and shops.
int MapEntrySeed(int runSeed, const std::string& missionID, int nodeIndex, std::size_t passedSteps);
// The same at the map's current entry, from the run's own seed; a run saved before runs had one goes
// on with the game's seed, as it was drawn then.
int MapEntrySeed(const Save::Parameter::MapParameter& map, int nodeIndex);

using LevelPtr = std::shared_ptr<const Mst::Class::MissionLevel>;

// The mission's levels in ascending Index (equal ones in the table's order), sorted once for the
// master data loaded now; the list stays valid until other master data is loaded.
const std::vector<LevelPtr>& MissionLevels(const Mst::Class::Mission& mission);
// Draws the mission's nodes unless its first level has a drawn stage already; false when the lottery
// cannot run (logged). `levels`: the mission's, as MissionLevels gives them (a visit finds them once).
bool EnsureMissionDrawn(RunContext& run, const Mst::Class::Mission& mission);
bool EnsureMissionDrawn(RunContext& run, const Mst::Class::Mission& mission, const std::vector<LevelPtr>& levels);
// Marks the drawn stage of the level at the run's current node index cleared.
void MarkCurrentLevelCleared(RunContext& run, const Mst::Class::Mission& mission);
void MarkCurrentLevelCleared(RunContext& run, const std::vector<LevelPtr>& levels);
// The drawn stage of a level; null when the level has none.
Save::Parameter::DrawnStageData* DrawnStageOf(RunContext& run, std::string_view levelID);
// Why a saved run in progress cannot be continued from where it stopped: its mission is unknown, its
// node lies outside the mission, or its resume point names no scene a run resumes in (or arguments
// that scene cannot read). None when it can; each problem is logged with what was found.
enum class ResumeProblem { None, Mission, Node, Scene };
ResumeProblem FindResumeProblem(const Save::Parameter::MapParameter& map);

// The levels the current one leads to, in the mission's order.
std::vector<LevelPtr> NextLevels(const Mst::Class::Mission& mission, int currentIndex);
std::vector<LevelPtr> NextLevels(const std::vector<LevelPtr>& levels, int currentIndex);

}  // namespace Zelt::App::Run
