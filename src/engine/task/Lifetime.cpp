#include "engine/task/Lifetime.h"

#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/FramePool.h"
#include "engine/task/TaskFrame.h"

namespace Zelt::Engine {
namespace detail {

// The entries of one owner: slots in a vector, chained in binding order, freed slots reused, so
// binding and unbinding are O(1) and a live owner's list never grows past its live entries.
class BindingList {
public:
    struct Entry {
        InlineFunction<void()> fn;
        std::shared_ptr<IDisposable> disposable;
        std::uint32_t generation = 1;
        std::int32_t prev = -1;
        std::int32_t next = -1;
        bool live = false;
    };

    std::pair<std::uint32_t, std::uint32_t> Add(InlineFunction<void()> fn, std::shared_ptr<IDisposable> disposable) {
        std::int32_t index;
        if (m_free >= 0) {
            index = m_free;
            m_free = m_entries[static_cast<std::size_t>(index)].next;
        } else {
            index = static_cast<std::int32_t>(m_entries.size());
            m_entries.emplace_back();
        }
        auto& entry = At(index);
        entry.fn = std::move(fn);
        entry.disposable = std::move(disposable);
        entry.live = true;
        entry.prev = m_tail;
        entry.next = -1;
        if (m_tail >= 0)
            At(m_tail).next = index;
        else
            m_head = index;
        m_tail = index;
        ++m_count;
        return {static_cast<std::uint32_t>(index), entry.generation};
    }

    bool IsLive(std::uint32_t index, std::uint32_t generation) const {
        return index < m_entries.size() && m_entries[index].live && m_entries[index].generation == generation;
    }

    // Takes the entry off the list; its callback or disposable goes to the caller.
    void Remove(std::uint32_t index, std::uint32_t generation) {
        if (!IsLive(index, generation)) return;
        Entry taken = Take(static_cast<std::int32_t>(index));
        (void)taken;  // released here, after the list is consistent again
    }

    // Takes the oldest entry; false when none is left.
    bool PopFront(Entry& out) {
        if (m_head < 0) return false;
        out = Take(m_head);
        return true;
    }

    std::size_t Count() const { return m_count; }

private:
    Entry& At(std::int32_t index) { return m_entries[static_cast<std::size_t>(index)]; }

    Entry Take(std::int32_t index) {
        auto& entry = At(index);
        if (entry.prev >= 0)
            At(entry.prev).next = entry.next;
        else
            m_head = entry.next;
        if (entry.next >= 0)
            At(entry.next).prev = entry.prev;
        else
            m_tail = entry.prev;
        Entry taken;
        taken.fn = std::move(entry.fn);
        taken.disposable = std::move(entry.disposable);
        entry.fn = nullptr;
        entry.disposable.reset();
        entry.live = false;
        ++entry.generation;
        entry.prev = -1;
        entry.next = m_free;
        m_free = index;
        --m_count;
        return taken;
    }

    std::vector<Entry, PoolAllocator<Entry>> m_entries;
    std::int32_t m_head = -1;
    std::int32_t m_tail = -1;
    std::int32_t m_free = -1;
    std::size_t m_count = 0;
};

}  // namespace detail

Lifetime::AmbientScope::AmbientScope(Lifetime& owner) : m_previous(std::exchange(detail::AmbientAccess::current, &owner)) {}
Lifetime::AmbientScope::~AmbientScope() { detail::AmbientAccess::current = m_previous; }

Lifetime* Lifetime::Ambient() { return detail::AmbientAccess::current; }

void Lifetime::Binding::Unbind() {
    auto list = std::exchange(m_list, {}).lock();
    if (list) list->Remove(m_index, m_generation);
}

bool Lifetime::Binding::IsBound() const {
    auto list = m_list.lock();
    return list && list->IsLive(m_index, m_generation);
}

Lifetime::Lifetime() = default;

Lifetime::~Lifetime() { EndLifetime(); }

CancellationToken Lifetime::DestroyToken() const {
    if (!m_destroy) {
        m_destroy.emplace();
        // Asked for only after the end: it is born cancelled.
        if (m_ended) m_destroy->Cancel();
    }
    return m_destroy->Token();
}

detail::BindingList& Lifetime::Bindings() {
    if (!m_bindings) m_bindings = std::allocate_shared<detail::BindingList>(detail::PoolAllocator<detail::BindingList>{});
    return *m_bindings;
}

Lifetime::Binding Lifetime::Bind(std::shared_ptr<IDisposable> disposable) {
    if (!disposable) throw ArgumentError("Lifetime::Bind needs a disposable.");
    if (m_ended) {
        disposable->Dispose();
        return {};
    }
    auto [index, generation] = Bindings().Add(nullptr, std::move(disposable));
    return Binding(m_bindings, index, generation);
}

Lifetime::Binding Lifetime::OnEnd(InlineFunction<void()> fn) {
    if (!fn) throw ArgumentError("Lifetime::OnEnd needs a callback.");
    if (m_ended) {
        fn();
        return {};
    }
    auto [index, generation] = Bindings().Add(std::move(fn), nullptr);
    return Binding(m_bindings, index, generation);
}

std::size_t Lifetime::BoundCount() const { return m_bindings ? m_bindings->Count() : 0; }

bool Lifetime::HasWork() const {
    return BoundCount() != 0 || (m_destroy && m_destroy->HasRegistrations());
}

void Lifetime::EndLifetime() {
    if (m_ended) return;
    m_ended = true;
    // Owned frames unwind first, while everything they may touch is still bound.
    if (m_destroy) {
        try {
            m_destroy->Cancel();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    if (!m_bindings) return;
    // Entries bound meanwhile run at once, so this list only shrinks; one unbound before it is
    // reached is skipped. The list is kept alive in case an entry destroys the owner's memory.
    auto bindings = m_bindings;
    detail::BindingList::Entry entry;
    while (bindings->PopFront(entry)) {
        try {
            if (entry.disposable)
                entry.disposable->Dispose();
            else
                entry.fn();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
        entry.fn = nullptr;
        entry.disposable.reset();
    }
}

TaskScope::~TaskScope() {
    if (IsAlive() && HasWork()) {
        Log::Error("TaskScope destroyed without End(): its flows and bindings are ended now.");
    }
    End();
}

}  // namespace Zelt::Engine
