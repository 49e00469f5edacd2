#pragma once
// The observers of a subject-like source, notified in subscription order over a snapshot.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Disposables.h"
#include "engine/rx/Observer.h"
#include "engine/task/FramePool.h"

namespace Zelt::Engine::RxDetail {

struct ListLink;

// The bookkeeping of every ObserverList<T>, compiled once: entries hold their observer type-erased,
// and only the calls into it are typed. (One copy of this per value type made every file that
// declares a subject compile it again.)
//
// Emission allocates nothing: observers are called by index over the count at the start, so one
// added meanwhile waits for the next value; one removed meanwhile is only marked (it may be running)
// and skipped, and the list is compacted once no emission runs. One removed outside an emission is
// released at once and leaves a gap; the gaps are compacted away (in order) once they outnumber the
// live entries, so removing every observer, in any order, takes time linear in their number.
//
// A subscription's own sink, or a remover, reaches its entry by a plain pointer to the list (a
// ListLink; no weak reference to take or lock): the list clears that pointer when the entry ends
// without it (the list ends every observer, or is destroyed), so the pointer is set only while the
// list exists. Nothing here refers to the list weakly, so a list costs no weak count: whoever emits
// holds a reference to it while it does, since an observer may drop the last other one.
class ObserverListBase {
public:
    bool Empty() const { return m_live == 0; }
    std::size_t Count() const { return m_live; }
    void Clear();
    // Takes the entry added by AddSinkEntry off, as its remover would. Returns the observer when the
    // entry let it go at once (no emission runs), for the caller to release.
    [[nodiscard]] std::shared_ptr<void> RemoveEntry(std::uint64_t id) { return Remove(id); }

protected:
    ObserverListBase() = default;
    ~ObserverListBase();

    struct Entry {
        std::shared_ptr<void> observer;  // an IObserver<T> of the derived list's T
        std::uint64_t id;
        ListLink* link = nullptr;  // the sink's or remover's link holding this entry's id, while it does
        bool alive = true;
    };

    struct Emitting {
        ObserverListBase& list;
        explicit Emitting(ObserverListBase& l) : list(l) { ++list.m_emitting; }
        ~Emitting() {
            --list.m_emitting;
            if (list.m_dead) list.Compact();
        }
        Emitting(const Emitting&) = delete;
        Emitting& operator=(const Emitting&) = delete;
    };

    DisposablePtr AddEntry(std::shared_ptr<void> observer);
    // The same without a remover: the sink's `link` keeps the list and the id.
    void AddSinkEntry(std::shared_ptr<void> observer, ListLink& link);
    // The live observers, in order; the entries are marked dead (kept while an emission runs, since
    // an observer being called must not be freed under it).
    std::vector<std::shared_ptr<void>> TakeAll();

    std::vector<Entry, Engine::detail::PoolAllocator<Entry>> m_entries;  // ids ascending

private:
    class Remover;
    void AddEntryId(std::shared_ptr<void> observer, ListLink& link);
    std::shared_ptr<void> Remove(std::uint64_t id);
    // The entry of `id`, live or a gap; null once compacted away.
    Entry* Find(std::uint64_t id);
    // A remover gone without disposing: its entry stays, unlinked.
    void ForgetLink(std::uint64_t id);
    void Compact();
    static void Unlink(Entry& entry);

    static constexpr std::size_t k_minGaps = 32;
    static constexpr std::size_t k_firstCapacity = 4;

    std::uint64_t m_nextId = 1;
    std::size_t m_live = 0;
    int m_emitting = 0;
    bool m_dead = false;
};

template <class T>
class ObserverList : public ObserverListBase {
public:
    DisposablePtr Add(ObserverPtr<T> observer) { return AddEntry(std::move(observer)); }

    // A subscription's own sink joins in place (no remover), then gets `value`; if that throws, the
    // subscription ends again. (A template so this header needs no subscription type.)
    template <class Core>
    void AddSinkWithReplay(Core& core, const ObserverPtr<T>& observer, T value) {
        AddSinkEntry(observer, core.Link());
        try {
            observer->OnNext(value);
        } catch (...) {
            core.Dispose();
            throw;
        }
    }

    // An observer removed meanwhile and not yet reached is skipped; one added meanwhile waits. The
    // caller holds the list: an observer may drop every other reference to it.
    void OnNext(const T& value) {
        if (this->Empty()) return;
        Emitting emitting(*this);
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
            if (!m_entries[i].alive) continue;
            static_cast<IObserver<T>*>(m_entries[i].observer.get())->OnNext(value);
        }
    }

    // Ends every observer; the list is empty afterwards, and not touched once they are called.
    void OnError(const std::exception_ptr& error) {
        for (const auto& observer : TakeAll()) static_cast<IObserver<T>*>(observer.get())->OnError(error);
    }

    void OnCompleted() {
        for (const auto& observer : TakeAll()) static_cast<IObserver<T>*>(observer.get())->OnCompleted();
    }
};

}  // namespace Zelt::Engine::RxDetail
