// The map scene's objects, drawn from shapes and the generated node icons: the scene with its scroll
// view, the node templates of every kind, the partner and boss markers, the area title, and a map
// template per mission laid out from its levels.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/text/TextTable.h"
#include "engine/anim/ClipSet.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "master/records/MissionLevel.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/scene/MapProc.h"
#include "save/records/SaveMaster.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/PointerArea.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Map {

using Engine::Color;
using Engine::SceneNode;
using Engine::Vector2;
using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;

namespace {

// BuildScene writes the three keys below into the scene's fields and RegisterMapScene registers
// templates under them, so both sides must go on using the same constants.
constexpr const char* k_playerMarkerKey = "MapChara/Player";
constexpr const char* k_bossMarkerKey = "MapChara/Boss";
constexpr const char* k_telopKey = "MapTitleTelop";
// Measured from column centre to column centre: with nodes 120 wide, 180 stays free between two
// neighbours for the dots of a line.
constexpr float k_levelSpacing = 300.0f;
// Also centre to centre. Three rows stand at 230, 0 and -230, so with half a node (60) they reach
// 290 of the 380 that half of k_mapHeight offers.
constexpr float k_rowSpacing = 230.0f;
constexpr float k_mapMargin = 240.0f;
constexpr float k_mapHeight = 760.0f;
// Anchors, rings, kind plates and the gap BuildLine leaves at both ends of a line are derived from
// this size, so a change here moves them together.
constexpr float k_nodeSize = 120.0f;
// The area title stands at the top of the map's band (its top at y 390), above the upper row's nodes
// with their rings (up to y 177) and the boss marker (up to y 185): over the route it hid the node the
// player is about to choose, lit from the map's opening, until it had faded out.
constexpr Vector2 k_telopSize{1300.0f, 170.0f};
// Centre of the title: at a height of 170 it covers y 205 to 375, between the boss marker's top at
// 185 and the band's top at 390.
constexpr float k_telopY = 290.0f;

// The dots are built in the dark colour; BuildMap hands both colours to the MapInitializer
// together with the lines.
const Color k_darkLine{0.22f, 0.24f, 0.3f, 1.0f};
const Color k_lightLine{0.98f, 0.82f, 0.4f, 1.0f};

// The name is part of three lookups: the template key, the icon's file name and the text key
// "Map_Node_" plus name. Renaming one here needs the matching icon and text.
struct Kind {
    NodeType type;
    const char* name;
    Color badge;
};

// One list drives both the registration of the node templates and the references each map
// receives, so a kind added here reaches both. The names are string literals, so a copied Kind, as
// captured by the template builders, keeps a valid pointer.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {NodeType::Start, "Start", {0.5f, 0.75f, 0.55f, 1}},      {NodeType::Battle, "Battle", {0.85f, 0.35f, 0.3f, 1}},
        {NodeType::EliteBattle, "EliteBattle", {0.75f, 0.25f, 0.6f, 1}},
        {NodeType::BossBattle, "BossBattle", {0.55f, 0.1f, 0.12f, 1}}, {NodeType::Event, "Event", {0.35f, 0.55f, 0.9f, 1}},
        {NodeType::Treasure, "Treasure", {0.95f, 0.75f, 0.25f, 1}}, {NodeType::Shop, "Shop", {0.3f, 0.75f, 0.7f, 1}},
        {NodeType::Rest, "Rest", {0.95f, 0.55f, 0.25f, 1}},       {NodeType::Clear, "Clear", {0.9f, 0.9f, 0.9f, 1}},
        {NodeType::Failed, "Failed", {0.4f, 0.4f, 0.4f, 1}},
    };
    return kinds;
}

// Registration and BuildMap must arrive at the same key for a kind, for example "MapNode/Battle",
// so both go through this function.
std::string NodeTemplateKey(const char* kind) { return std::string("MapNode/") + kind; }

// Each state is given as name, length and loop flag, and turned into the JSON that ClipSet reads.
// The state names must match the ones mapped on the ClipStateFade that follows the same player.
std::shared_ptr<const Engine::ClipSet> Clips(const std::string& defaultState,
                                             std::initializer_list<std::tuple<const char*, float, bool>> states) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, length, loop] : states) list.push_back({{"name", name}, {"length", length}, {"loop", loop}});
    return Engine::ClipSet::FromJson(nlohmann::json{{"default", defaultState}, {"states", list}});
}

// Raycast is off unless asked for, so decoration such as dots, rings and plates does not catch the
// pointer meant for a node. With an empty sprite the image stays a plain area of its colour.
Engine::Ui::Image& AddImage(SceneNode& node, Color color, const std::string& sprite = {}, bool raycast = false) {
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetColor(color);
    if (!sprite.empty()) image.SetSprite(sprite);
    image.SetRaycastTarget(raycast);
    return image;
}

// Builds the template of one kind. The boss differs in component, clips and size; after that
// branch both variants are set up through the same MapNode pointer.
void BuildNode(SceneNode& root, const Kind& kind) {
    Place(root, {0, 0}, {k_nodeSize, k_nodeSize});
    // The badge takes the pointer; its icon shows the kind.
    auto& badge = AddImage(root, Color{1, 1, 1, 1}, "MapNode/Icon_" + std::string(kind.name) + ".png", true);
    auto& button = root.AddComponent<Engine::Ui::Button>();
    // Centred at 44, 44 and 54 wide, the mark spans 17 to 71 and so overhangs the upper right
    // corner of a 120 badge (at 60) by 11. It starts inactive, as a new node is not yet cleared.
    auto& clear = Place(SceneNode::CreateUi("ClearIcon", &root), {44, 44}, {54, 54});
    AddImage(clear, Color{1, 1, 1, 1}, "MapNode/Icon_Cleared.png");
    clear.SetActive(false);
    MapNode* node = nullptr;
    if (kind.type == NodeType::BossBattle) {
        // The player is added before the BossNode because its address is handed over right after.
        auto& player = root.AddComponent<Engine::ClipPlayer>(Clips("Default", {{"Default", 0.0f, false}, {"Start", 1.2f, false}}));
        auto& boss = root.AddComponent<BossNode>();
        boss.SetClipPlayer(&player);
        node = &boss;
        // Replaces the size placed at the top: 120 * 1.4 makes the boss badge 168 wide and high.
        root.GetRectTransform()->SetSizeDelta({k_nodeSize * 1.4f, k_nodeSize * 1.4f});
    } else {
        node = &root.AddComponent<MapNode>();
    }
    node->SetupTemplate(kind.type, &badge, &clear, Color{0.72f, 0.72f, 0.78f, 1}, Color{0.32f, 0.32f, 0.38f, 1}, &button);
    // The kind in words under the badge, shown while the node has the focus.
    if (kind.type != NodeType::Start && kind.type != NodeType::Clear && kind.type != NodeType::Failed) {
        // A kind that gets here needs a text entry, for example "Map_Node_EliteBattle". Start,
        // Clear and Failed get neither plate nor label.
        const std::string name = TextTable::GetUIText(std::string("Map_Node_") + kind.name);
        // For a 120 badge the centre is at -60 - 34 = -94; at a height of 48 the plate's top is at
        // -70, 10 below the badge.
        auto& plate = Place(SceneNode::CreateUi("KindName", &root), {0, -k_nodeSize * 0.5f - 34}, {280, 48});
        AddImage(plate, Color{0.05f, 0.06f, 0.08f, 1});
        auto& text = UI::TemplateLayout::MakeText("Text", plate, {0, 0}, {270, 48}, 30);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        text.SetText(name);
        // The plate is handed over rather than the text, so background and words are shown and
        // hidden as one.
        node->SetKindLabel(&plate);
    }
}

// The root is a mere point to be set on a node; the picture hangs above it. Both sizes start 55
// above that point (130 - 75 for the boss, 110 - 55 for the player), so the two markers stand at
// the same height over a node.
void BuildMarker(SceneNode& root, bool boss) {
    Place(root, {0, 0}, {1, 1});
    // The hide state's name comes from MapChara's own constant, so the clip set follows if that
    // name changes.
    auto& player = root.AddComponent<Engine::ClipPlayer>(
        Clips("Default", {{"Default", 0.0f, false}, {"InOut", 0.6f, false}, {Chara::MapChara::k_animeStateHide, 0.0f, false}}));
    auto& picture = Place(SceneNode::CreateUi("Image", &root), {0, boss ? 130.0f : 110.0f}, boss ? Vector2{150, 150} : Vector2{110, 110});
    auto& image = AddImage(picture, Color{1, 1, 1, 1});
    UI::ClipStateFade::AddTo(picture, player, 1.0f).Map("InOut", {{0, 0.2f}, {0.5f, 1}, {1, 1}});
    root.AddComponent<Chara::MapChara>().Setup(&player, &image);
}

// "Default" maps to alpha 0, so a new title stays invisible until "in" is played; "out" takes it
// back to 0. The fade sits on the root, which carries both the background and the text.
void BuildTelop(SceneNode& root) {
    Place(root, {0, 0}, k_telopSize);
    auto& player = root.AddComponent<Engine::ClipPlayer>(
        Clips("Default", {{"Default", 0.0f, false}, {"in", 0.6f, false}, {"out", 0.6f, false}}));
    AddImage(root, Color{0.04f, 0.05f, 0.1f, 0.85f});
    UI::ClipStateFade::AddTo(root, player, 0.0f).Map("Default", 0, 0).Map("in", 0, 1).Map("out", 1, 0);
    auto& text = UI::TemplateLayout::MakeText("Title", root, {0, 0}, {1260, 150}, 84);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text.SetColor(Color{0.98f, 0.9f, 0.7f, 1});
    root.AddComponent<MapTitleTelop>().Setup(&text, &player);
}

// Dots from a to b (skipping the ends, where the nodes stand).
void BuildLine(SceneNode& line, Vector2 a, Vector2 b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // About one step per 26 units. Two nodes in the same row of neighbouring columns are 300
    // apart: 11 steps of about 27.3. Under 52 units there is a single step, so the loop places no
    // dot, and coincident ends never lead to a division by zero length.
    const int dots = std::max(1, static_cast<int>(length / 26.0f));
    for (int d = 1; d < dots; ++d) {
        const float t = static_cast<float>(d) / static_cast<float>(dots);
        // Drops dots within 60 units of either centre. In the 300 example d = 1, 2, 9 and 10 fall
        // away (at most 54.5 from an end), which leaves the six dots 3 to 8.
        if (t * length < k_nodeSize * 0.5f || (1.0f - t) * length < k_nodeSize * 0.5f) continue;
        auto& dot = Place(SceneNode::CreateUi("Dot", &line), {a.x + dx * t, a.y + dy * t}, {12, 12});
        AddImage(dot, k_darkLine);
    }
}

// Works in passes that build on each other: levels are grouped into columns, columns give a
// position per level index, and lines and anchors are then placed from those positions before the
// MapInitializer receives the result.
void BuildMap(SceneNode& root, const std::vector<std::shared_ptr<const Mst::Class::MissionLevel>>& levels) {
    // Columns by level, rows spread within a column in index order.
    std::map<int, std::vector<int>> columns;
    // Starts at -1 so that a mission without levels yields an anchor list of size 0; its map is
    // then just the two margins, 480 wide.
    int maxIndex = -1;
    int maxLevel = 0;
    for (const auto& level : levels) {
        columns[level->Level()].push_back(level->Index());
        maxIndex = std::max(maxIndex, level->Index());
        maxLevel = std::max(maxLevel, level->Level());
    }
    // Columns count from level 0, so a highest level of 10 gives 480 + 3000 = 3480. A level number
    // nobody uses still takes up its 300.
    const float width = k_mapMargin * 2.0f + k_levelSpacing * static_cast<float>(maxLevel);
    // Anchors and pivot are changed to the middle of the left edge, so the map starts flush with
    // the content's left edge and grows to the right with its width.
    auto& rect = *Place(root, {0, 0}, {width, k_mapHeight}).GetRectTransform();
    rect.SetAnchorMin({0, 0.5f});
    rect.SetAnchorMax({0, 0.5f});
    rect.SetPivot({0, 0.5f});
    rect.SetAnchoredPosition({0, 0});

    // Keyed by the level's index, which must be unique within the mission: a second level with the
    // same index would overwrite the first one's place.
    std::map<int, Vector2> position;
    for (auto& [level, indexes] : columns) {
        // Makes the rows follow the index whatever order the records came in; the lowest index
        // ends up on top.
        std::sort(indexes.begin(), indexes.end());
        const float count = static_cast<float>(indexes.size());
        // Rows are centred on y 0: a single level stands at 0, two at 115 and -115, three at 230,
        // 0 and -230. The negative spacing makes a later row go down.
        for (std::size_t k = 0; k < indexes.size(); ++k)
            position[indexes[k]] = {k_mapMargin + k_levelSpacing * static_cast<float>(level),
                                    (static_cast<float>(k) - (count - 1.0f) * 0.5f) * -k_rowSpacing};
    }
    // Positions are in the map's own space (its left edge is x 0); children are placed from its centre.
    const Vector2 centre{width * 0.5f, 0};

    auto& linesRoot = Stretch(SceneNode::CreateUi("Lines", &root));
    std::vector<LineObjectInfo> lines;
    // Connections name their target by ID, while positions, anchors and lines work with indexes;
    // this translates between them.
    std::map<std::string, int> indexOf;
    for (const auto& level : levels) indexOf[level->ID().Str()] = level->Index();
    for (const auto& level : levels) {
        // One field can list several successors, and each of them gets a line of its own.
        for (const auto& next : Save::Parameter::SplitIDs(level->NextMissionLevelID().View())) {
            auto found = indexOf.find(next);
            // An ID that belongs to none of this mission's levels draws no line.
            if (found == indexOf.end()) continue;
            auto& line = Stretch(SceneNode::CreateUi("Line_" + std::to_string(level->Index()) + "_" + std::to_string(found->second), &linesRoot));
            Vector2 a = position[level->Index()];
            Vector2 b = position[found->second];
            BuildLine(line, {a.x - centre.x, a.y}, {b.x - centre.x, b.y});
            // Keeps both end indexes with the parent of the dots, so a single connection can be
            // found and recoloured as a whole.
            lines.push_back({level->Index(), found->second, &line});
        }
    }

    // Slots are addressed by level index, which therefore must not be negative. Gaps stay null:
    // indexes 0, 1 and 3 give four slots with slot 2 empty, so readers have to check for null.
    std::vector<NodeAnchor*> anchors(static_cast<std::size_t>(maxIndex + 1), nullptr);
    for (const auto& [index, at] : position) {
        auto& node = Place(SceneNode::CreateUi("Anchor_" + std::to_string(index), &root), {at.x - centre.x, at.y},
                           {k_nodeSize, k_nodeSize});
        // The default clip lasts longer than the longest frame, so the ring's fade sees it play and lets
        // go of the looping "Selected"; a clip of no length would end unseen and leave the ring lit.
        auto& player = node.AddComponent<Engine::ClipPlayer>(Clips("Default", {{"Default", 0.5f, false},
                                                                               {"Start", 1.0f, false},
                                                                               {"Selecting", 0.2f, false},
                                                                               {"Selected", 1.0f, true}}));
        // 164 wide, so the ring stands out 22 beyond the node on each side.
        auto& ring = Place(SceneNode::CreateUi("Ring", &node), {0, 0}, {k_nodeSize + 44, k_nodeSize + 44});
        AddImage(ring, Color{1.0f, 0.86f, 0.45f, 1}, "MapNode/Icon_Ring.png");
        // "Start" flashes once and ends dark, "Selecting" fades in, and "Selected" pulses down to
        // 0.55 and back. The pulse begins and ends at 1, so the loop has no jump.
        UI::ClipStateFade::AddTo(ring, player, 0.0f)
            .Map("Default", 0, 0)
            .Map("Start", {{0, 0}, {0.5f, 1}, {1, 0}})
            .Map("Selecting", 0, 1)
            .Map("Selected", {{0, 1}, {0.5f, 0.55f}, {1, 1}});
        // An empty parent filling the anchor. The anchor itself knows no kind; the templates by
        // kind go to the MapInitializer through the references below.
        auto& nodeRoot = Stretch(SceneNode::CreateUi("NodeRoot", &node));
        auto& anchor = node.AddComponent<NodeAnchor>();
        anchor.Setup(&player, &nodeRoot);
        anchors[static_cast<std::size_t>(index)] = &anchor;
    }

    MapNodeReferences references;
    // Only keys are stored here, so the node templates must have been registered by
    // RegisterMapScene before a map's nodes are created from them.
    for (const auto& kind : Kinds()) references.Set(kind.type, NodeTemplateKey(kind.name));
    root.AddComponent<MapInitializer>().Setup(std::move(anchors), std::move(references), std::move(lines), k_darkLine, k_lightLine);
}

// Builds the fixed frame of the scene and collects pointers to its parts in the fields, which go
// to MapProc at the very end. The map, markers and title are not built here: the fields carry just
// the template keys of the last two.
void BuildScene() {
    auto& root = SceneNode::Create("MapProc");
    auto& camera = SceneNode::Create("Main Camera", &root);
    camera.AddComponent<Engine::Camera>();
    camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
        SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);

    auto& canvas = Stretch(SceneNode::CreateUi("Canvas", &root));
    canvas.AddComponent<Engine::Ui::Canvas>();
    AddImage(Stretch(SceneNode::CreateUi("Backdrop", &canvas)), Color{0.07f, 0.11f, 0.13f, 1});
    auto& band = Place(SceneNode::CreateUi("Band", &canvas), {0, -20}, {1920, 820});
    AddImage(band, Color{0.1f, 0.16f, 0.17f, 1});

    MapProc::SceneFields fields;
    // Same place and size as the band behind it, y 390 down to -430; the clip cuts off whatever
    // part of the map lies outside.
    auto& viewport = Place(SceneNode::CreateUi("MapViewPort", &canvas), {0, -20}, {1920, 820});
    viewport.AddComponent<Engine::Ui::RectClip>();
    // The scroll view takes drags and the wheel anywhere over the map.
    UI::TakePointerOver(viewport);
    auto& scroll = viewport.AddComponent<Engine::Ui::ScrollRect>();
    // Pinned to the viewport's left edge and stretched over its height, hence a height delta of 0.
    // At 1920 it is exactly as wide as the viewport and, being clamped, has no room to scroll; a
    // content 3480 wide could travel 1560.
    auto& content = SceneNode::CreateUi("MapContent", &viewport);
    auto& contentRect = *content.GetRectTransform();
    contentRect.SetAnchorMin({0, 0});
    contentRect.SetAnchorMax({0, 1});
    contentRect.SetPivot({0, 0.5f});
    contentRect.SetSizeDelta({1920, 0});
    scroll.SetContent(&contentRect);
    scroll.SetVertical(false);
    scroll.SetMovement(Engine::Ui::MovementType::Clamped);
    // A notch of the wheel a step along the route; turned down, it moves on to the right.
    scroll.SetScrollSensitivity(UI::TemplateLayout::k_wheelNotchStep);
    auto& scroller = viewport.AddComponent<MapScroller>();
    scroller.SetScrollArea(&scroll);
    fields.mapViewPort = &viewport;
    fields.mapContent = &content;
    fields.mapScroller = &scroller;

    // Between the run's status bar (down to y 470) and the map's band (up to y 390).
    auto& areaName = Place(SceneNode::CreateUi("AreaName", &canvas), {-560, 430}, {760, 72});
    AddImage(areaName, Color{0.04f, 0.05f, 0.1f, 0.7f});
    auto& areaText = UI::TemplateLayout::MakeText("Text", areaName, {0, 0}, {720, 64}, 48);
    areaText.SetAlignment(Engine::Ui::TextAnchor::MiddleLeft);
    areaText.SetColor(Color{0.98f, 0.9f, 0.7f, 1});
    fields.areaNameText = &areaText;
    // The group sits on the plate, so its alpha fades background and text together.
    fields.areaNameGroup = &areaName.AddComponent<Engine::Ui::CanvasGroup>();

    // An empty place for the title, of the title's own size, so the template's root at 0, 0 fills
    // it.
    fields.telopRoot = &Place(SceneNode::CreateUi("TelopRoot", &canvas), {0, k_telopY}, k_telopSize);
    fields.telopObject = k_telopKey;
    fields.mapChPlayer = k_playerMarkerKey;
    fields.mapChBoss = k_bossMarkerKey;

    // The guides name the keys of the device in use; the drag is the mouse's alone.
    using InputManagement::HintKey;
    using InputManagement::KeyGuide;
    const InputManagement::KeyGuideEntry scrollGuide = KeyGuide(HintKey::SelectHorizontal, "Map_Guide_Scroll", "Map_Guide_ScrollOrDrag");
    const std::vector<InputManagement::KeyGuideEntry> normalGuide = {KeyGuide(HintKey::SelectVertical, "Map_Guide_Route"),
                                                                     KeyGuide(HintKey::Submit, "Map_Guide_Go"), scrollGuide};
    const std::vector<InputManagement::KeyGuideEntry> menuGuide = {scrollGuide, KeyGuide(HintKey::Cancel, "Common_Back")};
    // Both guides lie on the same spot, below the band's lower edge at -430, so only one of them
    // may be visible at a time; the separate lists let them be switched by mode.
    for (auto [name, entries, list] : {std::tuple{"GuideNormal", &normalGuide, &fields.guideNormal},
                                       std::tuple{"GuideMenu", &menuGuide, &fields.guideMenu}}) {
        auto& guide = Place(SceneNode::CreateUi(name, &canvas), {0, -490}, {1800, 70});
        auto& text = UI::TemplateLayout::MakeText("Text", guide, {0, 0}, {1800, 60}, 34);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        text.SetColor(Color{0.8f, 0.84f, 0.9f, 1});
        text.GetNode().AddComponent<UI::KeyGuideText>().SetEntries(*entries);
        list->push_back(&guide);
    }

    // Comes last because the fields are moved away here and must be complete by then.
    root.AddComponent<MapProc>().SetSceneFields(std::move(fields));
}

}  // namespace

// A mission without a Prefab key gets no template. Missions that share a key share the map of
// whichever was registered first, since later calls return early.
void EnsureMapTemplate(const Mst::Class::Mission& mission) {
    const std::string key = mission.Prefab().Str();
    if (key.empty() || Engine::Stowage::Locate<Engine::Asset>(key)) return;
    auto rows = Mst::MstMemoryManager::MissionLevel()->FindByMissionID(mission.MissionID());
    std::vector<std::shared_ptr<const Mst::Class::MissionLevel>> levels(rows.begin(), rows.end());
    // The level records are looked up now and captured as shared pointers, so they stay alive for
    // as long as the builder does, and the map reflects the records of this moment.
    Engine::Stowage::RegisterTemplate(key, [levels](SceneNode& root) { BuildMap(root, levels); });
}

// May be called repeatedly: each key is checked first, and a template already present under it is
// kept.
void RegisterMapScene() {
    for (const auto& kind : Kinds()) {
        const std::string key = NodeTemplateKey(kind.name);
        // The builder captures its Kind by value, so it does not depend on the loop variable.
        if (!Engine::Stowage::Locate<Engine::Asset>(key))
            Engine::Stowage::RegisterTemplate(key, [kind](SceneNode& root) { BuildNode(root, kind); });
    }
    if (!Engine::Stowage::Locate<Engine::Asset>(k_playerMarkerKey))
        Engine::Stowage::RegisterTemplate(k_playerMarkerKey, [](SceneNode& root) { BuildMarker(root, false); });
    if (!Engine::Stowage::Locate<Engine::Asset>(k_bossMarkerKey))
        Engine::Stowage::RegisterTemplate(k_bossMarkerKey, [](SceneNode& root) { BuildMarker(root, true); });
    if (!Engine::Stowage::Locate<Engine::Asset>(k_telopKey))
        Engine::Stowage::RegisterTemplate(k_telopKey, [](SceneNode& root) { BuildTelop(root); });
    const std::string key = SceneManagement::SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Map);
    // This early return skips only the scene's registration; a template registered below it would
    // be missed whenever the scene already exists.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneManagement::SceneName::k_Map, [](Engine::Scene&) { BuildScene(); });
}

}  // namespace Zelt::App::Map
