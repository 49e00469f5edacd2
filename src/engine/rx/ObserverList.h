#pragma once
// The observers of a subject-like source, notified in subscription order over a snapshot.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Disposables.h"
#include "engine/rx/Observer.h"

namespace Zelt::Engine::RxDetail {

// Emission allocates nothing: observers are called by index over the count at the start, so one
// added meanwhile waits for the next value; one removed meanwhile is only marked (it may be running)
// and skipped, and the list is compacted once no emission runs.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
    struct Entry {
        ObserverPtr<T> observer;
        std::uint64_t id;
        bool alive = true;
    };

    // Holds the list weakly, so a subscription never keeps its source alive.
    class Remover final : public IDisposable {
    public:
        Remover(std::weak_ptr<ObserverList> list, std::uint64_t id) : m_list(std::move(list)), m_id(id) {}
        void Dispose() override {
            if (auto list = std::exchange(m_list, {}).lock()) list->Remove(m_id);
        }

    private:
        std::weak_ptr<ObserverList> m_list;
        std::uint64_t m_id;
    };

public:
    DisposablePtr Add(ObserverPtr<T> observer) {
        const auto id = m_nextId++;
        m_entries.push_back(Entry{std::move(observer), id});
        ++m_live;
        return std::make_shared<Remover>(this->weak_from_this(), id);
    }

    // An observer removed meanwhile and not yet reached is skipped; one added meanwhile waits.
    void OnNext(const T& value) {
        // An observer may drop the last reference to the list.
        auto self = this->shared_from_this();
        Emitting emitting(*this);
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
            if (!m_entries[i].alive) continue;
            IObserver<T>* observer = m_entries[i].observer.get();
            observer->OnNext(value);
        }
    }

    // Ends every observer; the list is empty afterwards.
    void OnError(const std::exception_ptr& error) {
        auto self = this->shared_from_this();
        for (const auto& observer : TakeAll()) observer->OnError(error);
    }

    void OnCompleted() {
        auto self = this->shared_from_this();
        for (const auto& observer : TakeAll()) observer->OnCompleted();
    }

    bool Empty() const { return m_live == 0; }
    std::size_t Count() const { return m_live; }

    void Clear() {
        for (auto& entry : m_entries) entry.alive = false;
        m_live = 0;
        Compact();
    }

private:
    struct Emitting {
        ObserverList& list;
        explicit Emitting(ObserverList& l) : list(l) { ++list.m_emitting; }
        ~Emitting() {
            --list.m_emitting;
            list.Compact();
        }
    };

    // The live observers, in order; the entries are marked dead (kept while an emission runs, since
    // an observer being called must not be freed under it).
    std::vector<ObserverPtr<T>> TakeAll() {
        std::vector<ObserverPtr<T>> all;
        all.reserve(m_live);
        for (auto& entry : m_entries) {
            if (!entry.alive) continue;
            entry.alive = false;
            all.push_back(entry.observer);
        }
        m_live = 0;
        Compact();
        return all;
    }

    void Remove(std::uint64_t id) {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                   [](const Entry& entry, std::uint64_t key) { return entry.id < key; });
        if (it == m_entries.end() || it->id != id || !it->alive) return;
        it->alive = false;
        --m_live;
        if (m_emitting == 0) {
            // Taken out before it is released: releasing may reenter the list.
            auto observer = std::move(it->observer);
            m_entries.erase(it);
            return;
        }
        m_dead = true;
    }

    void Compact() {
        if (m_emitting > 0) {
            m_dead = true;
            return;
        }
        if (!m_dead && m_live == m_entries.size()) return;
        m_dead = false;
        // Moved out first: an observer's destructor may reenter the list.
        std::vector<ObserverPtr<T>> released;
        auto keep = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->alive) {
                if (keep != it) *keep = std::move(*it);
                ++keep;
            } else {
                released.push_back(std::move(it->observer));
            }
        }
        m_entries.erase(keep, m_entries.end());
    }

    std::vector<Entry> m_entries;  // ids ascending
    std::uint64_t m_nextId = 1;
    std::size_t m_live = 0;
    int m_emitting = 0;
    bool m_dead = false;
};

}  // namespace Zelt::Engine::RxDetail
