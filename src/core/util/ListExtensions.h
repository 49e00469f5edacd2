#pragma once
// Dynamic-array helpers.

#include <vector>

#include "engine/runtime/Random.h"

namespace ZeltKit::ListExtensions {

// T{} when the list is empty, with no draw; otherwise the element at one draw in [0, count).
template <class T, class A>
T ElementAtRandom(const std::vector<T, A>& self, Zelt::Engine::IGameRandom& random) {
    if (self.empty()) return T{};
    const int index = random.Range(0, static_cast<int>(self.size()));
    return self[static_cast<std::size_t>(index)];
}

}  // namespace ZeltKit::ListExtensions
