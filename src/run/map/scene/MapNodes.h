#pragma once
// The map object of a mission and its nodes: the anchors the template places per level index, the node
// objects built in them from the run's drawn stages, their colours, cleared marks and selection, and the
// lines between levels that light up along the walked route.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/runtime/MathColor.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/runtime/Signal.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "master/records/Mission.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "run/map/MapNodeModel.h"
#include "run/reward/RunContext.h"
#include "save/records/MapParameter.h"

namespace Zelt::App::Map {

using NodeType = Save::Parameter::MapParameter::NodeType;

class NodeAnchor : public Engine::Component {
public:
    void Setup(Engine::ClipPlayer* clipPlayer, Engine::SceneNode* nodeRoot) {
        m_clipPlayer = clipPlayer;
        m_nodeRoot = nodeRoot;
    }
    Engine::SceneNode* NodeRoot() const { return m_nodeRoot.Get(); }
    bool IsSelected() const { return m_isSelected; }

    // "Selecting", then "Selected" once it has ended, if still selected.
    void Selected();
    // Back to the default clip.
    void Deselected();
    void PlayStartAnime();

protected:
    void Update() override;

private:
    void Play(const char* clip);

    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
    Engine::Handle<Engine::SceneNode> m_nodeRoot;
    bool m_isSelected = false;
    bool m_waitSelecting = false;
};

class MapNode : public Engine::Component, public Engine::Ui::IPointerEnterHandler {
public:
    enum class ColorModeDef { Default = 0, Normal = 1, Half = 2, Dark = 3 };

    // What the node template gives.
    void SetupTemplate(NodeType nodeType, Engine::Ui::Image* icon, Engine::SceneNode* clearIcon, Engine::Color halfColor,
                       Engine::Color darkColor, Engine::Ui::Button* button) {
        m_nodeType = nodeType;
        m_icon = icon;
        m_clearIcon = clearIcon;
        m_halfColor = halfColor;
        m_darkColor = darkColor;
        m_button = button;
    }
    void Setup(std::shared_ptr<const Mst::Class::Mission> mission, std::shared_ptr<const Mst::Class::MissionLevel> level,
               std::shared_ptr<const Mst::Class::MissionNode> node, NodeAnchor* anchor, bool isCleared);

    NodeType GetNodeType() const { return m_nodeType; }
    ColorModeDef ColorMode() const { return m_colorMode; }
    void SetColorMode(ColorModeDef mode);
    Engine::Color IconColor() const;
    bool IsCleared() const { return m_isCleared; }
    void SetIsCleared(bool value);
    bool ClearIconShown() const;
    NodeAnchor* Anchor() const { return m_anchor.Get(); }
    Engine::Ui::Button* CachedButton();

    const std::shared_ptr<const Mst::Class::Mission>& MstMission() const { return m_mission; }
    const std::shared_ptr<const Mst::Class::MissionLevel>& MstMissionLevel() const { return m_level; }
    const std::shared_ptr<const Mst::Class::MissionNode>& MstMissionNode() const { return m_node; }

    // The kind's name, shown only while the node has the focus.
    void SetKindLabel(Engine::SceneNode* label);
    Engine::SceneNode* KindLabel() const { return m_kindLabel.Get(); }

    void Selected();
    void Deselected();
    virtual void PlayStartAnime();
    virtual void StopStartAnime();

    // The pointer entering the node's button.
    Engine::Signal<>& OnPointerEnterSignal() { return m_pointerEnter; }
    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;

private:
    NodeType m_nodeType = NodeType::Default;
    Engine::Handle<Engine::Ui::Image> m_icon;
    Engine::Handle<Engine::SceneNode> m_clearIcon;
    Engine::Color m_halfColor{0.6f, 0.6f, 0.6f, 1.0f};
    Engine::Color m_darkColor{0.3f, 0.3f, 0.3f, 1.0f};
    Engine::Handle<Engine::Ui::Button> m_button;
    Engine::Handle<Engine::SceneNode> m_kindLabel;
    Engine::Handle<NodeAnchor> m_anchor;
    ColorModeDef m_colorMode = ColorModeDef::Dark;
    std::shared_ptr<const Mst::Class::Mission> m_mission;
    std::shared_ptr<const Mst::Class::MissionLevel> m_level;
    std::shared_ptr<const Mst::Class::MissionNode> m_node;
    bool m_isCleared = false;
    Engine::Signal<> m_pointerEnter;
};

class BossNode : public MapNode {
public:
    void SetClipPlayer(Engine::ClipPlayer* player) { m_clipPlayer = player; }
    void PlayStartAnime() override;
    void StopStartAnime() override;

private:
    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
};

// Node templates by node kind.
class MapNodeReferences {
public:
    static constexpr std::size_t k_kindCount = 11;
    void Set(NodeType type, std::string templateKey) { m_keys[static_cast<std::size_t>(type)] = std::move(templateKey); }
    // "" for Default and for a kind without a template.
    const std::string& GetAssetReference(NodeType type) const;
    // The instance under parent; null when the kind has no template.
    Engine::Task<Engine::Handle<Engine::SceneNode>> CreateNode(NodeType type, Engine::SceneNode& parent) const;

private:
    std::array<std::string, k_kindCount> m_keys;
};

struct LineObjectInfo {
    int m_startIdx = 0;
    int m_endIdx = 0;
    Engine::Handle<Engine::SceneNode> m_lineImage;  // the line's dots are its images
};

class MapInitializer : public Engine::Component {
public:
    static constexpr int k_eliteBattle = 2;
    static constexpr int k_bossBattle = 3;

    void Setup(std::vector<NodeAnchor*> anchors, MapNodeReferences references, std::vector<LineObjectInfo> lines,
               Engine::Color darkLine, Engine::Color lightLine);

    // One node per level in ascending Index over the run's drawn map (the map visit drew it and marked
    // the level just left), lights the walked route and hides anchor 0. A level without a drawn stage or
    // an anchor, a battle without a record, an unhandled kind or a kind without a template fail with an
    // error naming it; nothing is half built then (the caller drops the map).
    Engine::Task<std::vector<MapNode*>> CreateNodesTask(Run::RunContext& run,
                                                        std::shared_ptr<const Mst::Class::Mission> mission);
    static Save::Parameter::DrawnStageData* GetStageData(Run::RunContext& run, const std::string& levelID);
    // The node kind whose template a candidate gets; fails for a missing battle or an unhandled type.
    static NodeType TemplateKindOf(const Mst::Class::MissionNode& candidate);

    void SetLightLine(int startIdx, int endIdx, bool isLightOn);
    bool IsLineLight(int startIdx, int endIdx) const;
    NodeAnchor* AnchorAt(int index) const;
    const std::vector<LineObjectInfo>& Lines() const { return m_lines; }

private:
    const std::map<int, std::vector<std::size_t>>& IdxToLines();

    std::vector<Engine::Handle<NodeAnchor>> m_nodeAnchors;
    MapNodeReferences m_mapNodeReferences;
    std::vector<LineObjectInfo> m_lines;
    Engine::Color m_darkLine;
    Engine::Color m_lightLine;
    std::map<int, std::vector<std::size_t>> m_idxToLines;
    bool m_idxBuilt = false;
};

}  // namespace Zelt::App::Map
