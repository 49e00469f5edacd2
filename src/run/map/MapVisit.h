#pragma once
// One arrival of the run at the map, before anything is shown: the mission settled, the entry's own
// draws, the mission's nodes drawn on its first visit, the level just left marked cleared, the levels
// the player may go to next with their drawn nodes, and whether the run retires instead (an empty
// deck). The map scene shows a visit and the run session plays one; the node chosen here opens the
// scene its decision names.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "master/records/MissionNode.h"
#include "run/map/MapEntry.h"
#include "run/map/MapNodeModel.h"
#include "run/reward/RunContext.h"

namespace Zelt::App::Run {

class MapVisit {
public:
    using NodeKind = MapNodeModel::NodeKind;
    using CandidatePtr = std::shared_ptr<const Mst::Class::MissionNode>;
    enum class Problem { None, NoMission, Lottery, NoDrawnNode };

    // normalPlay: the run moves on. Otherwise (the in-run menu's look at the map) the mission is only
    // looked up, nothing is marked cleared and the run never retires.
    MapVisit(Save::Parameter::MapParameter& map, Save::Parameter::DeckParameter& deck,
             Save::Parameter::LockParameter* lock, Save::Parameter::StoryParameter* story, bool normalPlay);
    MapVisit(const MapVisit&) = delete;
    MapVisit& operator=(const MapVisit&) = delete;

    // Why the map cannot be played (Why() says what was found); None when it can.
    Problem Fault() const { return m_problem; }
    const std::string& Why() const { return m_why; }
    const MapEntry& Entry() const { return m_entry; }
    RunContext& Run() { return m_run; }

    // The levels the current one leads to, in the mission's order, with their drawn nodes and kinds.
    const std::vector<LevelPtr>& Next() const { return m_next; }
    const std::vector<CandidatePtr>& Candidates() const { return m_candidates; }
    const std::vector<NodeKind>& Kinds() const { return m_kinds; }

    // A normal entry with no card left in the deck: the run retires rather than choosing a node.
    bool Retires() const { return m_retires; }
    // Ends the run as a retirement (its play record); the run goes on to the returned "MapFailed".
    NodeScene Retire();
    // The decision of the next level at index: its draws and the scene it opens (an empty name when
    // the node opens none).
    NodeScene Choose(std::size_t index);
    // Whether that decision shuffled the deck: the deck slot then belongs with the resume point that
    // the change to its scene saves.
    bool ShufflesDeck(std::size_t index) const {
        return index < m_kinds.size() && MapNodeModel::ShufflesDeck(m_kinds[index]);
    }

private:
    // Settled first: the entry's draws are seeded by where it stands.
    MapEntry m_entry;
    Engine::RandomStreams m_streams;
    RunContext m_run;
    Problem m_problem = Problem::None;
    std::string m_why;
    bool m_retires = false;
    std::vector<LevelPtr> m_next;
    std::vector<CandidatePtr> m_candidates;
    std::vector<NodeKind> m_kinds;
};

}  // namespace Zelt::App::Run
