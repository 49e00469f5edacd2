#pragma once
// ReactiveCollection<T>: a list that reports each change. The specific event comes first, then
// ObserveCountChanged when the count changed. Nothing is replayed to new subscribers.

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/rx/CollectionEvents.h"
#include "engine/rx/Subject.h"
#include "engine/task/FramePool.h"

namespace Zelt::Engine {

template <class T>
class ReactiveCollection {
public:
    using const_iterator = typename PooledVector<T>::const_iterator;

    ReactiveCollection() = default;
    explicit ReactiveCollection(std::vector<T> items)
        : m_items(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())) {}
    ReactiveCollection(const ReactiveCollection&) = delete;
    ReactiveCollection& operator=(const ReactiveCollection&) = delete;
    ReactiveCollection(ReactiveCollection&&) noexcept = default;
    ReactiveCollection& operator=(ReactiveCollection&&) noexcept = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    const T& operator[](int index) const {
        CheckIndex(index, "operator[]");
        return m_items[static_cast<std::size_t>(index)];
    }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    void Add(T value) { Insert(Count(), std::move(value)); }

    void Insert(int index, T value) {
        if (index < 0 || index > Count()) throw OutOfRange("Insert", index);
        auto at = m_items.insert(m_items.begin() + index, std::move(value));
        // The event copies the value: made only for someone to see it.
        if (m_add.HasObservers()) m_add.OnNext(CollectionAddEvent<T>{index, *at});
        m_countChanged.OnNext(Count());
    }

    void RemoveAt(int index) {
        CheckIndex(index, "RemoveAt");
        {
            // The value goes before the count is told, whether or not the event took it.
            auto at = m_items.begin() + index;
            T value = std::move(*at);
            m_items.erase(at);
            if (m_remove.HasObservers()) m_remove.OnNext(CollectionRemoveEvent<T>{index, std::move(value)});
        }
        m_countChanged.OnNext(Count());
    }

    // Removes the first element equal to value; false when there is none.
    bool Remove(const T& value) {
        auto at = std::find(m_items.begin(), m_items.end(), value);
        if (at == m_items.end()) return false;
        RemoveAt(static_cast<int>(at - m_items.begin()));
        return true;
    }

    // Takes the element at oldIndex out and puts it back at newIndex.
    void Move(int oldIndex, int newIndex) {
        CheckIndex(oldIndex, "Move");
        CheckIndex(newIndex, "Move");
        T value = std::move(m_items[static_cast<std::size_t>(oldIndex)]);
        m_items.erase(m_items.begin() + oldIndex);
        auto at = m_items.insert(m_items.begin() + newIndex, std::move(value));
        if (m_move.HasObservers()) m_move.OnNext(CollectionMoveEvent<T>{oldIndex, newIndex, *at});
    }

    // Replaces the element at index; reported even when the value is equal.
    void Set(int index, T value) {
        CheckIndex(index, "Set");
        auto& slot = m_items[static_cast<std::size_t>(index)];
        T old = std::exchange(slot, std::move(value));
        if (m_replace.HasObservers()) m_replace.OnNext(CollectionReplaceEvent<T>{index, std::move(old), slot});
    }

    void Clear() {
        const bool hadItems = !m_items.empty();
        m_items.clear();
        m_reset.OnNext(Unit{});
        if (hadItems) m_countChanged.OnNext(0);
    }

    Observable<CollectionAddEvent<T>> ObserveAdd() const { return m_add.AsObservable(); }
    Observable<CollectionRemoveEvent<T>> ObserveRemove() const { return m_remove.AsObservable(); }
    Observable<CollectionMoveEvent<T>> ObserveMove() const { return m_move.AsObservable(); }
    Observable<CollectionReplaceEvent<T>> ObserveReplace() const { return m_replace.AsObservable(); }
    Observable<Unit> ObserveReset() const { return m_reset.AsObservable(); }
    // The new count, after the event of the change.
    Observable<int> ObserveCountChanged() const { return m_countChanged.AsObservable(); }

private:
    void CheckIndex(int index, const char* operation) const {
        if (index < 0 || index >= Count()) throw OutOfRange(operation, index);
    }
    ArgumentOutOfRangeError OutOfRange(const char* operation, int index) const {
        return ArgumentOutOfRangeError("ReactiveCollection::" + std::string(operation) + ": index " +
                                       std::to_string(index) + " is out of range (count " +
                                       std::to_string(Count()) + ").");
    }

    PooledVector<T> m_items;
    Subject<CollectionAddEvent<T>> m_add;
    Subject<CollectionRemoveEvent<T>> m_remove;
    Subject<CollectionMoveEvent<T>> m_move;
    Subject<CollectionReplaceEvent<T>> m_replace;
    Subject<Unit> m_reset;
    Subject<int> m_countChanged;
};

}  // namespace Zelt::Engine
