/*
 * Fills and drives the tabbed lists of a play record: cards, charms, nodes, commissions and
 * special cards. BuildPlayRecordView creates the scene nodes and hands them over through SetParts;
 * Setup then stores the arguments, fills every tab, measures the rows and shows the default tab,
 * after which StartInput connects buttons and input actions. Rows load their pictures in tasks
 * nobody awaits and raise a flag that the tab fill polls. The tab index ties together the tab
 * sets, row sizes and scrollers, so those lists have to stay in the same order. Code that resumes
 * after a wait goes through handles, because the nodes may be gone by then.
 */
#include "books/records/PlayRecordView.h"

#include <algorithm>
#include <cmath>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/WhenAll.h"
#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/PointerArea.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/faces/MasterLookup.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::PlayRecord::Record {

using Engine::CancellationToken;
using Engine::CancellationTokenSource;
using Engine::Color;
using Engine::Handle;
using Engine::SceneNode;
using Engine::Task;
using Engine::Vector2;
namespace Ui = Engine::Ui;
using namespace UI::TemplateLayout;

namespace {

// An object of an earlier fill: hidden at once (so that rows and anchors count only the new ones),
// destroyed in the frame's destruction step.
void Retire(SceneNode& node) {
    node.SetActive(false);
    Engine::Destroy(node);
}

// A face that fails to load still lets its row complete.
Task<> Guarded(Task<> task) {
    // Cancellation ends quietly and other standard exceptions are logged; neither reaches the
    // awaiting code, so the lines after the wait still run.
    try {
        co_await task;
    } catch (const Engine::OperationCanceledError&) {
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

// Takes the tasks by value so that the coroutine owns them while it is suspended. Each is wrapped
// on its own, so one failing face does not end the wait for the others.
Task<> WaitAllGuarded(std::vector<Task<>> tasks) {
    if (tasks.empty()) co_return;
    std::vector<Task<>> guarded;
    guarded.reserve(tasks.size());
    for (auto& task : tasks) guarded.push_back(Guarded(std::move(task)));
    co_await Engine::WhenAll(std::move(guarded));
}

}  // namespace

// ---- Rows ----

void PlayRecordCardsItem::SetFaces(std::vector<UI::CommonCardUIImage*> faces) {
    // Slot order matters: SetupTask gives card k to face k.
    m_cardUIImageList.clear();
    for (auto* face : faces) m_cardUIImageList.emplace_back(face);
}

int PlayRecordCardsItem::ShownFaces() const {
    int shown = 0;
    for (const auto& face : m_cardUIImageList)
        if (face && face->GetNode().ActiveSelf()) ++shown;
    return shown;
}

// Starting again replaces the run before it: the flag drops, the earlier token is cancelled, and a
// new source is stored. Cards beyond the number of faces are not shown, so callers cut their list
// into rows first.
Task<> PlayRecordCardsItem::SetupTask(std::vector<CardRecord> cards) {
    m_isSetupCompleted = false;
    if (m_cts) m_cts->Cancel();
    // The local shared pointer keeps this run's source alive even after a later run has replaced
    // the member.
    auto cts = std::make_shared<CancellationTokenSource>();
    m_cts = cts;
    std::vector<Task<>> tasks;
    for (std::size_t k = 0; k < m_cardUIImageList.size(); ++k) {
        UI::CommonCardUIImage* face = m_cardUIImageList[k].Get();
        if (!face) continue;
        // A row of three cards on four faces shows faces 0 to 2 and hides face 3. Hidden faces get
        // no task and do not hold up the row.
        face->GetNode().SetActive(k < cards.size());
        if (k < cards.size()) tasks.push_back(face->SetupTask(cards[k].CardID(), cards[k].Level(), cts->Token()));
    }
    // The row can be destroyed while its faces load. After the wait only this handle is used, not
    // the members directly.
    Handle<PlayRecordCardsItem> self(this);
    co_await WaitAllGuarded(std::move(tasks));
    cts->Dispose();
    if (PlayRecordCardsItem* row = self.Get()) {
        // A newer run may have stored its own source meanwhile; clearing that one would leave the
        // next restart nothing to cancel.
        if (row->m_cts == cts) row->m_cts.reset();
        row->m_isSetupCompleted = true;
    }
}

void PlayRecordSPCardsItem::SetFaces(std::vector<UI::CommonSpecialCardUIImage*> faces) {
    m_spCardUIImageList.clear();
    for (auto* face : faces) m_spCardUIImageList.emplace_back(face);
}

int PlayRecordSPCardsItem::ShownFaces() const {
    int shown = 0;
    for (const auto& face : m_spCardUIImageList)
        if (face && face->GetNode().ActiveSelf()) ++shown;
    return shown;
}

// Follows the same replace-and-cancel order as the card row, but passes the special card itself to
// the face, with no level beside it.
Task<> PlayRecordSPCardsItem::SetupTask(std::vector<SpecialCardPtr> cards) {
    m_isSetupCompleted = false;
    if (m_cts) m_cts->Cancel();
    auto cts = std::make_shared<CancellationTokenSource>();
    m_cts = cts;
    std::vector<Task<>> tasks;
    for (std::size_t k = 0; k < m_spCardUIImageList.size(); ++k) {
        UI::CommonSpecialCardUIImage* face = m_spCardUIImageList[k].Get();
        if (!face) continue;
        face->GetNode().SetActive(k < cards.size());
        if (k < cards.size()) tasks.push_back(face->SetupTask(cards[k], cts->Token()));
    }
    Handle<PlayRecordSPCardsItem> self(this);
    co_await WaitAllGuarded(std::move(tasks));
    cts->Dispose();
    if (PlayRecordSPCardsItem* row = self.Get()) {
        if (row->m_cts == cts) row->m_cts.reset();
        row->m_isSetupCompleted = true;
    }
}

void PlayRecordCharmItem::SetParts(UI::CommonCharmUIImage* icon, Ui::Text* name, SceneNode* equipMarker) {
    m_commonCharmUIImage = icon;
    m_charmName = name;
    m_equipObject = equipMarker;
}

// A null charm blanks the name, hides the marker, leaves the icon alone and still completes, so
// the tab's wait can end. A charm unknown to the master data gets an empty name and a warning, but
// its icon is still set up.
Task<> PlayRecordCharmItem::SetupTask(CharmPtr charm) {
    m_isSetupCompleted = false;
    m_charm = charm;
    Handle<PlayRecordCharmItem> self(this);
    auto mst = charm ? UI::Faces::MasterLookup::Charm(charm->CharmID()) : nullptr;
    if (SceneNode* marker = m_equipObject.Get()) marker->SetActive(charm && charm->Equipped());
    if (Ui::Text* name = m_charmName.Get()) name->SetText(mst ? mst->Name().Str() : std::string());
    if (!mst && charm) Engine::Log::Warning("PlayRecordCharmItem: the charm " + charm->CharmID() + " is not in the master data");
    // Guarded keeps a failing icon from skipping the completion flag below, which the tab fill
    // waits for.
    if (UI::CommonCharmUIImage* icon = m_commonCharmUIImage.Get(); icon && charm) co_await Guarded(icon->SetupTask(charm, true));
    if (PlayRecordCharmItem* row = self.Get()) row->m_isSetupCompleted = true;
}

void PlayRecordNodeListItem::SetRoots(std::vector<SceneNode*> roots) {
    m_nodeRoots.clear();
    for (auto* root : roots) m_nodeRoots.emplace_back(root);
}

// Counts anchors, not icons: the first active child settles an anchor. Retired icons are inactive
// and so do not count.
int PlayRecordNodeListItem::ShownNodes() const {
    int shown = 0;
    for (const auto& root : m_nodeRoots) {
        if (!root) continue;
        for (auto* child : root->GetTransform().Children())
            if (child->GetNode().ActiveSelf()) {
                ++shown;
                break;
            }
    }
    return shown;
}

namespace {

// What stands for a node kind: the name builds both the badge path and the node's name, while the
// label and colour are used only when no badge picture is found.
struct NodeLook {
    NodeType type;
    const char* name;
    const char* label;
    Color color;
};

// The map's node badges, drawn by the build's art generator.
constexpr const char* k_nodeBadgeHead = "MapNode/Icon_";

const NodeLook& LookOf(NodeType type) {
    // Static because the function returns a reference into it; a local table would be gone by the
    // time the caller reads it.
    static const std::vector<NodeLook> looks = {
        {NodeType::Default, "Default", "?", {0.3f, 0.3f, 0.3f, 1}},       {NodeType::Start, "Start", "S", {0.5f, 0.75f, 0.55f, 1}},
        {NodeType::Battle, "Battle", "B", {0.85f, 0.35f, 0.3f, 1}},      {NodeType::EliteBattle, "EliteBattle", "E", {0.75f, 0.25f, 0.6f, 1}},
        {NodeType::BossBattle, "BossBattle", "X", {0.55f, 0.1f, 0.12f, 1}},  {NodeType::Event, "Event", "?", {0.35f, 0.55f, 0.9f, 1}},
        {NodeType::Treasure, "Treasure", "T", {0.95f, 0.75f, 0.25f, 1}},   {NodeType::Shop, "Shop", "$", {0.3f, 0.75f, 0.7f, 1}},
        {NodeType::Rest, "Rest", "R", {0.95f, 0.55f, 0.25f, 1}},       {NodeType::Clear, "Clear", "\u2605", {0.9f, 0.85f, 0.4f, 1}},
        {NodeType::Failed, "Failed", "\u00d7", {0.4f, 0.4f, 0.4f, 1}},
    };
    for (const auto& look : looks)
        if (look.type == type) return look;
    // A kind absent from the table is drawn as the first entry, so Default has to stay in front.
    return looks.front();
}

}  // namespace

// Does its work without waiting for anything, yet raises the same flag as the other rows so that
// WaitRows can treat them alike.
Task<> PlayRecordNodeListItem::SetupTask(std::vector<NodeType> nodes) {
    m_isSetupCompleted = false;
    for (const auto& root : m_nodeRoots) {
        if (!root) continue;
        // Every anchor is emptied, also those past the new node count, so a shorter refill leaves
        // no old icons behind.
        for (auto* child : root->GetTransform().Children()) Retire(child->GetNode());
    }
    // The node icons: the map's badge of each kind, without the map's cleared state; a kind without a
    // badge picture is a letter on its colour.
    for (std::size_t k = 0; k < nodes.size() && k < m_nodeRoots.size(); ++k) {
        SceneNode* root = m_nodeRoots[k].Get();
        if (!root) continue;
        const NodeLook& look = LookOf(nodes[k]);
        SceneNode& icon = Place(SceneNode::CreateUi(std::string("Node_") + look.name, root), {0, 0}, {84, 84});
        auto& image = icon.AddComponent<Ui::Image>();
        // For a battle node this gives "MapNode/Icon_Battle.png".
        const std::string badge = std::string(k_nodeBadgeHead) + look.name + ".png";
        // The picture is looked up before it is set, because a missing one is an expected case
        // here and leads to the letter below.
        if (Engine::Stowage::Locate<Engine::Sprite>(badge)) {
            image.SetSprite(badge);
            continue;
        }
        image.SetColor(look.color);
        auto& label = MakeText("Label", icon, {0, 0}, {84, 84}, 44);
        label.SetAlignment(Ui::TextAnchor::MiddleCenter);
        label.SetText(look.label);
    }
    m_isSetupCompleted = true;
    co_return;
}

void PlayRecordCommissionListItem::Setup(const std::string& title) {
    if (Ui::Text* text = m_titleText.Get()) text->SetText(title);
}

// ---- The view ----

std::vector<CharmPtr> PlayRecordView::OrderCharms(const std::vector<CharmPtr>& charms) {
    // Two passes put the equipped charms first and keep the given order within each group: A, B
    // equipped, C, D equipped becomes B, D, A, C. Null entries are dropped, so the result can be
    // shorter than the input.
    std::vector<CharmPtr> ordered;
    ordered.reserve(charms.size());
    for (const auto& charm : charms)
        if (charm && charm->Equipped()) ordered.push_back(charm);
    for (const auto& charm : charms)
        if (charm && !charm->Equipped()) ordered.push_back(charm);
    return ordered;
}

std::optional<float> PlayRecordView::StepScrollPosition(float value, float y, float viewport, float content,
                                                        const ItemSizeInfo& size) {
    // One step is a row with the gap after it: rows of 100 with a gap of 16 step by 116.
    const float step = size.ItemSize + size.Space;
    // No rows to step by, or nothing to scroll: there is no position to go to.
    if (value == 0.0f || step <= 0.0f || content <= viewport) return std::nullopt;
    float target = 0.0f;
    if (value > 0.0f) {
        // Scrolling up puts a row's start at the viewport's top. The extra tenth lets a list
        // slightly past a row count as being on it: with a step of 116, y = 240 gives ceil(112.4 /
        // 116) = 1 and goes to 116, while y = 250 gives ceil(122.4 / 116) = 2 and goes to 232.
        target = step * std::ceil((y - 1.1f * step) / step);
    } else {
        // Scrolling down lines up a row's lower edge, plus the bottom padding, with the viewport's
        // bottom; k shifts the row grid for that. With viewport 590, paddings 10, gap 16 and step
        // 116, k is 586, and y = 0 gives 116 * floor(713.6 / 116) - 586 = 110. The view then ends
        // at 700, ten below the sixth row's end at 690.
        const float k = size.Space + (viewport - size.Bottom) - size.Top;
        target = step * std::floor((y + 1.1f * step + k) / step) - k;
    }
    // The normalized position runs from 1 at the top to 0 at the bottom. Eight such rows make a
    // content of 932, so 342 can be scrolled and a target of 110 becomes about 0.68. The clamp
    // catches targets beyond either end, such as -116 when stepping up from y = 0.
    return std::clamp(1.0f - target / (content - viewport), 0.0f, 1.0f);
}

void PlayRecordView::SetParts(std::vector<TabSet> tabSets, SceneNode* spCardEmptyObject) {
    m_tabSets = std::move(tabSets);
    m_spCarEmptyObject = spCardEmptyObject;
}

// The pointer leads into m_tabSets and is valid until SetParts replaces that list. It is null for
// a type without a tab.
const PlayRecordView::TabSet* PlayRecordView::Tab(TabType type) const {
    for (const auto& set : m_tabSets)
        if (set.m_tab == type) return &set;
    return nullptr;
}

PlayRecordView::TabType PlayRecordView::CurrentTab() const {
    // An index outside the tabs reads as Default, so callers need no check of their own.
    if (m_tabIdx < 0 || m_tabIdx >= TabCount()) return TabType::Default;
    return m_tabSets[static_cast<std::size_t>(m_tabIdx)].m_tab;
}

// Skips inactive children, because rows retired by a refill are still attached until they are
// destroyed.
std::vector<SceneNode*> PlayRecordView::Rows(TabType type) const {
    std::vector<SceneNode*> rows;
    if (const TabSet* set = Tab(type); set && set->m_content)
        for (auto* child : set->m_content->GetTransform().Children())
            if (child->GetNode().ActiveSelf()) rows.push_back(&child->GetNode());
    return rows;
}

int PlayRecordView::GetTabIdxByTabType(TabType type) const {
    for (std::size_t i = 0; i < m_tabSets.size(); ++i)
        if (m_tabSets[i].m_tab == type) return static_cast<int>(i);
    return -1;
}

namespace {

// Shared by the list layout in BuildPlayRecordView and by FaceScale's two-row calculation, as is
// the padding below; separate values would make the faces too tall or too short for the view.
constexpr float k_rowSpacing = 16.0f;
constexpr float k_listPadding = 10.0f;
// The bar's own width plus a gap of 12, kept free at the right of the rows. FaceScale subtracts
// the same amount from the list's width.
constexpr float k_listRightPadding = UI::k_scrollBarWidth + 12.0f;
constexpr float k_cardGap = 24.0f;
constexpr float k_spCardGap = 14.0f;

// The height is given as preferred and as minimum size because the list controls the sizes of its
// children and takes them from this element.
SceneNode& NewRow(SceneNode& content, const std::string& name, float height) {
    SceneNode& row = SceneNode::CreateUi(name, &content);
    auto& element = row.AddComponent<Ui::LayoutElement>();
    element.SetPreferredSize({-1.0f, height});
    element.SetMinSize({-1.0f, height});
    return row;
}

float ContentWidth(const SceneNode& content) {
    const auto* rect = content.GetRectTransform();
    // The 1000 is a fallback for a content without a rect; positions and scales are then still
    // computed from something usable.
    return rect ? rect->Rect().width : 1000.0f;
}

// The scale of a tab's faces: a full row as wide as the list allows and two rows in view at once,
// never above the face's own size. The faces' texts are read at this size, not zoomed.
float FaceScale(const PlayRecordView::TabSet& set, int perRow, float gap) {
    const float rowWidth = ContentWidth(*set.m_content) - k_listRightPadding;
    // The gaps come off first, then the rest is shared out. With four faces, a gap of 24 and a row
    // width of 1272, 72 goes to the gaps and 300 is left per face, which is divided by the face's
    // full width.
    const float byWidth = (rowWidth - gap * static_cast<float>(perRow - 1)) / (static_cast<float>(perRow) * UI::FaceTemplates::k_cardWidth);
    float scale = std::min(byWidth, 1.0f);
    if (set.m_scroll) {
        const float viewport = set.m_scroll->Viewport().Rect().height;
        // Two rows share what the paddings and the one gap between them leave: a viewport of 590
        // gives 590 - 20 - 16 = 554, so 277 for each row.
        scale = std::min(scale, (viewport - 2.0f * k_listPadding - k_rowSpacing) / (2.0f * UI::FaceTemplates::k_cardHeight));
    }
    // The floor keeps the scale positive when the list has little or no room, where the formulas
    // above would reach zero or below.
    return std::max(scale, 0.1f);
}

}  // namespace

// Polls until every active row with a Row component has raised its flag. Children without that
// component do not hold up the wait, and a destroyed content ends it.
template <class Row>
Task<> PlayRecordView::WaitRows(const TabSet& set) {
    // The predicate runs again over later frames, so it captures a handle of its own and not the
    // tab set or a bare pointer.
    Handle<SceneNode> content(set.m_content);
    co_await Engine::WaitUntil([content] {
        if (!content) return true;
        for (auto* child : content->GetTransform().Children()) {
            // Retired rows may still hang under the content with their flags down; they must not
            // delay the new fill.
            if (!child->GetNode().ActiveSelf()) continue;
            if (auto* row = child->GetNode().GetComponent<Row>(); row && !row->IsSetupCompleted()) return false;
        }
        return true;
    });
}

// Replaces one tab's rows with new ones built from m_args, then waits until they are complete.
// Nothing of the view or the tab set is read after that wait, so a view destroyed meanwhile does
// no harm here. Keep it that way when adding a case.
Task<> PlayRecordView::FillTab(const TabSet& set) {
    SceneNode* content = set.m_content;
    if (!content) co_return;
    for (auto* child : content->GetTransform().Children()) Retire(child->GetNode());
    const float width = ContentWidth(*content);
    switch (set.m_tab) {
        case TabType::Cards: {
            const auto rows = CutRows(m_args.m_cards, PlayRecordCardsItem::k_perRow);
            const float scale = FaceScale(set, PlayRecordCardsItem::k_perRow, k_cardGap);
            const float h = UI::FaceTemplates::k_cardHeight * scale;
            const float w = UI::FaceTemplates::k_cardWidth * scale;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SceneNode& row = NewRow(*content, "CardsRow" + std::to_string(i), h);
                std::vector<UI::CommonCardUIImage*> faces;
                for (int k = 0; k < PlayRecordCardsItem::k_perRow; ++k) {
                    // Subtracting 1.5 centres four slots on the row: with w = 200 the pitch is 224
                    // and the slots sit at -336, -112, 112 and 336. The number has to change
                    // together with k_perRow.
                    const float x = (static_cast<float>(k) - 1.5f) * (w + k_cardGap);
                    SceneNode& holder = Place(SceneNode::CreateUi("Slot" + std::to_string(k), &row), {x, 0}, {w, h});
                    // The scale sits on the holder, so the face inside keeps its full-size layout
                    // and is only drawn smaller.
                    holder.GetTransform().SetLocalScale({scale, scale, 1.0f});
                    faces.push_back(&UI::FaceTemplates::BuildCardFace(SceneNode::CreateUi("Face", &holder)));
                }
                auto& item = row.AddComponent<PlayRecordCardsItem>();
                // The faces must be set before SetupTask starts, since that walks the stored faces
                // and would otherwise find none to fill.
                item.SetFaces(faces);
                // Row faces fill without being awaited; the tab waits on the rows' flags.
                item.SetupTask(rows[i]).Forget();
            }
            co_await WaitRows<PlayRecordCardsItem>(set);
            break;
        }
        case TabType::Charms: {
            const auto charms = OrderCharms(m_args.m_charms);
            for (std::size_t i = 0; i < charms.size(); ++i) {
                SceneNode& row = NewRow(*content, "CharmRow" + std::to_string(i), 110.0f);
                row.AddComponent<Ui::Image>().SetColor(Color{0.14f, 0.15f, 0.2f, 1});
                // Places the icon from the row's left edge: at a width of 1000 its centre is at
                // -430. Scaled by 0.8, the 120 holder appears 96 high and fits the row height of
                // 110.
                SceneNode& holder = Place(SceneNode::CreateUi("IconHolder", &row), {-width / 2.0f + 70.0f, 0}, {120, 120});
                holder.GetTransform().SetLocalScale({0.8f, 0.8f, 1.0f});
                auto& icon = UI::FaceTemplates::BuildCharmIcon(SceneNode::CreateUi("Icon", &holder));
                auto& name = MakeText("Name", row, {40, 0}, {width - 320.0f, 60}, 34);
                name.SetAlignment(Ui::TextAnchor::MiddleLeft);
                SceneNode& marker = Place(SceneNode::CreateUi("Equipped", &row), {width / 2.0f - 90.0f, 0}, {140, 50});
                marker.AddComponent<Ui::Image>().SetColor(Color{0.3f, 0.55f, 0.35f, 1});
                auto& mark = MakeText("Text", marker, {0, 0}, {140, 50}, 26);
                mark.SetAlignment(Ui::TextAnchor::MiddleCenter);
                mark.SetText(TextTable::GetUIText("PlayRecord_Equipped"));
                auto& item = row.AddComponent<PlayRecordCharmItem>();
                item.SetParts(&icon, &name, &marker);
                item.SetupTask(charms[i]).Forget();
            }
            // Keeps the tab unfinished until names, markers and icons are in place, as Setup waits
            // for all fills before it shows a tab.
            co_await WaitRows<PlayRecordCharmItem>(set);
            break;
        }
        case TabType::Nodes: {
            const auto rows = CutRows(m_args.m_nodes, PlayRecordNodeListItem::k_perRow);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SceneNode& row = NewRow(*content, "NodeRow" + std::to_string(i), 100.0f);
                std::vector<SceneNode*> roots;
                // Subtracting 2.5 centres six anchors 130 apart, from -325 to 325. An anchor
                // without a node stays in place but empty.
                for (int k = 0; k < PlayRecordNodeListItem::k_perRow; ++k)
                    roots.push_back(&Place(SceneNode::CreateUi("Anchor" + std::to_string(k), &row),
                                           {(static_cast<float>(k) - 2.5f) * 130.0f, 0}, {100, 100}));
                auto& item = row.AddComponent<PlayRecordNodeListItem>();
                item.SetRoots(roots);
                item.SetupTask(rows[i]).Forget();
            }
            co_await WaitRows<PlayRecordNodeListItem>(set);
            break;
        }
        case TabType::Commissions: {
            for (std::size_t i = 0; i < m_args.m_commissions.size(); ++i) {
                SceneNode& row = NewRow(*content, "CommissionRow" + std::to_string(i), 70.0f);
                row.AddComponent<Ui::Image>().SetColor(Color{0.14f, 0.15f, 0.2f, 1});
                auto& title = MakeText("Title", row, {0, 0}, {width - 60.0f, 60}, 32);
                title.SetAlignment(Ui::TextAnchor::MiddleLeft);
                auto& item = row.AddComponent<PlayRecordCommissionListItem>();
                item.SetText(&title);
                // Only the pair's first part is shown. The row has nothing to load, which is why
                // this case ends without a wait.
                item.Setup(m_args.m_commissions[i].first);
            }
            break;
        }
        case TabType::SpecialCards: {
            // The message is switched both ways, because the same view can be filled again with
            // other arguments. The old rows are already retired at this point.
            if (m_args.m_SpecialCards.empty()) {
                if (SceneNode* empty = m_spCarEmptyObject.Get()) empty->SetActive(true);
                break;
            }
            if (SceneNode* empty = m_spCarEmptyObject.Get()) empty->SetActive(false);
            const auto rows = CutRows(m_args.m_SpecialCards, PlayRecordSPCardsItem::k_perRow);
            const float scale = FaceScale(set, PlayRecordSPCardsItem::k_perRow, k_spCardGap);
            const float h = UI::FaceTemplates::k_cardHeight * scale;
            const float w = UI::FaceTemplates::k_cardWidth * scale;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SceneNode& row = NewRow(*content, "SPCardsRow" + std::to_string(i), h);
                std::vector<UI::CommonSpecialCardUIImage*> faces;
                // Five slots are centred by subtracting 2: with w = 200 the pitch is 214 and the
                // middle slot sits at 0.
                for (int k = 0; k < PlayRecordSPCardsItem::k_perRow; ++k) {
                    SceneNode& holder = Place(SceneNode::CreateUi("Slot" + std::to_string(k), &row),
                                              {(static_cast<float>(k) - 2.0f) * (w + k_spCardGap), 0}, {w, h});
                    holder.GetTransform().SetLocalScale({scale, scale, 1.0f});
                    faces.push_back(&UI::FaceTemplates::BuildSpecialCardFace(SceneNode::CreateUi("Face", &holder), false));
                }
                auto& item = row.AddComponent<PlayRecordSPCardsItem>();
                item.SetFaces(faces);
                item.SetupTask(rows[i]).Forget();
            }
            co_await WaitRows<PlayRecordSPCardsItem>(set);
            break;
        }
        case TabType::Default: break;
    }
}

Task<> PlayRecordView::Setup(SetupArgs args) {
    // Stored before the fills are created, because FillTab reads its lists from m_args and not
    // from a parameter.
    m_args = std::move(args);
    Handle<PlayRecordView> self(this);
    std::vector<Task<>> fills;
    for (const auto& set : m_tabSets) fills.push_back(FillTab(set));
    co_await WaitAllGuarded(std::move(fills));
    // The row heights read below come from the rects, so the layout gets a frame to place the new
    // rows first.
    co_await Engine::NextFrame();
    // The view may have been destroyed during the two waits; no member may be touched before this
    // check.
    if (!self) co_return;
    // Rebuilt from scratch, so a second Setup does not append to the entries of the first.
    m_scrollers.clear();
    m_itemSizeInfos.clear();
    for (const auto& set : m_tabSets) {
        ItemSizeInfo info;
        if (set.m_content) {
            if (auto* grid = set.m_content->GetComponent<Ui::GridLayoutGroup>()) {
                info.ItemSize = grid->CellSize().y;
                info.Space = grid->Spacing().y;
                info.Top = grid->GetPadding().top;
                info.Bottom = grid->GetPadding().bottom;
            } else if (auto* list = set.m_content->GetComponent<Ui::VerticalLayoutGroup>();
                       list && !Rows(set.m_tab).empty()) {
                const auto* first = Rows(set.m_tab).front()->GetRectTransform();
                // The first row stands for all of them. That holds because FillTab gives the rows
                // of one tab a single height; rows of mixed heights would make the stepping miss
                // their edges.
                info.ItemSize = first ? first->Rect().height : 0.0f;
                info.Space = list->Spacing();
                info.Top = list->GetPadding().top;
                info.Bottom = list->GetPadding().bottom;
            }
        }
        // Added for every tab, also one without content or rows, so that the position in this list
        // equals the tab index used by OnStepScroll.
        m_itemSizeInfos.push_back(info);
        // Added only for tabs with a scroll area, yet StartInput indexes this list by the tab
        // index. The two agree as long as every tab has one, as those from BuildPlayRecordView do.
        if (set.m_scroll) m_scrollers.emplace_back(*set.m_scroll);
    }
    for (std::size_t i = 0; i < m_tabSets.size(); ++i) {
        // If no tab has the default type, m_tabIdx keeps its value and the loop below hides every
        // tab; StartInput then shows the one at m_tabIdx, provided that index is valid.
        if (m_tabSets[i].m_tab == m_args.m_defaultTab) {
            m_tabIdx = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < m_tabSets.size(); ++i) {
        const bool current = m_tabSets[i].m_tab == m_args.m_defaultTab;
        if (current) SelectTab(static_cast<int>(i), false);
        else UnselectTab(static_cast<int>(i));
    }
}

void PlayRecordView::UnselectTab(int index) {
    if (index < 0 || index >= TabCount()) return;
    const TabSet& set = m_tabSets[static_cast<std::size_t>(index)];
    if (set.m_selectedMark) set.m_selectedMark->GetNode().SetActive(false);
    if (set.m_scrollRoot) set.m_scrollRoot->SetActive(false);
}

// The flag decides more than the sound: with it the list also jumps back to its top. Setup and
// StartInput pass false, so showing the current tab again keeps its scroll position.
void PlayRecordView::SelectTab(int index, bool withSound) {
    if (index < 0 || index >= TabCount()) return;
    const TabSet& set = m_tabSets[static_cast<std::size_t>(index)];
    if (set.m_selectedMark) set.m_selectedMark->GetNode().SetActive(true);
    if (set.m_scrollRoot) set.m_scrollRoot->SetActive(true);
    if (!withSound) return;
    if (set.m_scroll) set.m_scroll->SetVerticalNormalizedPosition(1.0f);
    Sound::SystemSE::Play(Sound::SystemSE::k_switching);
}

void PlayRecordView::ChangeTab(int index) {
    if (index < 0 || index >= TabCount()) return;
    // The old tab is hidden while m_tabIdx still names it; after the assignment its index would be
    // lost and two lists would stay visible.
    UnselectTab(m_tabIdx);
    m_tabIdx = index;
    SelectTab(index, true);
}

void PlayRecordView::OnTabLeft() {
    Engine::Log::Info("OnTabLeft");
    // Stops at the first tab without wrapping round, and then plays no sound.
    if (m_tabIdx > 0) ChangeTab(m_tabIdx - 1);
}

void PlayRecordView::OnTabRight() {
    Engine::Log::Info("OnTabRight");
    if (m_tabIdx + 1 < TabCount()) ChangeTab(m_tabIdx + 1);
}

void PlayRecordView::OnClickTab(TabType type) {
    const int index = GetTabIdxByTabType(type);
    // A click on the tab already shown is ignored, so it neither rewinds the list nor plays the
    // sound.
    if (index >= 0 && index != m_tabIdx) ChangeTab(index);
}

void PlayRecordView::OnStepScroll(float value) {
    // The size list is filled only at the end of Setup, so a step that comes earlier finds no
    // entry and is dropped.
    if (m_tabIdx < 0 || m_tabIdx >= TabCount() || static_cast<std::size_t>(m_tabIdx) >= m_itemSizeInfos.size()) return;
    Ui::ScrollRect* scroll = m_tabSets[static_cast<std::size_t>(m_tabIdx)].m_scroll;
    if (!scroll || !scroll->Content()) return;
    const float viewport = scroll->Viewport().Rect().height;
    const float content = scroll->Content()->Rect().height;
    // The content's offset grows as the list scrolls down, which is the direction
    // StepScrollPosition expects.
    const float y = scroll->Content()->AnchoredPosition().y;
    if (auto position = StepScrollPosition(value, y, viewport, content, m_itemSizeInfos[static_cast<std::size_t>(m_tabIdx)]))
        UI::ScrollAreaExtensions::VerticalScrollTo(*scroll, *position, 0.1f);
}

void PlayRecordView::StartInput() {
    if (m_tabIdx >= 0 && m_tabIdx < TabCount()) SelectTab(m_tabIdx, false);
    // Drops the connections of an earlier call first; otherwise each press would be handled twice.
    EndInput();
    m_inputDisposable = std::make_unique<Engine::CompositeDisposable>();
    Handle<PlayRecordView> self(this);
    for (const auto& set : m_tabSets) {
        if (!set.m_button) continue;
        const TabType type = set.m_tab;
        // The callbacks hold a handle to the view and a copy of the type, so one that fires after
        // the view is gone does nothing. The shared pointer lets the dispose callback below own
        // the connection.
        auto connection = std::make_shared<Engine::Connection>(set.m_button->OnClick().Connect([self, type] {
            if (PlayRecordView* view = self.Get()) view->OnClickTab(type);
        }));
        m_inputDisposable->Add(Engine::Disposable::Create([connection] { connection->Dispose(); }));
    }
    const InputManagement::InputActionGroup* input = m_args.m_input;
    // The tab buttons work without an input group, which is why they are connected before this
    // exit. The group comes from Setup's arguments, so Setup has to run first.
    if (!input) return;
    namespace Ext = InputManagement::InputActionExtensions;
    if (auto* left = input->LeftShoulder())
        m_inputDisposable->Add(Ext::OnStarted(*left, [self] {
            if (PlayRecordView* view = self.Get()) view->OnTabLeft();
        }));
    if (auto* right = input->RightShoulder())
        m_inputDisposable->Add(Ext::OnStarted(*right, [self] {
            if (PlayRecordView* view = self.Get()) view->OnTabRight();
        }));
    // This action scrolls freely through the tab's scroller, while the vertical selection further
    // down moves the list row by row and repeats. Zero values are filtered out for both.
    if (auto* scroll = input->ScrollVertical())
        m_inputDisposable->Add(Ext::OnReadValueAsObservable<float>(*scroll, InputManagement::InputPredicateUtility::NotZero<float>())
                                   .Subscribe([self](const float& value) {
                                       PlayRecordView* view = self.Get();
                                       // There are no scrollers until Setup has finished, so the
                                       // index is checked against that list and not against the
                                       // number of tabs.
                                       if (!view || view->m_tabIdx < 0 ||
                                           static_cast<std::size_t>(view->m_tabIdx) >= view->m_scrollers.size())
                                           return;
                                       view->m_scrollers[static_cast<std::size_t>(view->m_tabIdx)].Scroll(value);
                                   }));
    if (auto* step = input->SelectVertical())
        m_inputDisposable->Add(Ext::OnRepeatReadValueAsObservable<float>(*step, InputManagement::InputPredicateUtility::NotZero<float>())
                                   .Subscribe([self](const float& value) {
                                       if (PlayRecordView* view = self.Get()) view->OnStepScroll(value);
                                   }));
}

// May be called repeatedly or without a StartInput before it.
void PlayRecordView::EndInput() {
    if (m_inputDisposable) m_inputDisposable->Dispose();
    m_inputDisposable.reset();
}

// ---- Template ----

PlayRecordView& BuildPlayRecordView(SceneNode& root, Vector2 size) {
    using TabType = PlayRecordView::TabType;
    struct TabEntry {
        TabType type;
        const char* key;
        const char* name;
    };
    // The order here is the order on screen and also the index order that the shoulder buttons
    // step through.
    const std::vector<TabEntry> entries = {{TabType::Cards, "PlayRecord_Tab_Cards", "Cards"},
                                           {TabType::Charms, "PlayRecord_Tab_Charms", "Charms"},
                                           {TabType::Nodes, "PlayRecord_Tab_Nodes", "Nodes"},
                                           {TabType::Commissions, "PlayRecord_Tab_Commissions", "Commissions"},
                                           {TabType::SpecialCards, "PlayRecord_Tab_SpecialCards", "SpecialCards"}};
    root.AddComponent<Ui::Image>().SetColor(Color{0.09f, 0.1f, 0.14f, 0.95f});
    // With a size of 1240 by 720, five tabs get 240 each and are drawn 230 wide, centred at -480,
    // -240, 0, 240 and 480. The tabs span 280 to 350 vertically and the list, 590 high around -45,
    // spans -340 to 250, which leaves 30 between them.
    const float tabWidth = (size.x - 40.0f) / static_cast<float>(entries.size());
    const float tabY = size.y / 2.0f - 45.0f;
    const float listHeight = size.y - 130.0f;
    std::vector<PlayRecordView::TabSet> sets;
    SceneNode* empty = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PlayRecordView::TabSet set;
        set.m_tab = entries[i].type;
        const float x = -size.x / 2.0f + 20.0f + tabWidth * (static_cast<float>(i) + 0.5f);
        SceneNode& tab = Place(SceneNode::CreateUi(std::string("Tab_") + entries[i].name, &root),
                               {x, tabY}, {tabWidth - 10.0f, 70});
        tab.AddComponent<Ui::Image>().SetColor(Color{0.2f, 0.22f, 0.3f, 1});
        set.m_button = &tab.AddComponent<Ui::Button>();
        set.m_button->SetSelectsOnPress(false);
        // Eight high and centred at -31, the mark ends at -35, exactly on the lower edge of the 70
        // high tab.
        SceneNode& selected = Place(SceneNode::CreateUi("Selected", &tab), {0, -31}, {tabWidth - 10.0f, 8});
        set.m_selectedMark = &selected.AddComponent<Ui::Image>();
        set.m_selectedMark->SetColor(Color{0.95f, 0.8f, 0.35f, 1});
        auto& label = MakeText("Label", tab, {0, 4}, {tabWidth - 20.0f, 60}, 28);
        label.SetAlignment(Ui::TextAnchor::MiddleCenter);
        label.SetText(TextTable::GetUIText(entries[i].key));
        auto area = MakeVerticalScrollArea(std::string("List_") + entries[i].name, root,
                                           {0, -45}, {size.x - 40.0f, listHeight}, listHeight);
        auto& list = area.content->AddComponent<Ui::VerticalLayoutGroup>();
        list.SetSpacing(k_rowSpacing);
        // The right padding keeps the rows clear of the scroll bar.
        list.SetPadding(Ui::Padding{0, k_listRightPadding, k_listPadding, k_listPadding});
        list.SetControlChildSize(true, true);
        // Rows are stretched in width only. Stretching their height as well would pull a short
        // list apart and override the heights set by NewRow.
        list.SetForceExpand(true, false);
        // Lets the content's height follow its rows; OnStepScroll compares that height with the
        // viewport's to see whether there is anything to scroll.
        area.content->AddComponent<Ui::SizeFitter>().SetFit(Ui::FitMode::Unconstrained, Ui::FitMode::PreferredSize);
        // The wheel and a drag between the cards reach the list too.
        UI::TakePointerOver(*area.viewport);
        // On the list's right edge, inside it, so it shows and hides with its tab: a long deck's rows go on
        // below the fold.
        const float listWidth = size.x - 40.0f;
        UI::MakeVerticalScrollBar("ScrollBar", *area.viewport, *area.scroll, {listWidth / 2.0f - UI::k_scrollBarWidth / 2.0f, 0},
                                  {UI::k_scrollBarWidth, listHeight}, UI::k_scrollTrackColor, UI::k_scrollHandleColor);
        // The viewport serves as the tab's root, so switching it off hides the rows, the scroll
        // bar and the empty message together.
        set.m_scrollRoot = area.viewport;
        set.m_scroll = area.scroll;
        set.m_content = area.content;
        if (set.m_tab == TabType::SpecialCards) {
            // Placed under the viewport and not under the content: there it would be retired with
            // the old rows at the next fill and laid out as a row.
            empty = &Place(SceneNode::CreateUi("Empty", area.viewport), {0, 0}, {size.x - 80.0f, 80});
            auto& text = MakeText("Text", *empty, {0, 0}, {size.x - 80.0f, 80}, 34);
            text.SetAlignment(Ui::TextAnchor::MiddleCenter);
            text.SetText(TextTable::GetUIText("PlayRecord_SpecialCard_Empty"));
            // Hidden until FillTab finds that there are no special cards.
            empty->SetActive(false);
        }
        sets.push_back(set);
    }
    auto& view = root.AddComponent<PlayRecordView>();
    // Hands over the finished sets only; the lists stay without rows until Setup is called.
    view.SetParts(std::move(sets), empty);
    return view;
}

}  // namespace Zelt::App::PlayRecord::Record
