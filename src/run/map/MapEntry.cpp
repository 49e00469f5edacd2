/*
 * Works out where a run stands on the map and what it can do next. SettleMission chooses the
 * mission and node, EnsureMissionDrawn has MapBuilder fill the run's stage list, and the level
 * functions then mark progress and find successors. They share the level list sorted by Index that
 * MissionLevels keeps. A level can be marked cleared only once its stage has been drawn.
 * FindResumeProblem stands apart: it checks a saved run and changes nothing in it.
 */
#include "run/map/MapEntry.h"

#include <algorithm>
#include <unordered_map>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/TextEcho.h"
#include "master/records/MapDataUtility.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/PerDatabase.h"
#include "progress/commission/ProgressEvents.h"
#include "run/map/MapBuilder.h"

namespace Zelt::App::Run {

using Mst::MstMemoryManager;
using Mst::MstString;

namespace {

// FNV-1a over 64 bits: xor first, then multiply. The running hash goes in and comes out, so calls
// can be chained. Reading the bytes as unsigned keeps those above 127 from being sign-extended.
std::uint64_t Fnv(std::uint64_t hash, std::string_view text) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// An area's mission is a draw of the map's rules.
Engine::IGameRandom& MissionLottery() { return Engine::Random::Stream(Engine::RandomStream::Map); }

}  // namespace

// The same four inputs give the same seed, so changing the text, its order or the constants
// changes the seed of existing runs.
int MapEntrySeed(int runSeed, const std::string& missionID, int nodeIndex, std::size_t passedSteps) {
    std::uint64_t hash = 14695981039346656037ull;
    // The hash of "seed|mission|node|steps", taken piece by piece without joining the text.
    hash = Fnv(hash, std::to_string(runSeed));
    // The separator keeps neighbouring numbers apart: node 1 with 12 steps gives "1|12" and node
    // 11 with 2 steps gives "11|2", where both would otherwise read "112".
    hash = Fnv(hash, "|");
    hash = Fnv(hash, missionID);
    hash = Fnv(hash, "|");
    hash = Fnv(hash, std::to_string(nodeIndex));
    hash = Fnv(hash, "|");
    hash = Fnv(hash, std::to_string(passedSteps));
    // Folds the upper half into the lower one so that all 64 bits affect the 32-bit seed, which
    // may be negative.
    return static_cast<int>(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
}

int MapEntrySeed(const Save::Parameter::MapParameter& map, int nodeIndex) {
    // A stored seed of 0 counts as not set, and the engine's run seed takes its place.
    const int runSeed = map.RunSeed() != 0 ? map.RunSeed() : Engine::Random::RunSeed();
    return MapEntrySeed(runSeed, map.CurrentMissionID(), nodeIndex, map.PassedNodeTypes().size());
}

// Has three outcomes: a run without a mission gets its first one, a run on its last level in
// normal play moves to the next area, and any other run stays where it is. The map is changed in
// the first two cases only.
MapEntry SettleMission(Save::Parameter::MapParameter& map, bool normalPlay) {
    MapEntry entry;
    entry.nodeIndex = map.CurrentNodeIndex();
    auto missions = MstMemoryManager::Mission();
    if (map.CurrentMissionID().empty()) {
        const std::string character = map.PlayableCharacterID();
        const MstString mapID = Mst::MapDataUtility::GetMapID(map.DungeonProgress(), character);
        map.SetMapID(mapID.Str(), character);
        map.SetMissionOrder(0);
        const MstString missionID = Mst::MapDataUtility::DrawLotsMissionID(mapID.View(), 0, MissionLottery());
        entry.mission = missions->FindByMissionID(missionID);
        // The index was read before the draw, so it has to be set to the new mission's start here.
        entry.nodeIndex = 0;
        map.UpdateMissionID(missionID.Str());
        return entry;
    }
    entry.mission = missions->FindByMissionID(MstString::Borrow(map.CurrentMissionID()));
    if (!entry.mission || !normalPlay) return entry;
    // Standing on the mission's last level (the highest Index) moves the run to the next area.
    const auto& levels = MissionLevels(*entry.mission);
    if (!levels.empty() && levels.back()->Index() == entry.nodeIndex) {
        // The order must go up before the draw, which reads it: a run at order 1 draws its next
        // mission for order 2. The area events come last, end before start, when the map already
        // holds the new mission.
        map.SetMissionOrder(map.MissionOrder() + 1);
        const MstString missionID = Mst::MapDataUtility::DrawLotsMissionID(map.MapID(), map.MissionOrder(), MissionLottery());
        entry.mission = missions->FindByMissionID(missionID);
        entry.nodeIndex = 0;
        map.UpdateMissionID(missionID.Str());
        Progress::RaiseAreaEnd();
        Progress::RaiseAreaStart(missionID.Str());
    }
    return entry;
}

// Returns the first problem found. The mission comes first because the node check needs its
// levels, and the scene comes last.
ResumeProblem FindResumeProblem(const Save::Parameter::MapParameter& map) {
    using SceneManagement::SceneName;
    const std::string& missionID = map.CurrentMissionID();
    auto mission = MstMemoryManager::Mission()->FindByMissionID(MstString::Borrow(missionID));
    if (!mission) {
        Engine::Log::Warning("The saved run cannot go on: its mission \"" + Engine::EchoText(missionID) + "\" is unknown.");
        return ResumeProblem::Mission;
    }
    const int levels = static_cast<int>(MissionLevels(*mission).size());
    // The node is compared with the number of levels, not with their Index values: six levels
    // admit 0 to 5.
    if (map.CurrentNodeIndex() < 0 || map.CurrentNodeIndex() >= levels) {
        Engine::Log::Warning("The saved run cannot go on: its node " + std::to_string(map.CurrentNodeIndex()) +
                             " is outside the " + std::to_string(levels) + " levels of the mission \"" +
                             Engine::EchoText(missionID) + "\".");
        return ResumeProblem::Node;
    }
    const auto& point = map.GetSceneTransitionData();
    if (!point || point->SceneName().empty()) return ResumeProblem::None;  // it goes on at the map
    const std::string& scene = point->SceneName();
    // Divination is accepted whether or not the in-game list names it, while the map scene is
    // refused even if listed.
    const bool resumable = scene == SceneName::k_Divination ||
                           (scene != SceneName::k_Map && std::find(SceneName::k_InGameSceneNames.begin(),
                                                                   SceneName::k_InGameSceneNames.end(),
                                                                   scene) != SceneName::k_InGameSceneNames.end());
    if (!resumable) {
        Engine::Log::Warning("The saved run cannot go on: its resume point names the scene \"" +
                             Engine::EchoText(scene) + "\", in which no run resumes.");
        return ResumeProblem::Scene;
    }
    // The parsed arguments are dropped; this only tests that they can be read.
    if (!SceneManagement::SceneArgumentUtility::JsonParseArgs(scene, point->ArgsJson())) {
        Engine::Log::Warning("The saved run cannot go on: the arguments of its scene \"" + Engine::EchoText(scene) +
                             "\" cannot be read.");
        return ResumeProblem::Scene;
    }
    return ResumeProblem::None;
}

// Every visit and battle node asks for its mission's levels in order: each mission's are sorted on
// its first ask and kept for the database they came from.
const std::vector<LevelPtr>& MissionLevels(const Mst::Class::Mission& mission) {
    using Sorted = std::unordered_map<MstString, std::vector<LevelPtr>>;
    // Static, so the reference returned when there is no database stays valid.
    static const std::vector<LevelPtr> none;
    // Each thread sorts and keeps its own lists, so no lock is needed here.
    thread_local Mst::PerDatabase<Sorted> perDatabase;
    Sorted* sorted = perDatabase.For([](const Mst::MemoryDatabase&, Sorted&) {});
    if (!sorted) return none;
    auto found = sorted->find(mission.MissionID());
    if (found != sorted->end()) return found->second;
    auto rows = MstMemoryManager::MissionLevel()->FindByMissionID(mission.MissionID());
    std::vector<LevelPtr> levels(rows.begin(), rows.end());
    // A stable sort leaves levels that share an Index in table order, which matters to callers
    // that take the first or last one.
    std::stable_sort(levels.begin(), levels.end(), [](const auto& l, const auto& r) { return l->Index() < r->Index(); });
    // An unordered_map does not move its values when it grows, so references handed out earlier
    // survive later inserts.
    return sorted->emplace(mission.MissionID(), std::move(levels)).first->second;
}

// The pointer leads into the run's own list, so changes reach the run. Do not keep it across a
// draw, which appends to that list.
Save::Parameter::DrawnStageData* DrawnStageOf(RunContext& run, std::string_view levelID) {
    for (auto& stage : run.map.DrawnStageDataList())
        if (stage.MissionLevelID() == levelID) return &stage;
    return nullptr;
}

bool EnsureMissionDrawn(RunContext& run, const Mst::Class::Mission& mission) {
    return EnsureMissionDrawn(run, mission, MissionLevels(mission));
}

// Only the first level is looked up, since one draw covers the whole mission. True means there is
// nothing left to draw, not that a draw took place; false comes only from a failed Build.
bool EnsureMissionDrawn(RunContext& run, const Mst::Class::Mission& mission, const std::vector<LevelPtr>& levels) {
    if (levels.empty() || DrawnStageOf(run, levels.front()->ID().View())) return true;
    MapBuilder builder(run);
    return builder.Build(mission.MissionID().Str());
}

void MarkCurrentLevelCleared(RunContext& run, const Mst::Class::Mission& mission) {
    MarkCurrentLevelCleared(run, MissionLevels(mission));
}

// There is no early exit: each level that shares the current Index is marked, and one without a
// drawn stage is passed over.
void MarkCurrentLevelCleared(RunContext& run, const std::vector<LevelPtr>& levels) {
    for (const auto& level : levels) {
        if (level->Index() != run.map.CurrentNodeIndex()) continue;
        if (auto* stage = DrawnStageOf(run, level->ID().View())) stage->SetIsCleared(true);
    }
}

std::vector<LevelPtr> NextLevels(const Mst::Class::Mission& mission, int currentIndex) {
    return NextLevels(MissionLevels(mission), currentIndex);
}

namespace {

// Whether the comma list names the ID among its parts, read in place.
bool ListsID(std::string_view list, std::string_view id) {
    // Compares whole parts, so "L1" is not found in "L12,L3". Empty parts are skipped, which means
    // an empty ID never matches. After the last part start becomes size + 1, and that ends the
    // loop.
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start && list.substr(start, end - start) == id) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Successors come back in the order of levels, not of the ID list: "L3,L2" over levels sorted L2,
// L3 gives L2, L3. IDs outside the given levels are ignored, and an index that no level has gives
// an empty result.
std::vector<LevelPtr> NextLevels(const std::vector<LevelPtr>& levels, int currentIndex) {
    // The last level at the index names the successors.
    const Mst::Class::MissionLevel* current = nullptr;
    for (const auto& level : levels)
        if (level->Index() == currentIndex) current = level.get();
    std::vector<LevelPtr> next;
    if (!current) return next;
    const std::string_view nextIDs = current->NextMissionLevelID().View();
    for (const auto& level : levels)
        if (ListsID(nextIDs, level->ID().View())) next.push_back(level);
    return next;
}

}  // namespace Zelt::App::Run
