#pragma once
// The live (enabled and active) components of one kind, in the order a scan of the live nodes gives:
// creation order of their nodes, then their order on the node. Components join in OnEnable and leave
// in OnDisable and in their destructor (which also covers an end without lifecycle calls), so the frame
// steps find them without walking every node.

#include <algorithm>
#include <vector>

#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Ui {

template <class T>
class Registry {
public:
    void Add(T& c) {
        if (std::find(m_items.begin(), m_items.end(), &c) != m_items.end()) return;
        const auto key = Key(c);
        auto it = m_items.end();
        // Usually the newest node: search from the back.
        while (it != m_items.begin() && key < Key(**(it - 1))) --it;
        m_items.insert(it, &c);
    }
    void Remove(T& c) {
        if (auto it = std::find(m_items.begin(), m_items.end(), &c); it != m_items.end()) m_items.erase(it);
    }
    // A copy into a buffer the caller keeps, for a walk that may run code that changes the list.
    void CopyTo(std::vector<T*>& out) const { out.assign(m_items.begin(), m_items.end()); }
    const std::vector<T*>& Items() const { return m_items; }

private:
    struct SortKey {
        std::uint64_t node;
        std::uint64_t component;
        bool operator<(const SortKey& o) const { return node != o.node ? node < o.node : component < o.component; }
    };
    static SortKey Key(const T& c) { return {c.GetNode().InstanceId(), c.InstanceId()}; }

    std::vector<T*> m_items;
};

}  // namespace Zelt::Engine::Ui
