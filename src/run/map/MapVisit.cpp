/*
 * Prepares one arrival in the constructor, stopping at the first step that fails, and later turns
 * a chosen level into its scene. The members are initialised in the header's declaration order,
 * which matters: the settled entry gives the seed, the seed the streams, and the run context is
 * built with those streams. Choose passes that same context to a MapNodeModel.
 */
#include "run/map/MapVisit.h"

#include <utility>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Run {

using Mst::MstMemoryManager;
using Mst::MstString;

MapVisit::MapVisit(Save::Parameter::MapParameter& map, Save::Parameter::DeckParameter& deck,
                   Save::Parameter::LockParameter* lock, Save::Parameter::StoryParameter* story,
                   bool normalPlay)
    : m_entry(SettleMission(map, normalPlay)),
      m_streams(MapEntrySeed(map, m_entry.nodeIndex)),
      m_run(map, deck, m_streams, lock, story) {
    if (!m_entry.mission) {
        m_problem = Problem::NoMission;
        m_why =
            "no mission to play (map " + map.MapID() + ", order " + std::to_string(map.MissionOrder()) + ")";
        return;
    }
    const auto& mission = *m_entry.mission;
    // The mission's levels, found and sorted once for every step below.
    const auto& levels = MissionLevels(mission);
    if (!EnsureMissionDrawn(m_run, mission, levels)) {
        m_problem = Problem::Lottery;
        m_why = "the node lottery failed for " + mission.MissionID().Str();
        return;
    }
    // Comes after the drawing because it marks a drawn stage, which a first visit does not have
    // before.
    if (normalPlay) MarkCurrentLevelCleared(m_run, levels);
    m_next = NextLevels(levels, m_entry.nodeIndex);
    // The next levels, candidates and kinds share one index. An early return here leaves the last
    // two shorter than m_next.
    for (const auto& level : m_next) {
        auto* stage = DrawnStageOf(m_run, level->ID().View());
        auto candidate =
            stage ? MstMemoryManager::MissionNode()->FindByID(MstString::Borrow(stage->MissionNodeID()))
                  : nullptr;
        if (!candidate) {
            m_problem = Problem::NoDrawnNode;
            m_why = "the level " + level->ID().Str() + " has no drawn node";
            return;
        }
        m_candidates.push_back(std::move(candidate));
        m_kinds.push_back(MapNodeModel::NodeKindOf(*m_candidates.back()));
    }
    // The map is drawn and shown first; only then does an empty deck end the run.
    m_retires = normalPlay && deck.CardDataList().Count() == 0;
}

NodeScene MapVisit::Retire() {
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(
        Save::Parameter::PlayRecordData::ReasonID::Retire, "");
    return {SceneManagement::SceneName::k_MapFailed, nullptr};
}

NodeScene MapVisit::Choose(std::size_t index) {
    // The problem is tested as well as the index, since m_next may be longer than the other two
    // lists after a failed visit.
    if (m_problem != Problem::None || index >= m_next.size()) return {};
    return MapNodeModel(m_run, m_kinds[index], m_entry.mission, m_next[index], m_candidates[index])
        .Decision();
}

}  // namespace Zelt::App::Run
