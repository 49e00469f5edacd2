#pragma once
// First-in first-out queue helpers.

#include <queue>
#include <ranges>
#include <utility>

#include "core/util/BlockingCollection.h"
#include "core/util/IEnumerableExtensions.h"

namespace ZeltKit::QueueExtensions {

template <class T, class Container, std::ranges::input_range R>
void AddRange(std::queue<T, Container>& queue, R&& items) {
    IEnumerableExtensions::ForEach(items, [&](const auto& item) { queue.push(item); });
}

// Each Add takes the collection's own lock; an Add after CompleteAdding fails there, the items before it
// stay added.
template <class T, std::ranges::input_range R>
void AddRange(BlockingCollection<T>& collection, R&& items) {
    IEnumerableExtensions::ForEach(items, [&](const auto& item) { collection.Add(item); });
}

// (front item, true), removed from the queue; or (T{}, false) when the queue is empty.
template <class T, class Container>
std::pair<T, bool> DequeueTuple(std::queue<T, Container>& src) {
    if (src.empty()) return {T{}, false};
    std::pair<T, bool> result{std::move(src.front()), true};
    src.pop();
    return result;
}

}  // namespace ZeltKit::QueueExtensions
