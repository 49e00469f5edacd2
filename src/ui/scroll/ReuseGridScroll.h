#pragma once
// Pooled vertical grids: cells of equal size in rows, left to right and top to bottom; only the cells
// near the viewport exist. ReuseGridScrollVertical announces cells as they come and go;
// ReuseGridScrollView_SelectableUI also keeps the cells' focus links by grid position.

#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::App::UI {
class SelectableUIBase;
}

namespace Zelt::UI {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

namespace Detail {

class GridScrollBase : public Engine::Component {
public:
    enum class Message { Entry = 0, Remove = 1 };
    using Event = std::tuple<Message, int, Engine::SceneNode*>;

    GridScrollBase() = default;
    GridScrollBase(const GridScrollBase&) = delete;

    void SetScrollArea(Engine::Ui::ScrollRect* area) { m_scrollArea = area; }
    void SetPadding(RectOffset padding) { m_padding = padding; }
    void SetSpacing(Engine::Vector2 spacing) { m_spacing = spacing; }
    // The cell template; its size becomes the cell size.
    void SetTemplate(Engine::SceneNode* cellTemplate);

    Engine::Observable<Event> OnEvent() const { return m_subject.AsObservable(); }
    const std::map<int, Engine::Handle<Engine::SceneNode>>& IndexToUsedObject() const { return m_used; }
    int ItemsPerLine() const { return m_itemsParLine; }
    Engine::Vector2 Offset() const { return m_offset; }

protected:
    Engine::Ui::ScrollRect* ScrollArea() const;
    float ViewportWidth() const;
    float ViewportHeight() const;
    int ComputeItemsPerLine() const;
    void UpdateContentSize();
    Engine::Vector2 CellPosition(int index) const;
    Engine::SceneNode& NewCell();
    void Emit(Message message, int index, Engine::SceneNode& cell) { m_subject.OnNext({message, index, &cell}); }
    // The [first, last) indices to keep, with `rowsAbove` extra rows before the view.
    std::pair<int, int> VisibleRange(int rowsAbove) const;
    void OnDestroy() override;

    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    RectOffset m_padding;
    Engine::Vector2 m_spacing;
    Engine::Handle<Engine::SceneNode> m_template;
    Engine::Vector2 m_itemSize{100.0f, 100.0f};
    std::deque<Engine::Handle<Engine::SceneNode>> m_pool;
    std::map<int, Engine::Handle<Engine::SceneNode>> m_used;
    Engine::Subject<Event> m_subject;
    int m_itemCnt = 0;
    int m_itemsParLine = 0;
    Engine::Vector2 m_offset;
    Engine::Vector2 m_rtOfs;
};

}  // namespace Detail

class ReuseGridScrollVertical : public Detail::GridScrollBase {
public:
    // Pools every cell, goes to the top; the content and cells follow in the next frame.
    void SetItemCount(int count);

protected:
    void Update() override;

private:
    bool m_isCalcItemParLine = false;
    bool m_IsUpdateItemCount = false;
};

}  // namespace Zelt::UI

namespace Zelt::App::UI {

class ReuseGridScrollView_SelectableUI : public Zelt::UI::Detail::GridScrollBase {
public:
    // A value above 0 fixes the cells per row; otherwise they follow from the viewport at Setup.
    void SetItemsPerLine(int count) { m_layoutItemsParLine = count; }
    void Setup(int itemCount, Engine::SceneNode& cellTemplate);
    // Destroys every cell, goes to the top, sizes the content and makes the first rows at once.
    void Setup(int itemCount);
    // The widget of the cell at (x, y), or nullptr.
    SelectableUIBase* FindItem(int x, int y) const;

protected:
    void Update() override;

private:
    void Link(int index);
    void Unlink(int index);
    void Add(int index, Engine::SceneNode& cell);

    int m_layoutItemsParLine = 0;
};

}  // namespace Zelt::App::UI
