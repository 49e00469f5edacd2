/*
 * Shows commentary banners beside the selected UI element, behind a guide or in an open panel, and
 * keeps the columns on the screen. The controller watches the engine selection and hands the
 * selected node's commentable to the panel, which cancels the running setup, returns the old
 * banners to their pools and makes new ones from the entries. A semaphore admits one setup at a
 * time. m_banners holds both banner kinds in the order they were made, and the column code relies
 * on that order. LateUpdate spreads the banners and then places the columns at the anchor.
 */
#include "ui/faces/CommentaryPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "ui/common/UiSound.h"
#include "ui/faces/MasterLookup.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;

namespace {
// The static subject never gets a value, so subscribers need no special case for a panel without a
// button.
Observable<Unit> NoClicks() {
    static const Subject<Unit> never;
    return never.AsObservable();
}
}  // namespace

// ---- ShowHidePart ----

namespace {
// Hidden parts stay active (at alpha 0) so their layouts keep working while banners are placed.
Ui::CanvasGroup* GroupOf(SceneNode& node) {
    auto* group = node.GetComponent<Ui::CanvasGroup>();
    return group ? group : &node.AddComponent<Ui::CanvasGroup>();
}
void SetShown(SceneNode& node, bool shown) {
    Ui::CanvasGroup* group = GroupOf(node);
    group->SetAlpha(shown ? 1.0f : 0.0f);
    // An invisible part must not catch input meant for what lies under it.
    group->SetBlocksRaycasts(shown);
    group->SetInteractable(shown);
    node.SetActive(true);
}
}  // namespace

// Starts hidden without playing a clip. A null node is accepted and turns later calls into no-ops.
ShowHidePart::ShowHidePart(SceneNode* node) : m_node(node) {
    if (node) SetShown(*node, false);
}

// Reads the alpha as well as the active flag, because SetShown leaves hidden parts active.
bool ShowHidePart::IsShown() const {
    SceneNode* node = m_node.Get();
    if (!node) return false;
    auto* group = node->GetComponent<Ui::CanvasGroup>();
    return node->ActiveSelf() && (!group || group->Alpha() > 0.0f);
}

Task<> ShowHidePart::ShowTask(CancellationToken ct) {
    SceneNode* node = m_node.Get();
    if (!node) co_return;
    // Made visible first, so the clip plays on a visible part. Without a Show state, or in an
    // inactive hierarchy, the part simply appears.
    SetShown(*node, true);
    ClipPlayer* player = node->GetComponent<ClipPlayer>();
    if (node->ActiveInHierarchy() && ClipPlayerExtensions::HasState(player, "Show"))
        co_await ClipPlayerExtensions::PlayTask(*player, "Show", ct);
}

// Mirrors ShowTask: the clip runs while the part is still visible, and the alpha drops to 0
// afterwards. The node is looked up again because it can be destroyed during the clip.
Task<> ShowHidePart::HideTask(CancellationToken ct) {
    SceneNode* node = m_node.Get();
    if (!node) co_return;
    ClipPlayer* player = node->GetComponent<ClipPlayer>();
    if (node->ActiveInHierarchy() && ClipPlayerExtensions::HasState(player, "Hide"))
        co_await ClipPlayerExtensions::PlayTask(*player, "Hide", ct);
    if (SceneNode* still = m_node.Get()) SetShown(*still, false);
}

void ShowHidePart::HideIdle() {
    if (SceneNode* node = m_node.Get()) SetShown(*node, false);
}

// ---- CommentaryPanel ----

void CommentaryPanel::SetParts(const Parts& parts) {
    m_guideAnimation = ShowHidePart(parts.guide);
    m_panelAnimation = ShowHidePart(parts.panel);
    m_contentRoot1 = parts.contentRoot1;
    m_contentRoot2 = parts.contentRoot2;
    m_columns = {};
    m_columns[0] = parts.contentRoot1;
    m_columns[1] = parts.contentRoot2;
    // More columns side by side are copies of the second, made while it is still empty.
    if (RectTransform* second = parts.contentRoot2; second && second->ChildCount() == 0) {
        // If the second column already has children, these slots stay empty and SpreadColumns
        // works with the columns there are. Names count from one, so index 2 becomes Column3.
        for (int i = 2; i < k_maxColumns; ++i) {
            SceneNode& copy = second->GetNode().Clone(second->Parent() ? &second->Parent()->GetNode() : nullptr);
            copy.SetName("Column" + std::to_string(i + 1));
            m_columns[static_cast<std::size_t>(i)] = copy.GetRectTransform();
        }
    }
    m_openButton = parts.openButton;
    m_commentaryBannerKey = parts.commentaryBannerKey;
    m_unitAbilityBannerKey = parts.unitAbilityBannerKey;
}

void CommentaryPanel::Awake() {
    if (Ui::Button* button = m_openButton.Get()) button->SetInteractable(!m_isPanelOpen);
}

void CommentaryPanel::OnDestroy() {
    // The running setup and the subscription both use this object, so they are stopped before the
    // pools are emptied.
    if (m_setupCTS) m_setupCTS->Cancel();
    m_glossaryObserver.Dispose();
    if (m_commentaryBannerPool) m_commentaryBannerPool->Clear();
    if (m_unitAbilityBannerPool) m_unitAbilityBannerPool->Clear();
}

// Pools are created on first need with the keys known at that moment, so SetParts has to come
// before. Keys set later do not reach an existing pool.
void CommentaryPanel::EnsurePools() {
    if (!m_commentaryBannerPool)
        m_commentaryBannerPool =
            std::make_unique<CommentaryBannerPool<CommentaryBanner>>(m_commentaryBannerKey, m_contentRoot1.Get());
    if (!m_unitAbilityBannerPool)
        m_unitAbilityBannerPool =
            std::make_unique<CommentaryBannerPool<UnitAbilityBanner>>(m_unitAbilityBannerKey, m_contentRoot1.Get());
}

void CommentaryPanel::SetupGlossaryObserver(ICommentableUI* commentableUI) {
    // After HidePanel, bindings are ignored, a null one included, until OpenPanel clears the flag.
    if (m_isHide) return;
    // Cancelling the old token makes the earlier setup stop at its next check and free the
    // semaphore that the new one waits for.
    if (m_setupCTS) m_setupCTS->Cancel();
    m_setupCTS.emplace();
    SetupGlossaryObserverTask(commentableUI, m_setupCTS->Token()).Forget();
}

void CommentaryPanel::ReturnBanners() {
    EnsurePools();
    // A handle whose banner was destroyed yields null, which Return ignores. Two lists are kept
    // because each kind goes back to its own pool.
    for (const auto& banner : m_commentaryBanners) m_commentaryBannerPool->Return(banner.Get());
    for (const auto& banner : m_unitAbilityBanners) m_unitAbilityBannerPool->Return(banner.Get());
    m_commentaryBanners.clear();
    m_unitAbilityBanners.clear();
    m_banners.clear();
}

namespace {
// The first transform upward that is tagged as a place, carries a root canvas, or has no parent.
Transform* PlaceHolderOf(RectTransform& anchor) {
    // The nearest match wins, and on one node the tag is tested before the canvas. A nested canvas
    // has a parent canvas and is passed over.
    for (Transform* t = &anchor; t; t = t->Parent()) {
        if (t->GetNode().Tag() == CommentaryPanel::k_placeTag) return t;
        if (auto* canvas = t->GetNode().GetComponent<Ui::Canvas>(); canvas && !canvas->ParentCanvas()) return t;
        if (!t->Parent()) return t;
    }
    return &anchor;
}
}  // namespace

Task<> CommentaryPanel::SetupGlossaryObserverTask(ICommentableUI* commentableUI, CancellationToken ct) {
    // Held until the coroutine ends, across its awaits and early exits, so a newer setup starts
    // once this one has left.
    auto held = co_await m_setupSemaphore.LockAsync();
    // Hidden at once, without the clip, so the swap of banners is not seen; ShowTask brings the
    // panel back at the end.
    if (m_isPanelOpen) m_panelAnimation.HideIdle();
    // Unsubscribed before the banners go back, so an entry added to the old list starts no further
    // banner.
    m_glossaryObserver.Dispose();
    ReturnBanners();

    if (!commentableUI) {
        // Without an anchor FollowAnchor stops moving the panel. The open flag is left alone, so
        // the next binding with entries shows the panel again instead of the guide.
        m_parentRectTransform = nullptr;
        m_keepClearBelow = nullptr;
        m_glossaryIDs = nullptr;
        m_panelAnimation.HideIdle();
        m_guideAnimation.HideIdle();
        m_isGuideAvail = false;
        co_return;
    }
    m_parentRectTransform = commentableUI->CommentableRectTransform();
    m_keepClearBelow = commentableUI->CommentaryKeepClearBelow();
    if (RectTransform* anchor = m_parentRectTransform.Get())
        GetTransform().SetParent(PlaceHolderOf(*anchor), true);
    m_glossaryIDs = commentableUI->CommentableGlossaryIDs();
    m_isGuideAvail = m_glossaryIDs && m_glossaryIDs->Count() > 0;
    // PlaceBannerTask may have pointed a pool at the second column during the previous binding.
    m_commentaryBannerPool->SetRoot(m_contentRoot1.Get());
    m_unitAbilityBannerPool->SetRoot(m_contentRoot1.Get());

    if (m_glossaryIDs) {
        // A copy, since the list can change while a banner is being made.
        const std::vector<CommentaryEntry> present = m_glossaryIDs->Items();
        for (const auto& entry : present) {
            // When a newer setup cancelled this one, that setup's ReturnBanners collects the
            // banners made so far.
            if (ct.IsCancellationRequested()) co_return;
            co_await MakeBannerTask(entry, ct);
        }
        // The lambda holds this and the token of this binding, so the next setup and OnDestroy
        // both dispose the subscription.
        m_glossaryObserver = m_glossaryIDs->ObserveAdd().Subscribe([this, ct](const CommentaryEntry& entry) {
            MakeBannerTask(entry, ct).Forget();
        });
    }

    if (m_isGuideAvail) {
        GetNode().SetActive(true);
        if (m_isPanelOpen) {
            co_await m_panelAnimation.ShowTask(ct);
        } else {
            co_await m_guideAnimation.ShowTask(ct);
        }
    } else {
        m_panelAnimation.HideIdle();
        m_guideAnimation.HideIdle();
        GetNode().SetActive(false);
    }
}

Task<> CommentaryPanel::MakeBannerTask(CommentaryEntry entry, CancellationToken ct) {
    EnsurePools();
    std::shared_ptr<const Mst::Class::Glossary> row;
    std::string cardID;
    const std::string& id = entry.glossaryID;
    // An id such as "CM=1024" gives card id "1024" and skips the glossary. Any other non-empty id
    // is looked up as a glossary row, then as a special card group; if neither knows it, it is
    // logged and gets no banner. An empty id carries on without row or card, leaving the text to
    // the entry's transforms.
    if (id.rfind("CM=", 0) == 0) {
        cardID = id.substr(3);
    } else if (!id.empty()) {
        row = Faces::MasterLookup::Glossary(id);
        if (!row) {
            if (auto group = Faces::MasterLookup::SpecialCardGroup(id)) {
                co_await MakeUnitAbilityBannerTask(std::move(group), ct);
                co_return;
            }
            Log::Error("cannot find glossary id [" + id + "]");
            co_return;
        }
    }
    CommentaryBanner* banner = co_await m_commentaryBannerPool->RentAsync();
    if (!banner) co_return;
    // A reused banner may still stand among earlier siblings; moving it to the end keeps the order
    // of the entries.
    banner->GetTransform().SetAsLastSibling();
    // Listed before the cancellation check: a rented banner missing from these lists could not be
    // given back by ReturnBanners.
    m_commentaryBanners.emplace_back(banner);
    m_banners.emplace_back(banner);
    ct.ThrowIfCancellationRequested();
    Handle<CommentaryBanner> handle(banner);
    co_await banner->SetupTask(row, cardID, entry.nameTransform, entry.descriptionTransform);
    if (CommentaryBanner* live = handle.Get()) co_await PlaceBannerTask(*live, ct);
}

// Keeps the same order as MakeBannerTask: rent, list, check for cancellation, set up, place.
Task<> CommentaryPanel::MakeUnitAbilityBannerTask(std::shared_ptr<const Mst::Class::SpecialCardGroup> group,
                                                  CancellationToken ct) {
    UnitAbilityBanner* banner = co_await m_unitAbilityBannerPool->RentAsync();
    if (!banner) co_return;
    banner->GetTransform().SetAsLastSibling();
    m_unitAbilityBanners.emplace_back(banner);
    m_banners.emplace_back(banner);
    ct.ThrowIfCancellationRequested();
    Handle<UnitAbilityBanner> handle(banner);
    co_await banner->SetupTask(std::move(group));
    if (UnitAbilityBanner* live = handle.Get()) co_await PlaceBannerTask(*live, ct);
}

Task<> CommentaryPanel::PlaceBannerTask(CommentaryBannerBase& banner, CancellationToken ct) {
    ICommentaryBannerPool* pool = banner.Type() == CommentaryType::Default
                                      ? static_cast<ICommentaryBannerPool*>(m_commentaryBannerPool.get())
                                      : static_cast<ICommentaryBannerPool*>(m_unitAbilityBannerPool.get());
    Handle<CommentaryBannerBase> handle(&banner);
    // The layout is rebuilt after one frame and measured after another. Root and banner are
    // fetched anew each time, as either can change or be destroyed meanwhile.
    co_await NextFrame(FramePhase::Update, ct);
    RectTransform* root = pool->GetRoot();
    if (!root) co_return;
    Ui::Layout::RebuildNow(*root);
    co_await NextFrame(FramePhase::Update, ct);
    root = pool->GetRoot();
    CommentaryBannerBase* live = handle.Get();
    if (!root || !live) co_return;
    // Columns side by side are filled by SpreadColumns.
    if (m_columnCount == 0 && root->Rect().height > k_columnHeightLimit) {
        // The banner that pushed the column over the limit moves to the second one. Its pool's
        // root moves along, so later banners from that pool start there.
        if (RectTransform* second = m_contentRoot2.Get()) {
            live->GetTransform().SetParent(second, false);
            pool->SetRoot(second);
        }
    }
}

// Walks column by column in child order. Inactive children are skipped, because returned banners
// stay under their column until rented again.
std::vector<CommentaryBannerBase*> CommentaryPanel::RentedBanners() const {
    std::vector<CommentaryBannerBase*> banners;
    for (const auto& handle : m_columns) {
        RectTransform* column = handle.Get();
        if (!column) continue;
        for (Transform* child : column->Children()) {
            auto* banner = child->GetNode().GetComponent<CommentaryBannerBase>();
            if (banner && child->GetNode().ActiveSelf()) banners.push_back(banner);
        }
    }
    return banners;
}

// Rounds up: 7 banners in 2 columns need (7 + 1) / 2 = 4 rows. The result is at least 1 because
// callers divide by it.
int CommentaryPanel::RowsFor(int banners, int columns) {
    const int c = std::clamp(columns, 1, k_maxColumns);
    return std::max(1, (banners + c - 1) / c);
}

// Can be fewer than asked for, as columns fill up from the first: 4 banners over 3 columns, where
// that many are permitted, need 2 rows and so fill 2 columns.
int CommentaryPanel::ColumnsFilled(int banners, int columns) {
    const int rows = RowsFor(banners, columns);
    return std::max(1, (banners + rows - 1) / rows);
}

// Works out the size of a spread without moving anything: column widths add up and the tallest
// column gives the height. Three banners of 200 by 100 in two columns make 2 rows, so columns of
// 200 by 200 and 200 by 100, in total 400 by 200. Gaps between banners are not counted.
Vector2 CommentaryPanel::SideBySideSize(int banners, int columns, Vector2 unmade) const {
    if (banners <= 0) return {};
    const int rows = RowsFor(banners, columns);
    std::array<Vector2, k_maxColumns> sizes{};
    int i = 0;
    const auto add = [&](Vector2 size) {
        Vector2& column = sizes[static_cast<std::size_t>(std::min(i / rows, k_maxColumns - 1))];
        column.x = std::max(column.x, size.x);
        column.y += size.y;
        ++i;
    };
    for (const auto& handle : m_banners) {
        // Banners already made count with their real size, up to the requested number; the loop
        // below fills the remainder with the assumed size.
        if (i >= banners) break;
        CommentaryBannerBase* banner = handle.Get();
        if (!banner || !banner->GetNode().ActiveSelf()) continue;
        if (const RectTransform* rect = banner->GetNode().GetRectTransform()) add(rect->Rect().Size());
    }
    while (i < banners) add(unmade);
    Vector2 total{};
    for (const Vector2& column : sizes) {
        total.x += column.x;
        total.y = std::max(total.y, column.y);
    }
    return total;
}

// 0 is the stacked mode, where PlaceBannerTask overflows into the second column; a higher count
// puts columns side by side. A change to 0 takes effect at once, any other at the next LateUpdate.
void CommentaryPanel::SetColumnCount(int columns) {
    columns = std::clamp(columns, 0, k_maxColumns);
    if (columns == m_columnCount) return;
    m_columnCount = columns;
    if (columns == 0) GatherIntoFirstColumn();
}

void CommentaryPanel::GatherIntoFirstColumn() {
    RectTransform* first = m_contentRoot1.Get();
    if (!first) return;
    // Sending the banners to the end in list order restores the order they were made in, whichever
    // columns they came from.
    for (const auto& handle : m_banners)
        if (CommentaryBannerBase* banner = handle.Get()) {
            banner->GetTransform().SetParent(first, false);
            banner->GetTransform().SetAsLastSibling();
        }
    Ui::Layout::RebuildNow(*first);
    if (m_commentaryBannerPool) m_commentaryBannerPool->SetRoot(first);
    if (m_unitAbilityBannerPool) m_unitAbilityBannerPool->SetRoot(first);
}

void CommentaryPanel::SpreadColumns() {
    if (m_columnCount == 0) return;
    // Counts columns up to the first gap, so the index i / rows used below stays on existing ones.
    int columns = 0;
    while (columns < k_maxColumns && m_columns[static_cast<std::size_t>(columns)].Get()) ++columns;
    if (columns == 0) return;
    int count = 0;
    for (const auto& handle : m_banners)
        if (CommentaryBannerBase* banner = handle.Get(); banner && banner->GetNode().ActiveSelf()) ++count;
    if (count == 0) return;
    // Five banners in two columns give 3 rows: banners 0 to 2 go to the first column, 3 and 4 to
    // the second.
    const int rows = RowsFor(count, std::min(m_columnCount, columns));
    bool moved = false;
    int i = 0;
    Transform* previous = nullptr;
    for (const auto& handle : m_banners) {
        CommentaryBannerBase* banner = handle.Get();
        if (!banner || !banner->GetNode().ActiveSelf()) continue;
        RectTransform* column = m_columns[static_cast<std::size_t>(i / rows)].Get();
        Transform& t = banner->GetTransform();
        const bool first = i % rows == 0;
        // Sibling indexes are compared with the previous banner's, not with i, because inactive
        // pooled banners can stand in between. A banner moved to the end makes its followers in
        // that column compare as too early, so they move behind it in turn.
        if (t.Parent() != column || (!first && previous && t.GetSiblingIndex() < previous->GetSiblingIndex())) {
            t.SetParent(column, false);
            t.SetAsLastSibling();
            moved = true;
        }
        previous = &t;
        ++i;
    }
    // This runs from LateUpdate, so the layouts are rebuilt just when a banner changed place.
    if (!moved) return;
    for (const auto& handle : m_columns)
        if (RectTransform* column = handle.Get()) Ui::Layout::RebuildNow(*column);
}

// Spreading comes first because the placement measures the columns.
void CommentaryPanel::LateUpdate() {
    SpreadColumns();
    FollowAnchor();
}

void CommentaryPanel::FollowAnchor() {
    RectTransform* anchor = m_parentRectTransform.Get();
    if (!anchor) return;
    auto corners = anchor->WorldCorners();
    // The panel's node follows the anchor's top right corner even while closed; the columns are
    // placed while it is open.
    GetTransform().SetPosition(corners[2]);
    if (!m_isPanelOpen) return;
    if (m_columnCount > 0) {
        ArrangeSideBySide(corners);
        return;
    }
    // ArrangeColumn changes the corners to account for the column it placed, so the first column
    // must be arranged before the second reads them.
    if (RectTransform* column1 = m_contentRoot1.Get()) {
        column1->SetPosition(corners[2]);
        ArrangeColumn(*column1, corners);
    }
    if (RectTransform* column2 = m_contentRoot2.Get()) {
        column2->SetPosition({corners[2].x, corners[1].y, corners[0].z});
        ArrangeColumn(*column2, corners);
    }
}

// Treats the column's position as its top left corner: it reaches w to the right and h down.
void CommentaryPanel::ArrangeColumn(RectTransform& column, std::array<Vector3, 4>& corners) {
    // The canvas draws in screen space, so the viewport is the screen rectangle.
    const Rect screen = RectTransform::ScreenRect();
    const Rect local = column.Rect();
    const float w = local.width;
    const float h = local.height;
    const Vector3 position = column.Position();
    // Both edges are fractions of the screen. On a screen 1920 wide from 0, a column 400 wide at x
    // 1700 gives 2100 / 1920, above 1, and goes to the left of the anchor.
    const float right = (position.x + w - screen.x) / screen.width;
    const float bottom = (position.y - h - screen.y) / screen.height;
    if (right > 1.0f) {
        const float x = corners[1].x - w;
        column.SetPosition({x, position.y, position.z});
        // The left edge moves along, so a second column that does not fit either lands further
        // left: with the anchor's left at 1500 and widths of 400, the columns stand at 1100 and
        // 700.
        corners[1].x = x;
    } else {
        corners[2].x += w;
    }
    // The lowest the column may reach: the screen's bottom, or the top of what must stay clear.
    float floor = screen.y;
    if (RectTransform* clear = m_keepClearBelow.Get()) floor = std::max(floor, clear->WorldCorners()[1].y);
    // Lifts the column until its lower edge rests on the floor: a height of 500 over a floor at
    // 120 puts the top at 620. The position is read again because the step above may have changed
    // x.
    if (bottom - std::numeric_limits<float>::epsilon() < 0.0f || position.y - h < floor) {
        const float y = floor + h;
        const Vector3 now = column.Position();
        column.SetPosition({now.x, y, now.z});
        corners[2].y = y;
    } else {
        const Vector3 lp = column.LocalPosition();
        column.SetLocalPosition({lp.x, 0.0f, lp.z});
    }
}

namespace {
// Pooled banners stay under the column inactive, so counting children would not tell whether it is
// in use.
bool HoldsBanners(const Transform& column) {
    for (int i = 0; i < column.ChildCount(); ++i)
        if (column.GetChild(i).GetNode().ActiveSelf()) return true;
    return false;
}
}  // namespace

// Moves the columns as one block, so they keep their left-to-right order on either side of the
// anchor, unlike the stacked mode.
void CommentaryPanel::ArrangeSideBySide(const std::array<Vector3, 4>& corners) {
    // The columns as drawn, shrunk with the panel.
    float width = 0.0f;
    float height = 0.0f;
    for (const auto& handle : m_columns) {
        RectTransform* column = handle.Get();
        if (!column || !HoldsBanners(*column)) continue;
        const Vector3 scale = column->LossyScale();
        width += column->Rect().width * scale.x;
        height = std::max(height, column->Rect().height * scale.y);
    }
    const Rect screen = RectTransform::ScreenRect();
    float x = corners[2].x;
    // With a screen 1920 wide from 0, an anchor from 900 to 1300 and a block 700 wide, the right
    // side would end at 2000, so the block starts at 900 - 700 = 200.
    if (x + width > screen.x + screen.width) x = corners[1].x - width;
    float floor = screen.y;
    if (RectTransform* clear = m_keepClearBelow.Get()) floor = std::max(floor, clear->WorldCorners()[1].y);
    float y = corners[2].y;
    if (y - height < floor) y = floor + height;
    for (const auto& handle : m_columns) {
        RectTransform* column = handle.Get();
        if (!column) continue;
        column->SetPosition({x, y, corners[0].z});
        // Empty columns are positioned too but take no width, matching the sum above.
        if (HoldsBanners(*column)) x += column->Rect().width * column->LossyScale().x;
    }
}

// With nothing to explain just the flags and the button change; the next binding with entries then
// shows the panel directly.
void CommentaryPanel::OpenPanel() {
    if (m_isGuideAvail) {
        m_guideAnimation.HideTask().Forget();
        m_panelAnimation.ShowTask().Forget();
    }
    m_isPanelOpen = true;
    m_isHide = false;
    if (Ui::Button* button = m_openButton.Get()) button->SetInteractable(false);
}

void CommentaryPanel::ClosePanel() {
    // A panel hidden by HidePanel is not open either, so closing does not lift the hidden state.
    if (!m_isPanelOpen) return;
    m_panelAnimation.HideTask().Forget();
    if (m_isGuideAvail) m_guideAnimation.ShowTask().Forget();
    m_isPanelOpen = false;
    m_isHide = false;
    if (Ui::Button* button = m_openButton.Get()) button->SetInteractable(true);
}

// Hides guide and panel but keeps the current binding and its banners.
void CommentaryPanel::HidePanel() {
    m_guideAnimation.HideTask().Forget();
    m_panelAnimation.HideTask().Forget();
    m_isPanelOpen = false;
    m_isHide = true;
}

// The system sound belongs to the toggle; OpenPanel and ClosePanel do not request it themselves.
void CommentaryPanel::TogglePanel() {
    if (m_isPanelOpen) {
        UiSound::PlaySystemSE(UiSound::k_windowClose);
        ClosePanel();
    } else {
        UiSound::PlaySystemSE(UiSound::k_windowOpen);
        OpenPanel();
    }
}

bool CommentaryPanel::IsOpenButton(const SceneNode& node) const {
    Ui::Button* button = m_openButton.Get();
    return button && &button->GetNode() == &node;
}

Observable<Unit> CommentaryPanel::OnOpenButtonClickAsObservable() {
    Ui::Button* button = m_openButton.Get();
    if (!button) return NoClicks();
    return Rx::FromSignal(button->OnClick());
}

// ---- CommentaryPanelController ----

void CommentaryPanelController::OpenCommentaryPanel() {
    if (auto* panel = Panel()) panel->OpenPanel();
}
void CommentaryPanelController::CloseCommentaryPanel() {
    if (auto* panel = Panel()) panel->ClosePanel();
}
void CommentaryPanelController::ToggleCommentaryPanel() {
    if (auto* panel = Panel()) panel->TogglePanel();
}
void CommentaryPanelController::HideCommentaryPanel() {
    if (auto* panel = Panel()) panel->HidePanel();
}
// Binding null returns the banners and drops the anchor, but has no effect while the panel is
// hidden.
void CommentaryPanelController::CleanUpCommentaryPanel() {
    if (auto* panel = Panel()) panel->SetupGlossaryObserver(nullptr);
}
bool CommentaryPanelController::IsOpened() const { return Panel() && Panel()->IsPanelOpen(); }
Observable<Unit> CommentaryPanelController::OnOpenButtonClickAsObservable() {
    if (auto* panel = Panel()) return panel->OnOpenButtonClickAsObservable();
    return NoClicks();
}

// Looks at the selected node's own components, not its parents', and takes the first commentable
// one. A selection without any unbinds the panel.
void CommentaryPanelController::OnSelectionUpdated(SceneNode* selected) {
    CommentaryPanel* panel = Panel();
    if (!panel) return;
    ICommentableUI* commentable = nullptr;
    if (selected) {
        for (Component* c : selected->GetComponents<Component>()) {
            if ((commentable = dynamic_cast<ICommentableUI*>(c))) break;
        }
    }
    panel->SetupGlossaryObserver(commentable);
    // Unbound, the panel goes back under the controller (built on one node, it is there already).
    if (!commentable && &panel->GetNode() != &GetNode()) panel->GetTransform().SetParent(&GetTransform(), true);
}

void CommentaryPanelController::Update() {
    // Follows the engine selection; a change (or the first frame) rebinds.
    SceneNode* selected = Ui::EventSystem::Instance().CurrentSelected();
    // The flag lets the first frame through even when nothing is selected, where null would equal
    // the empty handle.
    if (m_hasLastSelected && selected == m_lastSelected.Get()) return;
    // A press on the panel's own open button selects it: the panel stays with what it explains (unbound
    // it would hide the button before the click completes), and the screen gives the focus back.
    if (CommentaryPanel* panel = Panel(); panel && selected && panel->IsOpenButton(*selected)) return;
    // Recorded after the open-button check, so when the focus returns from that button to the
    // explained element, it still counts as unchanged and nothing is rebuilt.
    m_hasLastSelected = true;
    m_lastSelected = selected;
    OnSelectionUpdated(selected);
}

}  // namespace Zelt::App::UI
