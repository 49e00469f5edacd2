#pragma once
// A list of entries kept in insertion order that may change while it is being drained:
// an entry removed before it is reached is skipped, one added meanwhile goes to the end.

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

namespace Zelt::Engine::detail {

template <class Entry>
class OrderedCallbacks {
public:
    std::uint64_t Add(Entry entry) {
        const auto id = m_nextId++;
        m_entries.emplace(id, std::move(entry));
        return id;
    }
    bool Remove(std::uint64_t id) { return m_entries.erase(id) != 0; }
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }

    // Removes and returns the oldest entry; the caller runs it after it is off the list.
    std::optional<Entry> PopFront() {
        if (m_entries.empty()) return std::nullopt;
        auto node = m_entries.extract(m_entries.begin());
        return std::optional<Entry>(std::move(node.mapped()));
    }

private:
    std::map<std::uint64_t, Entry> m_entries;
    std::uint64_t m_nextId = 1;
};

}  // namespace Zelt::Engine::detail
