#pragma once
// The bodies of KeyIndex's constructor and virtual functions. The files that make tables (construct a
// *Table) include this header; the others see only the declarations in MasterTable.h. A file that
// makes a declared table without it still links: the catalogue's files make every declared table and
// leave a copy of each key's constructor and virtual functions. A table declared elsewhere (in a
// test) needs this header where it is made.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst {

template <class T, class K>
KeyIndex<T, K>::KeyIndex(MasterTableData<T>& owner, bool primary, bool unique, const char* name,
                         std::vector<std::string> properties, KeyOf keyOf)
    : m_primary(primary),
      m_unique(unique),
      m_name(name),
      m_properties(std::move(properties)),
      m_keyOf(keyOf),
      m_data(&owner.Data()),
      m_ordered(primary),
      m_sortKeys(&KeyIndex::SortKeys) {
    owner.RegisterIndex(this);
}

template <class T, class K>
void KeyIndex<T, K>::SortKeys() const {
    if (!m_primary) {
        // Sort the keys once taken out, not the records: each comparison then stays in one
        // contiguous array instead of chasing two records across the heap.
        const auto& data = *m_data;
        const KeyOf keyOf = m_keyOf;
        std::vector<std::pair<K, std::uint32_t>> keyed;
        keyed.reserve(data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            keyed.emplace_back(keyOf(*data[i]), static_cast<std::uint32_t>(i));
        }
        auto less = [](const auto& a, const auto& b) { return KeyCompare(a.first, b.first) < 0; };
        m_order.reserve(data.size());
        // Secondary keys usually follow the primary order closely (the texts of one key next to
        // each other): insertion sort finishes those in linear time; a real shuffle falls back.
        if (NearlySortedInsertion(keyed, less, 8 * keyed.size())) {
            for (const auto& entry : keyed) m_order.push_back(entry.second);
        } else {
            // Through the one compiled merge sort: an instance of std::stable_sort per key type
            // would be compiled by every file that makes tables.
            std::vector<std::uint32_t> slots(keyed.size());
            for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<std::uint32_t>(i);
            Detail::StableSortSlots(slots, &keyed, [](const void* context, std::uint32_t a, std::uint32_t b) {
                const auto& entries = *static_cast<const decltype(keyed)*>(context);
                return KeyCompare(entries[a].first, entries[b].first) < 0;
            });
            for (std::uint32_t slot : slots) m_order.push_back(keyed[slot].second);
        }
    }
    m_ordered = true;
}

template <class T, class K>
MetaIndex KeyIndex<T, K>::Describe() const {
    return {m_properties, m_primary, m_unique, KeyHasText<K>::value ? "Ordinal" : "Default"};
}

template <class T, class K>
void KeyIndex<T, K>::ValidateUnique(ValidationReport& report, std::string_view recordType) const {
    if (!m_unique) return;
    auto fail = [&](std::ptrdiff_t i, const K& key) {
        report.Add(std::string(recordType), "Unique failed: " + m_name + ", value = " + KeyText(key), At(i));
    };
    bool sorted = true;
    for (std::ptrdiff_t i = 1; i < Size() && sorted; ++i) sorted = KeyCompare(KeyAt(i - 1), KeyAt(i)) <= 0;
    if (sorted) {
        // Equal keys lie next to each other: every one after the first is a repeat.
        for (std::ptrdiff_t i = 1; i < Size(); ++i) {
            K key = KeyAt(i);
            if (KeyCompare(KeyAt(i - 1), key) == 0) fail(i, key);
        }
        return;
    }
    // Tables made by hand need not be in order: a set of the keys seen finds the repeats anyway.
    std::set<K, KeyLess> seen;
    for (std::ptrdiff_t i = 0; i < Size(); ++i) {
        K key = KeyAt(i);
        if (!seen.insert(key).second) fail(i, key);
    }
}

}  // namespace Zelt::App::Mst
