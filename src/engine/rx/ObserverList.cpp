#include "engine/rx/ObserverList.h"

#include <algorithm>

#include "engine/rx/Subscription.h"

namespace Zelt::Engine::RxDetail {

// Holds the list weakly, so a subscription never keeps its source alive.
class ObserverListBase::Remover final : public IDisposable {
public:
    Remover(std::weak_ptr<ObserverListBase> list, std::uint64_t id) : m_list(std::move(list)), m_id(id) {}
    void Dispose() override {
        if (auto list = std::exchange(m_list, {}).lock()) {
            auto observer = list->Remove(m_id);  // released while the list is still held
        }
    }

private:
    std::weak_ptr<ObserverListBase> m_list;
    std::uint64_t m_id;
};

ObserverListBase::~ObserverListBase() {
    // The sinks may outlive the list: they must not reach it any more.
    for (auto& entry : m_entries) Unlink(entry);
}

void ObserverListBase::Unlink(Entry& entry) {
    if (auto* link = std::exchange(entry.link, nullptr)) link->DetachList();
}

DisposablePtr ObserverListBase::AddEntry(std::shared_ptr<void> observer) {
    const auto id = AddEntryId(std::move(observer), nullptr);
    return RxDetail::MakeShared<Remover>(weak_from_this(), id);
}

void ObserverListBase::AddSinkEntry(std::shared_ptr<void> observer, SubscriptionCore& link) {
    link.SetListEntry(this, AddEntryId(std::move(observer), &link));
}

std::uint64_t ObserverListBase::AddEntryId(std::shared_ptr<void> observer, SubscriptionCore* link) {
    const auto id = m_nextId++;
    // Most lists keep a few observers: room for them at once saves the first regrowths, each of
    // which moves every entry.
    if (m_entries.capacity() == 0) m_entries.reserve(k_firstCapacity);
    m_entries.push_back(Entry{std::move(observer), id, link});
    ++m_live;
    return id;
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

std::shared_ptr<void> ObserverListBase::Remove(std::uint64_t id) {
    const std::size_t size = m_entries.size();
    if (size == 0 || id < m_entries.front().id) return nullptr;
    // Ids ascend one by one as entries are added and compacting only drops entries, so entry `id`
    // sits at most `id - first` places in: there while nothing before it was compacted away.
    const std::uint64_t bound = id - m_entries.front().id;
    auto it = m_entries.begin();
    if (bound < size && m_entries[bound].id == id) {
        it += static_cast<std::ptrdiff_t>(bound);
    } else {
        const auto end = bound < size ? it + static_cast<std::ptrdiff_t>(bound) : m_entries.end();
        it = std::lower_bound(it, end, id, [](const Entry& entry, std::uint64_t key) { return entry.id < key; });
        if (it == end || it->id != id) return nullptr;
    }
    if (!it->alive) return nullptr;
    it->alive = false;
    // Its sink (if it has one) is the one removing it and has let go of the list already.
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
