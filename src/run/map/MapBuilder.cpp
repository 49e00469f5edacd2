/*
 * Draws one node for each level of a mission and stores the results in the run's drawn stage list.
 * Levels with a single kind of candidate are settled first; the others are shuffled, drawn within
 * the upper limits, and then swapped until the lower limits are met or no swap is left.
 * NodeLimitInfo holds the running counts that steer both steps, so each choice or swap must update
 * them. The shuffled levels reach the run's list only after the swaps, because a swap can still
 * change their node.
 */
#include "run/map/MapBuilder.h"

#include <algorithm>

#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Run {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// The head brings the opening colour tag and this function adds the closing one.
std::string ResultLine(const char* head, const Mst::Class::MissionLevel& level, const Mst::Class::MissionNode& node) {
    std::string line(head);
    line.append(": Level(").append(level.ID().View()).append(") => Node(").append(node.ID().View()).append(", ");
    line.append(Engine::EnumName(node.Type())).append(")</color>");
    return line;
}

}  // namespace

// Counts start at zero and earlier contents are dropped, so the object can be reused for another
// mission. A kind without a row has no limits at all, and its count is not kept.
bool MapBuilder::NodeLimitInfo::TryBuild(
    const std::vector<std::shared_ptr<const Mst::Class::MissionNodeLimit>>& rows) {
    m_typeToLimitInfo.clear();
    for (const auto& row : rows) {
        if (Find(row->Type())) {
            m_typeToLimitInfo.clear();
            return false;
        }
        m_typeToLimitInfo.emplace_back(row->Type(), Info{*row, 0});
    }
    return true;
}

MapBuilder::NodeLimitInfo::Info* MapBuilder::NodeLimitInfo::Find(NodeType type) {
    for (auto& [key, info] : m_typeToLimitInfo)
        if (key == type) return &info;
    return nullptr;
}

const MapBuilder::NodeLimitInfo::Info* MapBuilder::NodeLimitInfo::Find(NodeType type) const {
    for (const auto& [key, info] : m_typeToLimitInfo)
        if (key == type) return &info;
    return nullptr;
}

void MapBuilder::NodeLimitInfo::Increase(NodeType type) {
    if (auto* info = Find(type)) ++info->count;
}

void MapBuilder::NodeLimitInfo::Decrease(NodeType type) {
    if (auto* info = Find(type)) --info->count;
}

// A maximum of 0 means no upper limit. With a maximum of 2, a count of 1 may still grow and a
// count of 2 may not.
bool MapBuilder::NodeLimitInfo::IsIncreasable(NodeType type) const {
    const auto* info = Find(type);
    return !info || info->limit.Max() == 0 || info->count < info->limit.Max();
}

// The comparison is strict because the question is asked before the decrease: with a minimum of 2,
// a count of 3 may drop but a count of 2 may not.
bool MapBuilder::NodeLimitInfo::IsDecreasible(NodeType type) const {
    const auto* info = Find(type);
    return !info || info->count > info->limit.Min();
}

// Returns a copy of the gaps, for example 2 for a minimum of 3 and a count of 1, so the caller can
// change counts while it walks the result.
std::vector<std::pair<MapBuilder::NodeType, int>> MapBuilder::NodeLimitInfo::GetShortageInfos() const {
    std::vector<std::pair<NodeType, int>> shortages;
    for (const auto& [type, info] : m_typeToLimitInfo)
        if (info.limit.Min() - info.count > 0) shortages.emplace_back(type, info.limit.Min() - info.count);
    return shortages;
}

int MapBuilder::NodeLimitInfo::Count(NodeType type) const {
    const auto* info = Find(type);
    return info ? info->count : 0;
}

// The weights stand in the same order as the candidates, so the drawn index fits both. A negative
// index gives null. Draws come from the run's map stream, so adding or reordering calls changes
// later results.
MapBuilder::NodePtr MapBuilder::DrawByWeight(const std::vector<NodePtr>& candidates) {
    std::vector<std::int32_t> weights;
    weights.reserve(candidates.size());
    for (const auto& node : candidates) weights.push_back(node->Weight());
    const int index = ZeltKit::RandomExtensions::WeightedRandom(weights, m_run.Random(Engine::RandomStream::Map));
    return index < 0 ? nullptr : candidates[static_cast<std::size_t>(index)];
}

void MapBuilder::AddDecideData(const Mst::Class::MissionLevel& level, const Mst::Class::MissionNode& node) {
    Save::Parameter::DrawnStageData data;
    data.SetMissionLevelID(level.ID().Str());
    data.SetMissionNodeID(node.ID().Str());
    data.SetIsCleared(false);
    m_run.map.DrawnStageDataList().push_back(std::move(data));
}

// Limits are checked before the first draw, so a refused mission uses no random values. Build does
// not look for stages drawn earlier and would append a second set; BuildIfNeeded and
// EnsureMissionDrawn make that check.
bool MapBuilder::Build(const std::string& missionId) {
    m_missionID = missionId;
    m_undecideds.clear();
    auto levels = MstMemoryManager::MissionLevel()->FindByMissionID(MstString::Borrow(missionId));
    auto nodes = MstMemoryManager::MissionNode();
    auto limits = MstMemoryManager::MissionNodeLimit()->FindByMissionID(MstString::Borrow(missionId));
    if (!m_limitInfo.TryBuild({limits.begin(), limits.end()})) {
        Engine::Log::Error(missionId + ": two node limit rows of one kind");
        return false;
    }

    std::vector<std::pair<LevelPtr, NodePtr>> decided;
    std::vector<UndecidedInfo> queue;
    for (const auto& level : levels) {
        auto group = nodes->FindByGroupID(level->GroupID());
        std::vector<NodePtr> candidates(group.begin(), group.end());
        // With one kind on offer a swap could never change the level's kind, so it is drawn now
        // and counted before the others compete for the limits. The empty test comes first because
        // all_of is true for an empty list.
        const bool singleKind = !candidates.empty() && std::all_of(candidates.begin(), candidates.end(), [&](const auto& n) {
            return n->Type() == candidates.front()->Type();
        });
        if (singleKind) {
            auto node = DrawByWeight(candidates);
            m_limitInfo.Increase(node->Type());
            AddDecideData(*level, *node);
            ZELT_LOG_INFO(ResultLine("<color=lime>抽選結果", *level, *node));
        } else {
            queue.push_back({level, std::move(candidates), nullptr, false});
        }
    }

    // Shuffles by sorting random keys: 0.7, 0.2, 0.5 puts the levels in the order 1, 2, 0. Upper
    // limits are used up in draw order, so without this the first levels would always have first
    // claim on scarce kinds.
    std::vector<std::pair<float, std::size_t>> keys;
    auto& random = m_run.Random(Engine::RandomStream::Map);
    for (std::size_t i = 0; i < queue.size(); ++i) keys.emplace_back(random.Value(), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [key, index] : keys) m_undecideds.push_back(std::move(queue[index]));

    for (auto& info : m_undecideds) {
        std::vector<NodePtr> eligible;
        for (const auto& node : info.missionNodes)
            if (m_limitInfo.IsIncreasable(node->Type())) eligible.push_back(node);
        if (eligible.empty()) {
            Engine::Log::Error(m_missionID + "." + info.level->MissionID().Str() +
                               " マスが選べません マスの制限数を調整してください");
            // When each kind on offer is at its maximum, the level draws from all its candidates
            // and the maximum is exceeded rather than the level left out.
            eligible = info.missionNodes;
        }
        info.missionNode = DrawByWeight(eligible);
        // A level without candidates (refused by the master check) stays off the map.
        if (!info.missionNode) continue;
        m_limitInfo.Increase(info.missionNode->Type());
        ZELT_LOG_INFO(ResultLine("<color=lime>抽選結果", *info.level, *info.missionNode));
    }

    // The first failed swap ends the attempts for that kind. The remaining gap is accepted, and
    // Build still succeeds.
    for (const auto& [type, shortage] : m_limitInfo.GetShortageInfos()) {
        for (int i = 0; i < shortage; ++i)
            if (!ReplaceMissionNode(type)) break;
    }

    // Shuffling and swaps have changed the order, so stages must be found by level ID, not by
    // position.
    for (const auto& info : m_undecideds)
        if (info.missionNode) AddDecideData(*info.level, *info.missionNode);
    return true;
}

// When two levels share the lowest Index, the first one found counts. A mission without levels
// draws nothing.
bool MapBuilder::BuildIfNeeded(const std::string& missionId) {
    std::shared_ptr<const Mst::Class::MissionLevel> first;
    for (const auto& level : MstMemoryManager::MissionLevel()->FindByMissionID(MstString::Borrow(missionId)))
        if (!first || level->Index() < first->Index()) first = level;
    if (!first) return false;
    for (const auto& drawn : m_run.map.DrawnStageDataList())
        if (drawn.MissionLevelID() == first->ID().View()) return false;
    return Build(missionId);
}

// Tries a direct swap first, on a level whose present kind can spare one. Failing that, it takes a
// level at its minimum and refills that kind elsewhere. Say A is short, level 1 holds the only B
// (minimum 1) and offers A, and level 2 holds a spare C and offers B: level 2 turns to B, then
// level 1 to A, and B is back at 1. The target's maximum is not tested here.
bool MapBuilder::ReplaceMissionNode(NodeType targetType) {
    auto offers = [targetType](const UndecidedInfo& info) {
        return std::any_of(info.missionNodes.begin(), info.missionNodes.end(),
                           [targetType](const auto& n) { return n->Type() == targetType; });
    };
    for (auto it = m_undecideds.begin(); it != m_undecideds.end(); ++it) {
        if (it->isUsed || !it->missionNode) continue;
        const NodeType current = it->missionNode->Type();
        if (current == targetType || !m_limitInfo.IsDecreasible(current) || !offers(*it)) continue;
        m_limitInfo.Decrease(current);
        m_limitInfo.Increase(targetType);
        RewriteMissionNode(it, targetType);
        return true;
    }
    for (auto it = m_undecideds.begin(); it != m_undecideds.end(); ++it) {
        if (it->isUsed || !it->missionNode) continue;
        const NodeType current = it->missionNode->Type();
        if (current == targetType || !offers(*it)) continue;
        // The mark keeps the recursion off this level, which also bounds its depth by the number
        // of levels. The counts change before the call so that the recursion sees this swap as
        // done.
        it->isUsed = true;
        m_limitInfo.Increase(targetType);
        m_limitInfo.Decrease(current);
        const bool replaced = ReplaceMissionNode(current);
        it->isUsed = false;
        if (replaced) {
            RewriteMissionNode(it, targetType);
            return true;
        }
        // A failed chain must leave the counts as they were; deeper calls have already undone
        // their own.
        m_limitInfo.Decrease(targetType);
        m_limitInfo.Increase(current);
    }
    return false;
}

// Both callers have checked that the level offers this kind. The node is drawn again by weight
// among that kind alone, and the move to the tail makes later swaps try other levels first.
void MapBuilder::RewriteMissionNode(std::list<UndecidedInfo>::iterator node, NodeType targetType) {
    std::vector<NodePtr> candidates;
    for (const auto& n : node->missionNodes)
        if (n->Type() == targetType) candidates.push_back(n);
    node->missionNode = DrawByWeight(candidates);
    // Back at the tail: std::list keeps the other iterators valid across the move.
    m_undecideds.splice(m_undecideds.end(), m_undecideds, node);
    ZELT_LOG_INFO(ResultLine("<color=cyan>書き換え", *node->level, *node->missionNode));
}

}  // namespace Zelt::App::Run
