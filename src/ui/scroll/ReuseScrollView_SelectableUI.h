#pragma once
// ReuseScrollView_SelectableUI: a recycling list whose rows are focusable widgets. It keeps the rows'
// up/down (or left/right) links in row order while rows are recycled, and moves a selection that
// scrolled out onto the first row inside the view.

#include <vector>

#include "ui/focus/SelectableUIBase.h"
#include "ui/scroll/ReuseScrollView.h"

namespace Zelt::App::UI {

class ReuseScrollView_SelectableUI : public Zelt::UI::ReuseScrollView {
public:
    using ReuseScrollView::Setup;
    void SetItemSize(int size) { m_itemSize = static_cast<float>(size); }
    // Needs at least two rows.
    void Setup(int itemCount, const std::vector<Engine::SceneNode*>& items, int focusIndex = 0) override;

protected:
    void Step() override;

private:
    static SelectableUIBase* Widget(const Engine::Handle<Engine::RectTransform>& row);
    void LinkBackward(SelectableUIBase* ui, SelectableUIBase* target);
    void LinkForward(SelectableUIBase* ui, SelectableUIBase* target);
    void Restart(Engine::RectTransform& row);
    // The last row becomes the one before the first shown entry.
    void RecycleLastToFront();
    // Leading (or trailing) edge strictly inside the viewport.
    bool LeadingInside(const Engine::RectTransform& row) const;
    bool TrailingInside(const Engine::RectTransform& row) const;
};

}  // namespace Zelt::App::UI
