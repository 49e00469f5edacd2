#include "engine/rx/ObserverList.h"

#include <algorithm>

#include "engine/rx/Subscription.h"

namespace Zelt::Engine::RxDetail {

// Reaches the list by its link, which the list clears when it ends the entry itself or is destroyed,
// so a remover never keeps its source alive.
class ObserverListBase::Remover final : public IDisposable {
public:
    ~Remover() override {
        if (m_link.list) m_link.list->ForgetLink(m_link.entry);
    }
    void Dispose() override {
        if (auto* list = std::exchange(m_link.list, nullptr)) {
            // Released only after Remove() returns, so that the list is no longer touched if that
            // releases the last reference to it.
            auto observer = list->Remove(m_link.entry);
        }
    }

    ListLink m_link;
};

ObserverListBase::~ObserverListBase() {
    // The sinks and removers may outlive the list: they must not reach it any more.
    for (auto& entry : m_entries) Unlink(entry);
}

void ObserverListBase::Unlink(Entry& entry) {
    if (auto* link = std::exchange(entry.link, nullptr)) link->list = nullptr;
}

DisposablePtr ObserverListBase::AddEntry(std::shared_ptr<void> observer) {
    auto remover = RxDetail::MakeShared<Remover>();
    AddEntryId(std::move(observer), remover->m_link);
    return remover;
}

void ObserverListBase::AddSinkEntry(std::shared_ptr<void> observer, ListLink& link) {
    AddEntryId(std::move(observer), link);
}

void ObserverListBase::AddEntryId(std::shared_ptr<void> observer, ListLink& link) {
    const auto id = m_nextId++;
    // Most lists keep a few observers: room for them at once saves the first regrowths, each of
    // which moves every entry.
    if (m_entries.capacity() == 0) m_entries.reserve(k_firstCapacity);
    m_entries.push_back(Entry{std::move(observer), id, &link});
    ++m_live;
    link.list = this;
    link.entry = id;
}

void ObserverListBase::Clear() {
    for (auto& entry : m_entries) {
        entry.alive = false;
        Unlink(entry);
    }
    m_live = 0;
    Compact();
}

std::vector<std::shared_ptr<void>> ObserverListBase::TakeAll() {
    std::vector<std::shared_ptr<void>> all;
    all.reserve(m_live);
    for (auto& entry : m_entries) {
        if (!entry.alive) continue;
        entry.alive = false;
        Unlink(entry);
        all.push_back(entry.observer);
    }
    m_live = 0;
    Compact();
    return all;
}

ObserverListBase::Entry* ObserverListBase::Find(std::uint64_t id) {
    const std::size_t size = m_entries.size();
    if (size == 0 || id < m_entries.front().id) return nullptr;
    // Ids ascend one by one as entries are added and compacting only drops entries, so entry `id`
    // sits at most `id - first` places in: there while nothing before it was compacted away.
    const std::uint64_t bound = id - m_entries.front().id;
    if (bound < size && m_entries[bound].id == id) return &m_entries[bound];
    const auto begin = m_entries.begin();
    const auto end = bound < size ? begin + static_cast<std::ptrdiff_t>(bound) : m_entries.end();
    const auto it =
        std::lower_bound(begin, end, id, [](const Entry& entry, std::uint64_t key) { return entry.id < key; });
    return it == end || it->id != id ? nullptr : &*it;
}

void ObserverListBase::ForgetLink(std::uint64_t id) {
    if (auto* entry = Find(id)) entry->link = nullptr;
}

std::shared_ptr<void> ObserverListBase::Remove(std::uint64_t id) {
    auto* it = Find(id);
    if (!it) return nullptr;
    if (!it->alive) return nullptr;
    it->alive = false;
    // Its sink or remover is the one removing it and has let go of the list already.
    it->link = nullptr;
    --m_live;
    if (m_emitting > 0) {
        // It may be running: released once the emission is over.
        m_dead = true;
        return nullptr;
    }
    // The entry stays as a gap, so a removal costs no shifting of the entries behind it (a teardown
    // removing every observer stays linear); the gaps go once they outnumber the live entries.
    // Taken out before it is released: releasing may reenter the list.
    auto observer = std::move(it->observer);
    if (m_entries.size() - m_live > std::max<std::size_t>(m_live, k_minGaps)) Compact();
    return observer;
}

void ObserverListBase::Compact() {
    if (m_emitting > 0) {
        m_dead = true;
        return;
    }
    if (!m_dead && m_live == m_entries.size()) return;
    m_dead = false;
    // Moved out first: an observer's destructor may reenter the list. Gaps hold no observer, so
    // compacting after an emission allocates only for those removed during it.
    std::vector<std::shared_ptr<void>> released;
    auto keep = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->alive) {
            if (keep != it) *keep = std::move(*it);
            ++keep;
        } else if (it->observer) {
            released.push_back(std::move(it->observer));
        }
    }
    m_entries.erase(keep, m_entries.end());
}

}  // namespace Zelt::Engine::RxDetail
