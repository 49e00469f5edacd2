#pragma once
// A first-in first-out collection that several threads may share: producers add, a consumer takes and
// waits while it is empty. The game itself runs on one thread; this is for work handed to or from a
// library thread. Adding after CompleteAdding fails; Take ends with an error once the collection is
// completed and drained.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/runtime/Errors.h"

namespace ZeltKit {

template <class T>
class BlockingCollection {
public:
    BlockingCollection() = default;
    BlockingCollection(const BlockingCollection&) = delete;
    BlockingCollection& operator=(const BlockingCollection&) = delete;

    void Add(T item) {
        {
            std::lock_guard lock(m_mutex);
            if (m_addingCompleted)
                throw Zelt::Engine::InvalidOperationError("The collection has been marked as complete with regards to additions.");
            m_items.push_back(std::move(item));
        }
        m_changed.notify_one();
    }

    // The front item, waiting while the collection is empty and still open.
    T Take() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_items.empty() || m_addingCompleted; });
        if (m_items.empty())
            throw Zelt::Engine::InvalidOperationError("The collection argument is empty and has been marked as complete with regards to additions.");
        T item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }

    bool TryTake(T& item) {
        std::lock_guard lock(m_mutex);
        if (m_items.empty()) return false;
        item = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }

    void CompleteAdding() {
        {
            std::lock_guard lock(m_mutex);
            m_addingCompleted = true;
        }
        m_changed.notify_all();
    }
    bool IsAddingCompleted() const {
        std::lock_guard lock(m_mutex);
        return m_addingCompleted;
    }
    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_addingCompleted = false;
};

}  // namespace ZeltKit
