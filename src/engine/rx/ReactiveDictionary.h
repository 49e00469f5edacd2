#pragma once
// ReactiveDictionary<K, V>: a map in insertion order that reports each change. Every write of an
// existing key is a replace, equal values too. The specific event comes first, then
// ObserveCountChanged when the count changed. Nothing is replayed to new subscribers.

#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

#include "engine/rx/CollectionEvents.h"
#include "engine/rx/Subject.h"

namespace Zelt::Engine {

template <class K, class V>
class ReactiveDictionary {
    using Entries = std::list<std::pair<const K, V>>;

public:
    using const_iterator = typename Entries::const_iterator;

    ReactiveDictionary() = default;
    ReactiveDictionary(const ReactiveDictionary&) = delete;
    ReactiveDictionary& operator=(const ReactiveDictionary&) = delete;
    ReactiveDictionary(ReactiveDictionary&&) noexcept = default;
    ReactiveDictionary& operator=(ReactiveDictionary&&) noexcept = default;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool ContainsKey(const K& key) const { return m_index.contains(key); }
    // False, with value unchanged, when the key is absent.
    bool TryGetValue(const K& key, V& value) const {
        auto found = m_index.find(key);
        if (found == m_index.end()) return false;
        value = found->second->second;
        return true;
    }
    // KeyNotFoundError when the key is absent.
    const V& At(const K& key) const {
        auto found = m_index.find(key);
        if (found == m_index.end()) throw KeyNotFoundError("ReactiveDictionary::At: the key is not present.");
        return found->second->second;
    }
    // Pairs in insertion order.
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // DuplicateKeyError when the key is present.
    void Add(K key, V value) {
        if (ContainsKey(key)) throw DuplicateKeyError("ReactiveDictionary::Add: the key is already present.");
        Insert(std::move(key), std::move(value));
    }

    // Replaces the value of a present key (reported even when equal), else adds the pair.
    void Set(K key, V value) {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            Insert(std::move(key), std::move(value));
            return;
        }
        auto& slot = found->second->second;
        V old = std::exchange(slot, std::move(value));
        m_replace.OnNext(DictionaryReplaceEvent<K, V>{std::move(key), std::move(old), slot});
    }

    // False when the key is absent.
    bool Remove(const K& key) {
        auto found = m_index.find(key);
        if (found == m_index.end()) return false;
        auto entry = found->second;
        DictionaryRemoveEvent<K, V> event{entry->first, std::move(entry->second)};
        m_index.erase(found);
        m_entries.erase(entry);
        m_remove.OnNext(event);
        m_countChanged.OnNext(Count());
        return true;
    }

    void Clear() {
        const bool hadEntries = !m_entries.empty();
        m_index.clear();
        m_entries.clear();
        m_reset.OnNext(Unit{});
        if (hadEntries) m_countChanged.OnNext(0);
    }

    Observable<DictionaryAddEvent<K, V>> ObserveAdd() const { return m_add.AsObservable(); }
    Observable<DictionaryRemoveEvent<K, V>> ObserveRemove() const { return m_remove.AsObservable(); }
    Observable<DictionaryReplaceEvent<K, V>> ObserveReplace() const { return m_replace.AsObservable(); }
    Observable<Unit> ObserveReset() const { return m_reset.AsObservable(); }
    // The new count, after the event of the change.
    Observable<int> ObserveCountChanged() const { return m_countChanged.AsObservable(); }

private:
    void Insert(K key, V value) {
        m_entries.emplace_back(std::move(key), std::move(value));
        auto entry = std::prev(m_entries.end());
        m_index.emplace(entry->first, entry);
        m_add.OnNext(DictionaryAddEvent<K, V>{entry->first, entry->second});
        m_countChanged.OnNext(Count());
    }

    Entries m_entries;
    std::unordered_map<K, typename Entries::iterator> m_index;
    Subject<DictionaryAddEvent<K, V>> m_add;
    Subject<DictionaryRemoveEvent<K, V>> m_remove;
    Subject<DictionaryReplaceEvent<K, V>> m_replace;
    Subject<Unit> m_reset;
    Subject<int> m_countChanged;
};

}  // namespace Zelt::Engine
