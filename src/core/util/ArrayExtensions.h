#pragma once
// Array helpers. An absent array is a null pointer; IsEmpty and IsBlank differ only for it.

#include <array>
#include <iterator>
#include <span>

#include "engine/runtime/Random.h"

namespace ZeltKit::ArrayExtensions {

// True when the array is absent or has no elements.
template <class C>
bool IsEmpty(const C* self) {
    return self == nullptr || std::size(*self) == 0;
}

// True only for a present array with no elements.
template <class C>
bool IsBlank(const C* self) {
    return self != nullptr && std::size(*self) == 0;
}

// T{} for an empty array, with no draw; otherwise the element at one draw in [0, length).
template <class T>
T ElementAtRandom(std::span<const T> self, Zelt::Engine::IGameRandom& random) {
    if (self.empty()) return T{};
    const int index = random.Range(0, static_cast<int>(self.size()));
    return self[static_cast<std::size_t>(index)];
}

template <class T, std::size_t N>
T ElementAtRandom(const T (&self)[N], Zelt::Engine::IGameRandom& random) {
    return ElementAtRandom(std::span<const T>(self), random);
}

template <class T, std::size_t N>
T ElementAtRandom(const std::array<T, N>& self, Zelt::Engine::IGameRandom& random) {
    return ElementAtRandom(std::span<const T>(self), random);
}

}  // namespace ZeltKit::ArrayExtensions
