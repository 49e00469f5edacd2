#pragma once
// Range tests and swaps on comparable values.

#include <utility>

namespace ZeltKit::ValueExtensions {

// lower <= value < higher, after putting the bounds in order.
template <class T>
bool IsBetween(const T& value, T lower, T higher) {
    if (higher < lower) std::swap(lower, higher);
    return !(value < lower) && value < higher;
}

template <class T>
void Swap(T& a, T& b) {
    using std::swap;
    swap(a, b);
}

}  // namespace ZeltKit::ValueExtensions
