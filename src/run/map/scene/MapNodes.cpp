/*
 * Builds a mission's map from its template and the run's drawn stages, then keeps its look in step
 * with clearing and selection. MapInitializer::Setup has to supply anchors, templates and lines
 * first; CreateNodesTask then checks the levels, instantiates a node under each level's anchor and
 * joins the two through MapNode::Setup. After that a selection enters at the MapNode, which passes
 * it to its anchor, whose Update moves the animation on. The level index ties the parts together:
 * it picks the anchor and names both ends of a line.
 */
#include "run/map/scene/MapNodes.h"

#include <algorithm>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "master/records/Battle.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/MapBuilder.h"
#include "run/map/MapEntry.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Map {

using Engine::Task;
using Mst::MstMemoryManager;
using Mst::MstString;

// ---- NodeAnchor ----

void NodeAnchor::Play(const char* clip) {
    // A missing player makes this a no-op; a player without the named state plays its default clip
    // instead.
    auto* player = m_clipPlayer.Get();
    if (!player) return;
    if (player->HasState(clip)) player->Play(clip);
    else player->Play();
}

void NodeAnchor::Selected() {
    m_isSelected = true;
    // Update watches this flag and starts the follow-up clip, so the component has to keep
    // updating for "Selected" to appear.
    m_waitSelecting = true;
    Play("Selecting");
}

void NodeAnchor::Deselected() {
    m_isSelected = false;
    m_waitSelecting = false;
    // When the default clip cannot be started the player is stopped, so the selection clip is not
    // left running.
    if (auto* player = m_clipPlayer.Get(); player && !player->Play()) player->Stop();
}

void NodeAnchor::PlayStartAnime() { Play("Start"); }

void NodeAnchor::Update() {
    if (!m_waitSelecting) return;
    auto* player = m_clipPlayer.Get();
    // The wait also ends when the player is gone or fell back to its default clip, since
    // "Selecting" is not playing then either.
    if (player && player->IsPlaying("Selecting")) return;
    // Dropped before the next clip starts, so "Selected" is started once per selection and not
    // again on each update.
    m_waitSelecting = false;
    if (m_isSelected) Play("Selected");
}

// ---- MapNode ----

void MapNode::Setup(std::shared_ptr<const Mst::Class::Mission> mission, std::shared_ptr<const Mst::Class::MissionLevel> level,
                    std::shared_ptr<const Mst::Class::MissionNode> node, NodeAnchor* anchor, bool isCleared) {
    m_mission = std::move(mission);
    m_level = std::move(level);
    m_node = std::move(node);
    m_anchor = anchor;
    // Comes last and also sets the colour: Normal for a cleared node, Dark for the others. A
    // caller wanting another colour has to set it after Setup.
    SetIsCleared(isCleared);
}

void MapNode::SetColorMode(ColorModeDef mode) {
    // Stored even without an icon, because callers read the mode back as state: MapProc's walk
    // over the successors tells visited nodes by it.
    m_colorMode = mode;
    if (auto* icon = m_icon.Get()) icon->SetColor(IconColor());
}

Engine::Color MapNode::IconColor() const {
    switch (m_colorMode) {
        case ColorModeDef::Normal: return Engine::Color{1, 1, 1, 1};
        case ColorModeDef::Half: return m_halfColor;
        // Dark and the unset Default share this colour.
        default: return m_darkColor;
    }
}

void MapNode::SetIsCleared(bool value) {
    m_isCleared = value;
    if (auto* clear = m_clearIcon.Get()) clear->SetActive(value);
    // Overwrites whatever colour mode was set before, so a Half node turns Normal or Dark here.
    SetColorMode(value ? ColorModeDef::Normal : ColorModeDef::Dark);
}

bool MapNode::ClearIconShown() const {
    auto* clear = m_clearIcon.Get();
    return clear && clear->ActiveSelf();
}

Engine::Ui::Button* MapNode::CachedButton() {
    // Looked up on the node itself when the template gave no button, then kept; while none is
    // found, each call searches again.
    if (!m_button) m_button = GetNode().GetComponent<Engine::Ui::Button>();
    return m_button.Get();
}

void MapNode::SetKindLabel(Engine::SceneNode* label) {
    m_kindLabel = label;
    // Hidden as soon as it is attached, because only Selected may show it.
    if (label) label->SetActive(false);
}

void MapNode::Selected() {
    if (auto* anchor = m_anchor.Get()) anchor->Selected();
    if (auto* label = m_kindLabel.Get()) label->SetActive(true);
}

void MapNode::Deselected() {
    if (auto* anchor = m_anchor.Get()) anchor->Deselected();
    if (auto* label = m_kindLabel.Get()) label->SetActive(false);
}

void MapNode::PlayStartAnime() {
    if (auto* anchor = m_anchor.Get()) anchor->PlayStartAnime();
}

void MapNode::StopStartAnime() {
    // Uses the anchor's Deselected, so the anchor's selected flag is cleared too; the kind label
    // keeps its state.
    if (auto* anchor = m_anchor.Get()) anchor->Deselected();
}

void MapNode::OnPointerEnter(Engine::Ui::PointerEvent& e) {
    (void)e;
    m_pointerEnter.Invoke();
}

void BossNode::PlayStartAnime() {
    // Works on the boss's own player and not on the anchor, and without a "Start" state it plays
    // nothing, where the anchor would fall back to the default clip.
    if (auto* player = m_clipPlayer.Get(); player && player->HasState("Start")) player->Play("Start");
}

void BossNode::StopStartAnime() {
    if (auto* player = m_clipPlayer.Get()) player->Play();
}

// ---- MapNodeReferences ----

const std::string& MapNodeReferences::GetAssetReference(NodeType type) const {
    // The result is a reference, so the empty answer needs storage that outlives the call.
    static const std::string none;
    const auto index = static_cast<std::size_t>(type);
    // The kind is used as a table position: with 11 slots, an enum value of 11 or more is outside
    // and gives the empty key.
    if (type == NodeType::Default || index >= m_keys.size()) return none;
    return m_keys[index];
}

Task<Engine::Handle<Engine::SceneNode>> MapNodeReferences::CreateNode(NodeType type, Engine::SceneNode& parent) const {
    const std::string key = GetAssetReference(type);
    if (key.empty()) co_return Engine::Handle<Engine::SceneNode>();
    co_return co_await Engine::Stowage::InstantiateAsync(key, &parent);
}

// ---- MapInitializer ----

void MapInitializer::Setup(std::vector<NodeAnchor*> anchors, MapNodeReferences references, std::vector<LineObjectInfo> lines,
                           Engine::Color darkLine, Engine::Color lightLine) {
    m_nodeAnchors.assign(anchors.begin(), anchors.end());
    m_mapNodeReferences = std::move(references);
    m_lines = std::move(lines);
    m_darkLine = darkLine;
    m_lightLine = lightLine;
    // The index stores positions in m_lines, so replacing the lines makes it stale; it is rebuilt
    // on the next use.
    m_idxBuilt = false;
    // All lines start dark, so later steps only have to light the ones they want.
    for (auto& line : m_lines) {
        if (auto* node = line.m_lineImage.Get())
            for (auto* image : node->GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes))
                image->SetColor(m_darkLine);
    }
}

Save::Parameter::DrawnStageData* MapInitializer::GetStageData(Run::RunContext& run, const std::string& levelID) {
    return Run::DrawnStageOf(run, levelID);
}

NodeType MapInitializer::TemplateKindOf(const Mst::Class::MissionNode& candidate) {
    using Type = Mst::Class::MissionNode::NodeType;
    const NodeType kind = Run::MapNodeModel::NodeKindOf(candidate);
    if (kind != NodeType::Default) return kind;
    if (candidate.Type() == Type::Battle)
        throw Engine::NotSupportedError("対応するバトルが存在しません。" + candidate.StageID().Str());
    throw Engine::NotSupportedError("Map node type not handled: " + candidate.ID().Str());
}

// Null for an index outside the list and also for an anchor whose object is gone.
NodeAnchor* MapInitializer::AnchorAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_nodeAnchors.size())) return nullptr;
    return m_nodeAnchors[static_cast<std::size_t>(index)].Get();
}

Task<std::vector<MapNode*>> MapInitializer::CreateNodesTask(
    Run::RunContext& run, std::shared_ptr<const Mst::Class::Mission> mission) {
    if (!mission) throw Engine::ArgumentError("CreateNodesTask: no mission");
    const auto levels = Run::MissionLevels(*mission);
    if (levels.empty())
        throw Engine::InvalidOperationError("Mission without levels: " + mission->MissionID().Str());

    // Everything is checked before any object is made, so a bad level never leaves half a map.
    struct Planned {
        std::shared_ptr<const Mst::Class::MissionLevel> level;
        std::shared_ptr<const Mst::Class::MissionNode> candidate;
        Save::Parameter::DrawnStageData* stage;
        NodeAnchor* anchor;
        NodeType kind;
    };
    // The stage and anchor pointers are used again after the awaits below, so the run's drawn
    // stages must not move or go away until this task ends.
    std::vector<Planned> planned;
    for (const auto& level : levels) {
        auto* stage = GetStageData(run, level->ID().Str());
        if (!stage) throw Engine::InvalidOperationError("No drawn stage for level " + level->ID().Str());
        NodeAnchor* anchor = AnchorAt(level->Index());
        if (!anchor || !anchor->NodeRoot())
            throw Engine::InvalidOperationError("The map template has no anchor for level " + level->ID().Str() +
                                                " (index " + std::to_string(level->Index()) + ")");
        auto candidate = MstMemoryManager::MissionNode()->FindByID(MstString::Borrow(stage->MissionNodeID()));
        if (!candidate) throw Engine::InvalidOperationError("No map node record " + stage->MissionNodeID());
        const NodeType kind = TemplateKindOf(*candidate);
        if (m_mapNodeReferences.GetAssetReference(kind).empty())
            throw Engine::InvalidOperationError("No node template for kind " + std::to_string(static_cast<int>(kind)));
        planned.push_back({level, candidate, stage, anchor, kind});
    }

    // All instantiations start before the first is awaited; the results keep level order.
    std::vector<Task<Engine::Handle<Engine::SceneNode>>> requests;
    requests.reserve(planned.size());
    for (const auto& plan : planned) requests.push_back(m_mapNodeReferences.CreateNode(plan.kind, *plan.anchor->NodeRoot()));
    std::vector<MapNode*> nodes;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        // Awaiting in request order keeps nodes[i] on planned[i], whichever load finishes first;
        // MapProc relies on that position as the node index.
        auto instance = co_await std::move(requests[i]);
        auto* object = instance.Get();
        auto* node = object ? object->GetComponent<MapNode>() : nullptr;
        if (!node) throw Engine::InvalidOperationError("The node template of " + planned[i].candidate->ID().Str() + " has no MapNode");
        object->SetName(planned[i].candidate->ID().Str());
        node->Setup(mission, planned[i].level, planned[i].candidate, planned[i].anchor, planned[i].stage->IsCleared());
        nodes.push_back(node);
    }

    // The walked route: a line between two cleared levels is light.
    for (const auto& plan : planned) {
        if (!plan.stage->IsCleared()) continue;
        // For example, with levels 1 and 3 cleared and 3 among the successors of 1, the line from
        // 1 to 3 is lit; an uncleared successor keeps its dark line.
        for (const auto& nextID : Save::Parameter::SplitIDs(plan.level->NextMissionLevelID().View())) {
            auto* next = GetStageData(run, nextID);
            auto nextLevel = MstMemoryManager::MissionLevel()->FindByID(MstString::Borrow(nextID));
            if (next && nextLevel && next->IsCleared()) SetLightLine(plan.level->Index(), nextLevel->Index(), true);
        }
    }

    // The start level is where the player sets off: neither it nor its lines show.
    if (auto* start = AnchorAt(0)) start->GetNode().SetActive(false);
    const auto& fromStart = IdxToLines();
    if (auto found = fromStart.find(0); found != fromStart.end())
        for (auto index : found->second)
            if (auto* line = m_lines[index].m_lineImage.Get()) line->SetActive(false);
    co_return nodes;
}

const std::map<int, std::vector<std::size_t>>& MapInitializer::IdxToLines() {
    if (!m_idxBuilt) {
        m_idxToLines.clear();
        for (std::size_t i = 0; i < m_lines.size(); ++i) m_idxToLines[m_lines[i].m_startIdx].push_back(i);
        m_idxBuilt = true;
    }
    return m_idxToLines;
}

void MapInitializer::SetLightLine(int startIdx, int endIdx, bool isLightOn) {
    const auto& lines = IdxToLines();
    auto found = lines.find(startIdx);
    if (found == lines.end()) return;
    for (auto index : found->second) {
        auto& line = m_lines[index];
        if (line.m_endIdx != endIdx) continue;
        if (auto* node = line.m_lineImage.Get())
            for (auto* image : node->GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes))
                image->SetColor(isLightOn ? m_lightLine : m_darkLine);
        // Only the first line with this pair of ends is coloured; a pair without a line changes
        // nothing.
        return;
    }
}

bool MapInitializer::IsLineLight(int startIdx, int endIdx) const {
    // Searches the lines directly, because a const method cannot build the index.
    for (const auto& line : m_lines) {
        if (line.m_startIdx != startIdx || line.m_endIdx != endIdx) continue;
        auto* node = line.m_lineImage.Get();
        if (!node) return false;
        auto images = node->GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes);
        // The first image speaks for the whole line, since SetLightLine gives all of its images
        // the same colour.
        return !images.empty() && images.front()->GetColor() == m_lightLine;
    }
    return false;
}

}  // namespace Zelt::App::Map
