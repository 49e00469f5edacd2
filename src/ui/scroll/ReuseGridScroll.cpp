/*
 * Turns the scroll position into a range of cell indices, keeps cells for that range and reports
 * changes as Entry and Remove events. UpdateContentSize computes the offsets that CellPosition and
 * VisibleRange read, so it runs once the cells per row are known and before either of them. Each
 * Update first returns cells outside the range to m_pool, then fills the gaps from it, cloning the
 * template when no live cell is left. ReuseGridScrollVertical leaves its layout to Update;
 * ReuseGridScrollView_SelectableUI does it in Setup and also links neighbouring widgets.
 */
#include "ui/scroll/ReuseGridScroll.h"

#include <cmath>

#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/Format.h"
#include "ui/focus/SelectableUIBase.h"

namespace Zelt::UI::Detail {

using namespace Engine;

void GridScrollBase::SetTemplate(SceneNode* cellTemplate) {
    m_template = cellTemplate;
    if (cellTemplate && cellTemplate->GetRectTransform()) m_itemSize = cellTemplate->GetRectTransform()->Rect().Size();
}

Ui::ScrollRect* GridScrollBase::ScrollArea() const {
    if (Ui::ScrollRect* area = m_scrollArea.Get()) return area;
    return GetNode().GetComponent<Ui::ScrollRect>();
}

float GridScrollBase::ViewportWidth() const { return ScrollArea()->Viewport().Rect().width; }
float GridScrollBase::ViewportHeight() const { return ScrollArea()->Viewport().Rect().height; }

int GridScrollBase::ComputeItemsPerLine() const {
    const float available = ViewportWidth() - static_cast<float>(m_padding.left + m_padding.right);
    // Each cell is counted with a spacing after it, the last one too: three cells of 100 with a
    // spacing of 10 need 330, so a width of 320 gives two.
    const int count = static_cast<int>(std::floor(available / (m_itemSize.x + m_spacing.x)));
    return count < 0 ? 1 : count;
}

void GridScrollBase::UpdateContentSize() {
    RectTransform& content = *ScrollArea()->Content();
    const float cw = m_itemSize.x, ch = m_itemSize.y;
    // Rounds up: 10 cells at 3 per row make 4 rows, which at a height of 100 and a spacing of 10
    // take 430 plus padding.
    const int rows = m_itemsParLine > 0 ? (m_itemCnt + m_itemsParLine - 1) / m_itemsParLine : 0;
    const float height = static_cast<float>(m_padding.top + m_padding.bottom) - m_spacing.y +
                         (m_spacing.y + ch) * static_cast<float>(rows);
    content.SetSizeDelta({content.SizeDelta().x, height});
    const float width = content.Rect().width;
    m_offset.x = (width - static_cast<float>(m_padding.left + m_padding.right) -
                  (cw + m_spacing.x) * static_cast<float>(m_itemsParLine)) * 0.5f +
                 static_cast<float>(m_padding.left);
    m_offset.y = -static_cast<float>(m_padding.top);
    Vector2 pivot{0.5f, 0.5f}, anchorMin{0.5f, 0.5f};
    if (SceneNode* cellTemplate = m_template.Get(); cellTemplate && cellTemplate->GetRectTransform()) {
        pivot = cellTemplate->GetRectTransform()->Pivot();
        anchorMin = cellTemplate->GetRectTransform()->AnchorMin();
    }
    // Turns the first cell's top left corner into an anchored position for the template's pivot
    // and anchor. With both at 0.5, a content width of 1000, a cell of 100 and no offset, x is 50
    // - 500 = -450.
    m_rtOfs.x = pivot.x * cw - width * anchorMin.x + m_offset.x;
    m_rtOfs.y = m_offset.y - ((1.0f - pivot.y) * ch - height * (1.0f - anchorMin.y));
}

Vector2 GridScrollBase::CellPosition(int index) const {
    const int x = index % m_itemsParLine;
    const int y = index / m_itemsParLine;
    return {m_rtOfs.x + (m_itemSize.x + m_spacing.x) * static_cast<float>(x),
            m_rtOfs.y - (m_itemSize.y + m_spacing.y) * static_cast<float>(y)};
}

SceneNode& GridScrollBase::NewCell() {
    SceneNode& cell = m_template->Clone(&ScrollArea()->Content()->GetNode(), false);
    return cell;
}

std::pair<int, int> GridScrollBase::VisibleRange(int rowsAbove) const {
    Ui::ScrollRect* area = ScrollArea();
    const float contentHeight = area->Content()->Rect().height;
    const float view = ViewportHeight();
    // The distance scrolled from the top, where the normalized position is 1.
    const float a = (1.0f - area->VerticalNormalizedPosition()) * (contentHeight - view);
    const float pitch = m_itemSize.y + m_spacing.y;
    // m_offset.y is minus the top padding, so rows count from the first cell. With no padding, a
    // pitch of 110, a view of 400, 3 per row, no rows above and a scroll of 250, floor(2.27) = 2
    // gives first 6, and ceil(5.91) + 1 = 7 gives last 21. first can be negative and last can pass
    // the item count, so callers bound both.
    const int first = m_itemsParLine * (static_cast<int>(std::floor((a + m_offset.y) / pitch)) - rowsAbove);
    const int last = m_itemsParLine * (static_cast<int>(std::ceil((a + view + m_offset.y) / pitch)) + 1);
    return {first, last};
}

void GridScrollBase::OnDestroy() {
    m_pool.clear();
    m_used.clear();
    m_subject.OnCompleted();
}

}  // namespace Zelt::UI::Detail

namespace Zelt::UI {

using namespace Engine;

void ReuseGridScrollVertical::SetItemCount(int count) {
    // Walks a copy, so the loop stays valid even if a Remove handler calls back into this method.
    for (auto& [index, cell] : std::map<int, Handle<SceneNode>>(m_used)) {
        if (!cell) continue;
        cell->SetActive(false);
        m_pool.push_back(cell);
        Emit(Message::Remove, index, *cell);
    }
    // With no index in use, the next Update announces the visible cells again, even those whose
    // index was shown before.
    m_used.clear();
    ScrollArea()->SetVerticalNormalizedPosition(1.0f);
    m_itemCnt = count;
    m_IsUpdateItemCount = true;
}

void ReuseGridScrollVertical::Update() {
    Ui::ScrollRect* area = ScrollArea();
    if (!area || !area->Content() || !m_template) return;
    if (!m_isCalcItemParLine) {
        // Waits until the viewport has a width; the cells per row are then computed once and kept.
        if (!(ViewportWidth() > 0.0f)) return;
        m_itemsParLine = ComputeItemsPerLine();
        m_isCalcItemParLine = true;
    }
    if (m_IsUpdateItemCount) {
        UpdateContentSize();
        m_IsUpdateItemCount = false;
    }
    // With no cells per row, CellPosition would divide by zero.
    if (m_itemsParLine <= 0) return;
    const auto [first, last] = VisibleRange(0);
    std::vector<int> gone;
    for (const auto& [index, cell] : m_used)
        if (index < first || index >= last) gone.push_back(index);
    for (int index : gone) {
        Handle<SceneNode> cell = m_used[index];
        Log::Info(Format("Remove {0}:{1}", index, cell ? cell->Name() : std::string()));
        if (cell) cell->SetActive(false);
        m_used.erase(index);
        m_pool.push_back(cell);
        if (cell) Emit(Message::Remove, index, *cell);
    }
    for (int index = std::max(first, 0); index < last && index < m_itemCnt; ++index) {
        if (m_used.contains(index)) continue;
        SceneNode* cell = nullptr;
        while (!cell && !m_pool.empty()) {
            cell = m_pool.front().Get();
            m_pool.pop_front();
        }
        if (!cell) cell = &NewCell();
        Log::Info(Format("Entry {0}:{1}", index, cell->Name()));
        cell->GetRectTransform()->SetAnchoredPosition(CellPosition(index));
        cell->SetActive(true);
        // Handlers run before the index enters m_used, so IndexToUsedObject does not list the cell
        // yet.
        Emit(Message::Entry, index, *cell);
        m_used[index] = cell;
    }
}

}  // namespace Zelt::UI

namespace Zelt::App::UI {

using namespace Engine;

void ReuseGridScrollView_SelectableUI::Setup(int itemCount, SceneNode& cellTemplate) {
    SetTemplate(&cellTemplate);
    Setup(itemCount);
}

void ReuseGridScrollView_SelectableUI::Setup(int itemCount) {
    Ui::ScrollRect* area = ScrollArea();
    if (!area || !area->Content() || !m_template) return;
    // Pooled cells may be copies of an earlier template, so they go as well. No Remove event is
    // sent for any of these cells.
    for (auto& cell : m_pool)
        if (cell) Destroy(*cell);
    for (auto& [index, cell] : m_used)
        if (cell) Destroy(*cell);
    m_pool.clear();
    m_used.clear();
    area->SetVerticalNormalizedPosition(1.0f);
    m_itemCnt = itemCount;
    m_itemsParLine = m_layoutItemsParLine > 0 ? m_layoutItemsParLine : ComputeItemsPerLine();
    UpdateContentSize();
    if (m_itemsParLine <= 0) return;
    const float pitch = m_itemSize.y + m_spacing.y;
    // Makes three rows more than Update keeps at the top: with no padding, a view of 400 and a
    // pitch of 110 give 4 + 4 = 8 rows against 4 + 1 = 5. The next Update pools the surplus, ready
    // for scrolling.
    const int limit =
        m_itemsParLine * (static_cast<int>(std::ceil((ViewportHeight() + m_offset.y) / pitch)) + 4);
    for (int i = 0; i < limit && i < m_itemCnt; ++i) Add(i, NewCell());
}

void ReuseGridScrollView_SelectableUI::Add(int index, SceneNode& cell) {
    cell.GetRectTransform()->SetAnchoredPosition(CellPosition(index));
    cell.SetActive(true);
    Emit(Message::Entry, index, cell);
    // Has to precede Link, which finds the widget through m_used.
    m_used[index] = &cell;
    Link(index);
}

SelectableUIBase* ReuseGridScrollView_SelectableUI::FindItem(int x, int y) const {
    // Without this check, column 3 of a grid with 3 per row would read as column 0 of the next
    // row.
    if (x < 0 || x >= m_itemsParLine) return nullptr;
    auto found = m_used.find(x + y * m_itemsParLine);
    if (found == m_used.end() || !found->second) return nullptr;
    return found->second->GetComponent<SelectableUIBase>();
}

void ReuseGridScrollView_SelectableUI::Link(int index) {
    SelectableUIBase* w = FindItem(index % m_itemsParLine, index / m_itemsParLine);
    if (!w) return;
    const int x = index % m_itemsParLine, y = index / m_itemsParLine;
    SelectableUIBase* r = FindItem(x + 1, y);
    // Links are set in both directions. A missing neighbour is written as nullptr, which clears
    // what a reused cell brings from its old place.
    w->SetRight(r);
    if (r) r->SetLeft(w);
    SelectableUIBase* l = FindItem(x - 1, y);
    w->SetLeft(l);
    if (l) l->SetRight(w);
    SelectableUIBase* u = FindItem(x, y - 1);
    w->SetUp(u);
    if (u) u->SetDown(w);
    SelectableUIBase* d = FindItem(x, y + 1);
    w->SetDown(d);
    if (d) d->SetUp(w);
}

// Runs after the index has left m_used and clears the neighbours' links to it; the cell's own
// links stay until the next Link overwrites them.
void ReuseGridScrollView_SelectableUI::Unlink(int index) {
    const int x = index % m_itemsParLine, y = index / m_itemsParLine;
    if (SelectableUIBase* r = FindItem(x + 1, y)) r->SetLeft(nullptr);
    if (SelectableUIBase* l = FindItem(x - 1, y)) l->SetRight(nullptr);
    if (SelectableUIBase* u = FindItem(x, y - 1)) u->SetDown(nullptr);
    if (SelectableUIBase* d = FindItem(x, y + 1)) d->SetUp(nullptr);
}

void ReuseGridScrollView_SelectableUI::Update() {
    Ui::ScrollRect* area = ScrollArea();
    if (!area || !area->Content() || !m_template || m_itemsParLine <= 0) return;
    // The extra row above lets a widget at the top edge of the view keep an upper neighbour.
    const auto [first, last] = VisibleRange(1);
    std::vector<int> gone;
    for (const auto& [index, cell] : m_used)
        if (index < first || index >= last) gone.push_back(index);
    for (int index : gone) {
        Handle<SceneNode> cell = m_used[index];
        if (cell) cell->SetActive(false);
        m_used.erase(index);
        m_pool.push_back(cell);
        if (cell) Emit(Message::Remove, index, *cell);
        Unlink(index);
    }
    for (int index = std::max(first, 0); index < last && index < m_itemCnt; ++index) {
        if (m_used.contains(index)) continue;
        SceneNode* cell = nullptr;
        while (!cell && !m_pool.empty()) {
            cell = m_pool.front().Get();
            m_pool.pop_front();
        }
        Add(index, cell ? *cell : NewCell());
    }
}

}  // namespace Zelt::App::UI
