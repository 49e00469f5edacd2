#pragma once
// Set helpers; they work on any set with insert (std::set, std::unordered_set).

#include <ranges>

namespace ZeltKit::HashSetExtensions {

// Items already in the set are passed over.
template <class Set, std::ranges::input_range R>
void AddRange(Set& hash, R&& items) {
    for (auto&& item : items) hash.insert(item);
}

}  // namespace ZeltKit::HashSetExtensions
