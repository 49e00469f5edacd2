/*
 * Shows a long or looping list with a fixed set of rows, moving rows from one end to the other as
 * the content scrolls. m_itemList holds the rows in entry order, m_currentItem is the entry of the
 * front row, and m_prevScrollPosition is the reference that goes with it; Step moves all three
 * together. Setup clears the old rows, sizes and scrolls the content, and only then places the new
 * rows from the entry that the scroll position gives.
 */
#include "ui/scroll/ReuseScrollView.h"

#include <cmath>

#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"

namespace Zelt::UI {

using namespace Engine;

namespace {
int Modulo(int value, int count) {
    // % keeps the sign in C++: -1 % 5 is -1, which becomes 4 here.
    int k = value % count;
    return k < 0 ? k + count : k;
}
}  // namespace

Ui::ScrollRect* ReuseScrollView::ScrollArea() const {
    if (Ui::ScrollRect* area = m_scrollArea.Get()) return area;
    return GetNode().GetComponent<Ui::ScrollRect>();
}

void ReuseScrollView::Initialize() {
    if (m_initialized) return;
    m_initialized = true;
    Ui::ScrollRect* area = ScrollArea();
    if (!area) return;
    area->SetHorizontal(IsHorizontal());
    area->SetVertical(!IsHorizontal());
    area->SetMovement(m_loop ? Ui::MovementType::Unrestricted : Ui::MovementType::Elastic);
    if (!area->Content()) {
        Log::Error("ScrollArea don't have 'Content'");
        return;
    }
    if (SceneNode* rowTemplate = m_itemTemplate.Get(); rowTemplate && rowTemplate->GetScene().IsValid())
        rowTemplate->SetActive(false);
}

int ReuseScrollView::DefaultItemObjectCount() const {
    const float viewport = ViewportRect().Rect().height;
    // Step lets the front row start up to two rows before the view, hence the extra 2: a height of
    // 450 with rows of 100 gives 5 + 2 = 7, and 700 covers 200 + 450.
    return static_cast<int>(std::ceil(viewport / m_itemSize)) + 2;
}

void ReuseScrollView::CheckItemObjectCount() {
    // Below 1 means no count was chosen. Setup stores the row count in the same field, so later
    // calls reuse it.
    if (m_itemObjectCount < 1) m_itemObjectCount = DefaultItemObjectCount();
}

SceneNode& ReuseScrollView::CreateItem(SceneNode& rowTemplate) {
    SceneNode& row = rowTemplate.Clone(&Content()->GetNode(), false);
    row.SetName(rowTemplate.Name());
    row.SetLayer(Content()->GetNode().Layer());
    // The template is kept hidden in its scene; its copies are the visible rows.
    row.SetActive(true);
    return row;
}

void ReuseScrollView::Setup(int itemCount, int focusIndex) {
    if (SceneNode* rowTemplate = m_itemTemplate.Get()) Setup(itemCount, *rowTemplate, focusIndex);
}

void ReuseScrollView::Setup(int itemCount, SceneNode& rowTemplate, int focusIndex) {
    Initialize();
    if (!Content()) return;
    CheckItemObjectCount();
    std::vector<SceneNode*> rows;
    for (int i = 0; i < m_itemObjectCount; ++i) rows.push_back(&CreateItem(rowTemplate));
    Setup(itemCount, rows, focusIndex);
}

float ReuseScrollView::ScrollPosition() const {
    RectTransform* content = Content();
    if (!content) return 0.0f;
    // Falls as the list scrolls towards its end on either axis, so the same comparisons serve
    // both.
    return IsHorizontal() ? m_padding.start + content->AnchoredPosition().x
                          : m_padding.start - content->AnchoredPosition().y;
}

void ReuseScrollView::Place(RectTransform& row, int entry) const {
    const float offset = m_itemSize * static_cast<float>(entry) + m_padding.start;
    row.SetAnchoredPosition(IsHorizontal() ? Vector2{offset, 0.0f} : Vector2{0.0f, -offset});
}

void ReuseScrollView::Setup(int itemCount, const std::vector<SceneNode*>& items, int focusIndex) {
    if (items.empty()) return;
    Initialize();
    if (!Content()) return;
    // Destroys the rows now held, so the items passed in must not include any of them.
    Clear();
    m_itemCount = itemCount;
    m_itemObjectCount = static_cast<int>(items.size());
    SizeContent();
    Focus(focusIndex);
    const float s = m_itemSize;
    // The threshold of Step, but with no rows to move yet: for rows of 100 and a position of -450
    // the reference ends at -300 and m_currentItem at 3.
    while (ScrollPosition() - m_prevScrollPosition < -2.0f * s) {
        m_prevScrollPosition -= s;
        ++m_currentItem;
    }
    const int n = m_itemObjectCount;
    for (int i = 0; i < n; ++i) {
        const int d = m_currentItem + i;
        // Entry 7 with 5 rows uses row 2. Step moves a row by n entries at a time, so a row keeps
        // its remainder.
        const int k = Modulo(d, n);
        SceneNode& row = *items[static_cast<std::size_t>(k)];
        row.SetName(std::to_string(k));
        RectTransform& rect = *row.GetRectTransform();
        if (row.Parent() != &Content()->GetNode()) row.GetTransform().SetParent(Content(), false);
        Place(rect, d);
        if (m_loop) {
            if (OnStartItem) OnStartItem(k, row);
        } else if (d < 0 || d >= m_itemCount) {
            row.SetActive(false);
        } else {
            row.SetActive(true);
            if (OnStartItem) OnStartItem(d, row);
        }
        m_itemList.emplace_back(&rect);
    }
}

void ReuseScrollView::SizeContent() {
    RectTransform& content = *Content();
    // New anchors and a new size can shift the content, so its position is saved here and put back
    // at the end.
    const Vector3 local = content.LocalPosition();
    const float length = m_itemSize * static_cast<float>(m_itemCount) + m_padding.total();
    Vector2 size = content.Rect().Size();
    if (IsHorizontal()) {
        content.SetAnchorMin({0.0f, content.AnchorMin().y});
        content.SetAnchorMax({0.0f, content.AnchorMax().y});
        content.SetSizeDelta({length, content.SizeDelta().y});
    } else {
        content.SetAnchorMin({content.AnchorMin().x, 1.0f});
        content.SetAnchorMax({content.AnchorMax().x, 1.0f});
        content.SetSizeDelta({content.SizeDelta().x, length});
    }
    (void)size;
    content.SetLocalPosition(local);
}

void ReuseScrollView::Focus(int focusIndex) {
    Ui::ScrollRect* area = ScrollArea();
    RectTransform* content = Content();
    if (!area || !content) return;
    const float s = m_itemSize;
    if (IsHorizontal()) {
        const float range = content->Rect().width - ViewportRect().Rect().width;
        if (range <= 0.0f) return;
        area->SetHorizontalNormalizedPosition(s * static_cast<float>(focusIndex) / range);
    } else {
        const float range = content->Rect().height - ViewportRect().Rect().height;
        // Content no longer than the view has nothing to scroll, and a range of 0 would divide by
        // zero.
        if (range <= 0.0f) return;
        // Vertical positions run from 1 at the top to 0: with a range of 600 and rows of 100,
        // entry 3 gives 300 / 600 = 0.5.
        area->SetVerticalNormalizedPosition((range - s * static_cast<float>(focusIndex)) / range);
    }
}

void ReuseScrollView::UpdateItem(int index, SceneNode& row) {
    if (!m_loop) row.SetActive(index >= 0 && index < m_itemCount);
    // A row outside the list is hidden without a call. A looping list passes its index on
    // unwrapped, so handlers can get a negative one or one past m_itemCount.
    if (!m_loop && (index < 0 || index >= m_itemCount)) return;
    if (OnUpdateItem) OnUpdateItem(index, row);
}

void ReuseScrollView::Step() {
    if (m_itemList.empty() || !Content()) return;
    const float s = m_itemSize;
    const int n = static_cast<int>(m_itemList.size());
    // With rows of 100 and a reference of 0, a position of -250 is below -200: the front row
    // becomes entry m_currentItem + n, the reference drops to -100, and the difference of -150
    // ends the loop. A long jump takes several rounds.
    while (ScrollPosition() - m_prevScrollPosition < -2.0f * s) {
        m_prevScrollPosition -= s;
        Handle<RectTransform> first = m_itemList.front();
        m_itemList.erase(m_itemList.begin());
        m_itemList.push_back(first);
        Place(*first, m_currentItem + n);
        UpdateItem(m_currentItem + n, first->GetNode());
        ++m_currentItem;
    }
    // Rows come back only when the position rises above the reference. The two rows between the
    // limits keep small movements back and forth from shuffling rows.
    while (ScrollPosition() - m_prevScrollPosition > 0.0f) {
        m_prevScrollPosition += s;
        Handle<RectTransform> last = m_itemList.back();
        m_itemList.pop_back();
        m_itemList.insert(m_itemList.begin(), last);
        --m_currentItem;
        Place(*last, m_currentItem);
        UpdateItem(m_currentItem, last->GetNode());
    }
}

void ReuseScrollView::Resize(int itemCount, int focusIndex) {
    m_itemCount = itemCount;
    // Focus divides by the new range, so the size comes first; Refresh is last so that Step sees
    // the new position.
    SizeContent();
    Focus(focusIndex);
    Refresh();
}

void ReuseScrollView::Refresh() {
    // Brings m_currentItem up to date first. A row that Step has just moved can be reported again
    // below, so OnUpdateItem has to accept repeats.
    Step();
    if (!OnUpdateItem) return;
    for (std::size_t i = 0; i < m_itemList.size(); ++i) {
        RectTransform* row = m_itemList[i].Get();
        if (!row) continue;
        const int d = m_currentItem + static_cast<int>(i);
        if (!m_loop && (d < 0 || d >= m_itemCount)) {
            row->GetNode().SetActive(false);
            continue;
        }
        OnUpdateItem(d, row->GetNode());
    }
}

std::vector<SceneNode*> ReuseScrollView::ItemObjectList() const {
    std::vector<SceneNode*> rows;
    // Follows entry order from m_currentItem on and skips destroyed rows.
    for (const auto& row : m_itemList)
        if (row) rows.push_back(&row->GetNode());
    return rows;
}

void ReuseScrollView::Clear() {
    if (m_itemList.empty()) return;
    for (const auto& row : m_itemList)
        if (row) Destroy(row->GetNode());
    m_itemList.clear();
    // The content position and both counters go back to 0 together; otherwise the next Setup would
    // count from a stale reference.
    if (RectTransform* content = Content()) {
        content->SetSizeDelta({0.0f, 0.0f});
        content->SetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
    }
    m_prevScrollPosition = 0.0f;
    m_currentItem = 0;
}

}  // namespace Zelt::UI
