/*
 * Adds typed access to the rows of a recycling list. Setup lets the base build the rows and then
 * collects their components, and Clear drops both. The pointers are borrowed from the rows.
 */
#pragma once
// ComponentCachedReuseScrollView<T>: a recycling list that keeps the T component of every row.

#include <string>
#include <vector>

#include "core/util/TypeName.h"
#include "engine/runtime/Errors.h"
#include "engine/text/Format.h"
#include "ui/scroll/ReuseScrollView.h"

namespace Zelt::UI {

template <class T>
class ComponentCachedReuseScrollView : public ReuseScrollView {
public:
    using ReuseScrollView::Setup;
    // Keeps the row order of Setup; scrolling rotates the base's rows but not this list.
    const std::vector<T*>& ComponentList() const { return m_componentList; }

    // The rows are set up first; fewer T than rows is an InvalidOperationError.
    void Setup(int itemCount, const std::vector<Engine::SceneNode*>& items, int focusIndex = 0) override {
        // OnStartItem runs in here while the component list is still empty, so its handlers can't
        // rely on ComponentList.
        ReuseScrollView::Setup(itemCount, items, focusIndex);
        // With no items the base returns before its Clear, so the old pointers are dropped here.
        m_componentList.clear();
        for (Engine::SceneNode* row : ItemObjectList())
            if (T* component = row->GetComponent<T>()) m_componentList.push_back(component);
        const std::size_t rows = ItemObjectList().size();
        if (m_componentList.size() < rows) {
            std::string name = ZeltKit::TypeFullName<T>();
            if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
            throw Engine::InvalidOperationError(
                Engine::Format("{0}コンポーネントが足りません。: {1}/{2}", name, m_componentList.size(), rows));
        }
    }
    void Clear() override {
        ReuseScrollView::Clear();
        m_componentList.clear();
    }

private:
    std::vector<T*> m_componentList;
};

}  // namespace Zelt::UI
