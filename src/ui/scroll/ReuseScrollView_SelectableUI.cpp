/*
 * Recycles rows of focusable widgets while keeping their navigation links and the selection in
 * step with the scroll. Setup lets the base class prepare the rows, moves one spare row ahead of
 * the first and links the active widgets in order. Step then moves rows from one end of m_itemList
 * to the other as the offset crosses its thresholds, repairing only the links at the two ends. If
 * a selected widget was on a moved row, Step picks a new one near the edge it left by.
 */
#include "ui/scroll/ReuseScrollView_SelectableUI.h"

namespace Zelt::App::UI {

using namespace Engine;

SelectableUIBase* ReuseScrollView_SelectableUI::Widget(const Handle<RectTransform>& row) {
    RectTransform* rect = row.Get();
    // Null both for a row that is gone and for a row without a widget; the link helpers accept a
    // null widget, so callers need not check.
    return rect ? rect->GetNode().GetComponent<SelectableUIBase>() : nullptr;
}

void ReuseScrollView_SelectableUI::LinkBackward(SelectableUIBase* ui, SelectableUIBase* target) {
    if (!ui) return;
    if (IsHorizontal()) {
        ui->SetLeft(target);
    } else {
        ui->SetUp(target);
    }
}

void ReuseScrollView_SelectableUI::LinkForward(SelectableUIBase* ui, SelectableUIBase* target) {
    if (!ui) return;
    if (IsHorizontal()) {
        ui->SetRight(target);
    } else {
        ui->SetDown(target);
    }
}

void ReuseScrollView_SelectableUI::Restart(RectTransform& row) {
    // Off and on again, so the row's components run their enable hooks for the new entry.
    row.GetNode().SetActive(false);
    row.GetNode().SetActive(true);
}

// Restart comes first, so the enable hooks run before UpdateItem fills the row and cannot
// overwrite the new entry's content. The index is lowered before Place and UpdateItem, as both
// need the new entry: from 4 the row becomes entry 3.
void ReuseScrollView_SelectableUI::RecycleLastToFront() {
    Handle<RectTransform> last = m_itemList.back();
    m_itemList.pop_back();
    m_itemList.insert(m_itemList.begin(), last);
    Restart(*last);
    --m_currentItem;
    Place(*last, m_currentItem);
    UpdateItem(m_currentItem, last->GetNode());
}

void ReuseScrollView_SelectableUI::Setup(int itemCount, const std::vector<SceneNode*>& items, int focusIndex) {
    ReuseScrollView::Setup(itemCount, items, focusIndex);
    // With fewer than two rows there is no spare to move and no neighbour to link, so the base
    // result stands.
    if (m_itemList.size() < 2) return;
    RecycleLastToFront();
    std::vector<SelectableUIBase*> active;
    for (const auto& row : m_itemList)
        if (row && row->GetNode().ActiveSelf())
            if (SelectableUIBase* ui = Widget(row)) active.push_back(ui);
    // Rows that are inactive or lack a widget were left out above, so links pass over them.
    // Writing i + 1 < size avoids the unsigned wrap that size - 1 would give on an empty list.
    for (std::size_t i = 0; i + 1 < active.size(); ++i) {
        LinkForward(active[i], active[i + 1]);
        LinkBackward(active[i + 1], active[i]);
    }
}

// Strict, so a row flush with the edge does not count. Only this one edge is tested: a row beyond
// the far end passes too, and the search order in Step is what picks the nearest.
bool ReuseScrollView_SelectableUI::LeadingInside(const RectTransform& row) const {
    const auto rowCorners = row.WorldCorners();
    const auto viewCorners = ViewportRect().WorldCorners();
    // Corners: bottom-left, top-left, top-right, bottom-right.
    return IsHorizontal() ? rowCorners[0].x > viewCorners[0].x : rowCorners[1].y < viewCorners[1].y;
}

bool ReuseScrollView_SelectableUI::TrailingInside(const RectTransform& row) const {
    const auto rowCorners = row.WorldCorners();
    const auto viewCorners = ViewportRect().WorldCorners();
    return IsHorizontal() ? rowCorners[2].x < viewCorners[2].x : rowCorners[0].y > viewCorners[0].y;
}

void ReuseScrollView_SelectableUI::Step() {
    if (m_itemList.empty() || !Content()) return;
    const float s = m_itemSize;
    const int n = static_cast<int>(m_itemList.size());
    bool leftForward = false;
    // A row moves forward only after more than two item sizes, and back only above zero. With size
    // 100 and a stored offset of 0, scrolling to -201 recycles once and stores -100; the row
    // returns only above -100. This gap stops a row from flipping between the ends on small
    // movements.
    while (ScrollPosition() - m_prevScrollPosition < -2.0f * s) {
        m_prevScrollPosition -= s;
        SelectableUIBase* leaving = Widget(m_itemList.front());
        // Sampled before the move, while front() is still the leaving row, and kept across passes
        // because a fast scroll can recycle several rows in one step.
        leftForward = leftForward || (leaving && leaving->IsSelected());
        Handle<RectTransform> first = m_itemList.front();
        m_itemList.erase(m_itemList.begin());
        m_itemList.push_back(first);
        Restart(*first);
        // Rows hold entries m_currentItem to m_currentItem + n - 1, so the next one is
        // m_currentItem + n: with 5 rows from entry 3, the moved row takes 8. The index must go up
        // only after this.
        Place(*first, m_currentItem + n);
        UpdateItem(m_currentItem + n, first->GetNode());
        ++m_currentItem;
        SelectableUIBase* f = Widget(m_itemList.front());
        SelectableUIBase* y = n >= 2 ? Widget(m_itemList[static_cast<std::size_t>(n - 2)]) : nullptr;
        SelectableUIBase* z = Widget(m_itemList.back());
        // The new front must drop its link to the row that has just gone to the back, or
        // navigation would jump from one end of the list to the other.
        LinkBackward(f, nullptr);
        LinkForward(y, z);
        LinkBackward(z, y);
        LinkForward(z, nullptr);
    }
    if (leftForward) {
        // Runs after the loop, when the rows have their final places, and takes the first active
        // row in list order whose leading edge is in view.
        for (const auto& row : m_itemList) {
            SelectableUIBase* ui = Widget(row);
            if (ui && row->GetNode().ActiveInHierarchy() && LeadingInside(*row)) {
                ui->Selected(false);
                break;
            }
        }
    }
    bool leftBackward = false;
    while (ScrollPosition() - m_prevScrollPosition > 0.0f) {
        m_prevScrollPosition += s;
        SelectableUIBase* leaving = Widget(m_itemList.back());
        leftBackward = leftBackward || (leaving && leaving->IsSelected());
        RecycleLastToFront();
        SelectableUIBase* f = Widget(m_itemList.front());
        SelectableUIBase* g = n >= 2 ? Widget(m_itemList[1]) : nullptr;
        SelectableUIBase* z = Widget(m_itemList.back());
        LinkBackward(f, nullptr);
        LinkForward(f, g);
        LinkBackward(g, f);
        // The new last row still points at the row that went to the front, so that link is cut.
        LinkForward(z, nullptr);
    }
    if (leftBackward) {
        // Searched from the back, since the selection left by the trailing edge and the nearest
        // visible row is the last one.
        for (auto it = m_itemList.rbegin(); it != m_itemList.rend(); ++it) {
            SelectableUIBase* ui = Widget(*it);
            if (ui && (*it)->GetNode().ActiveInHierarchy() && TrailingInside(**it)) {
                ui->Selected(false);
                break;
            }
        }
    }
}

}  // namespace Zelt::App::UI
