/*
 * Keeps the state of a recycling list and the virtual steps that fill it. Awake runs Initialize
 * and Update runs Step, so a subclass changes the scrolling by overriding Step alone. Rows sit in
 * m_itemList, m_currentItem is the entry index that goes with the front row, and
 * m_prevScrollPosition is the scroll offset that recycling is measured from.
 * ReuseScrollView_SelectableUI changes these three together, then calls Place and UpdateItem for
 * the moved row.
 */
#pragma once
// ReuseScrollView: a long list shown through a small fixed pool of row objects that are moved and
// refilled as the list scrolls. The owner says how many entries exist and fills a row when asked.

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::UI {

class ReuseScrollView : public Engine::Component {
public:
    enum class Direction { Vertical = 0, Horizontal = 1 };
    struct Padding {
        float start = 0.0f;
        float end = 0.0f;
        float total() const { return start + end; }
    };
    using ItemCallback = std::function<void(int index, Engine::SceneNode& row)>;

    ReuseScrollView() = default;
    ReuseScrollView(const ReuseScrollView&) = delete;

    // Layout settings.
    void SetDirection(Direction direction) { m_direction = direction; }
    void SetItemTemplate(Engine::SceneNode* rowTemplate) { m_itemTemplate = rowTemplate; }
    // Keep this above zero: it is the distance by which recycling moves m_prevScrollPosition, and
    // page snapping divides by it.
    void SetItemSize(float size) { m_itemSize = size; }
    void SetLoop(bool loop) { m_loop = loop; }
    void SetScrollArea(Engine::Ui::ScrollRect* area) { m_scrollArea = area; }

    ItemCallback OnStartItem;
    ItemCallback OnUpdateItem;

    // Default arguments are chosen by the static type of the caller's pointer or reference, not by
    // the override that runs, so overrides should repeat the same focusIndex default.
    virtual void Setup(int itemCount, int focusIndex = 0);
    virtual void Setup(int itemCount, Engine::SceneNode& rowTemplate, int focusIndex = 0);
    // Rows already made; none (or an empty list) changes nothing.
    virtual void Setup(int itemCount, const std::vector<Engine::SceneNode*>& items, int focusIndex = 0);
    virtual void Resize(int itemCount, int focusIndex = 0);
    virtual void Refresh();
    virtual void Clear();
    virtual void Focus(int focusIndex);

    Engine::Ui::ScrollRect* ScrollArea() const;
    // Needs a scroll area to be present; Content() below is the accessor that copes with none.
    Engine::RectTransform& ViewportRect() const { return ScrollArea()->Viewport(); }
    Engine::RectTransform* Content() const { return ScrollArea() ? ScrollArea()->Content() : nullptr; }
    float ItemSize() const { return m_itemSize; }
    int CurrentItemIndex() const { return m_currentItem; }
    int ItemObjectCount() const { return m_itemObjectCount; }
    void SetItemObjectCount(int count) { m_itemObjectCount = count; }
    int DefaultItemObjectCount() const;
    std::vector<Engine::SceneNode*> ItemObjectList() const;
    const Padding& PaddingData() const { return m_padding; }
    void SetPaddingData(Padding padding) { m_padding = padding; }
    // Where the last entry ends and the end padding begins: start 10, size 100 and 5 entries give
    // 510. The end padding itself is not included.
    float PaddingEndPosition() const { return m_padding.start + m_itemSize * static_cast<float>(m_itemCount); }
    int ItemCount() const { return m_itemCount; }
    bool Initialized() const { return m_initialized; }
    bool IsHorizontal() const { return m_direction == Direction::Horizontal; }
    // Every T under every row, rows in list order.
    template <class T>
    std::vector<T*> GetComponentsInChildren() const {
        std::vector<T*> found;
        // Components on inactive rows are collected too, so the result does not depend on which
        // rows are showing.
        for (Engine::SceneNode* row : ItemObjectList())
            for (T* component : row->GetComponentsInChildren<T>(Engine::IncludeInactive::Yes)) found.push_back(component);
        return found;
    }

protected:
    virtual void Initialize();
    virtual void CheckItemObjectCount();
    virtual Engine::SceneNode& CreateItem(Engine::SceneNode& rowTemplate);
    // Sizes the content for the entries.
    virtual void SizeContent();
    virtual void UpdateItem(int index, Engine::SceneNode& row);
    void Awake() override { Initialize(); }
    void Update() override { Step(); }
    virtual void Step();

    float ScrollPosition() const;
    void Place(Engine::RectTransform& row, int entry) const;

    Direction m_direction = Direction::Vertical;
    Engine::Handle<Engine::SceneNode> m_itemTemplate;
    int m_itemObjectCount = 0;
    float m_itemSize = 100.0f;
    Padding m_padding;
    bool m_loop = false;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    std::vector<Engine::Handle<Engine::RectTransform>> m_itemList;
    // Moved by whole item sizes when a row is recycled, not set to the current offset, so the
    // remainder of a partial scroll is kept for the next step.
    float m_prevScrollPosition = 0.0f;
    // Can fall below zero: recycling the last row to the front from entry 0 makes it -1, and
    // UpdateItem is then called with -1.
    int m_currentItem = 0;
    int m_itemCount = 0;
    bool m_initialized = false;
};

}  // namespace Zelt::UI
