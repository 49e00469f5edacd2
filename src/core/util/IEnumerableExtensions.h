#pragma once
// Sequence operations. Do, ExcludeLast and Shuffle are lazy: nothing runs at the call, and every new
// walk of the result walks the source again.

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Guid.h"
#include "engine/runtime/Random.h"
#include "engine/task/Task.h"

namespace ZeltKit::IEnumerableExtensions {

template <std::ranges::input_range R, class F>
void ForEach(R&& source, F&& action) {
    for (auto&& element : source) action(element);
}

// Runs action on each element as it is pulled from the source (when an iterator steps onto it), then
// hands the element on. Every walk runs the action again.
template <std::ranges::view V, class F>
requires std::ranges::forward_range<V>
class DoView : public std::ranges::view_interface<DoView<V, F>> {
public:
    DoView() = default;
    DoView(V base, F action) : m_base(std::move(base)), m_action(std::make_shared<F>(std::move(action))) {}

    class Iterator {
    public:
        using BaseIt = std::ranges::iterator_t<V>;
        using BaseEnd = std::ranges::sentinel_t<V>;
        using value_type = std::ranges::range_value_t<V>;
        using difference_type = std::ranges::range_difference_t<V>;
        using iterator_concept = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(BaseIt current, BaseEnd end, F* action) : m_current(current), m_end(end), m_action(action) {
            Pull();
        }

        decltype(auto) operator*() const { return *m_current; }
        Iterator& operator++() {
            ++m_current;
            Pull();
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const Iterator& other) const { return m_current == other.m_current; }
        bool operator==(std::default_sentinel_t) const { return m_current == m_end; }

    private:
        void Pull() {
            if (m_current != m_end) std::invoke(*m_action, *m_current);
        }

        BaseIt m_current{};
        BaseEnd m_end{};
        F* m_action = nullptr;
    };

    Iterator begin() {
        return Iterator(std::ranges::begin(m_base), std::ranges::end(m_base), m_action.get());
    }
    std::default_sentinel_t end() const { return {}; }

private:
    V m_base{};
    std::shared_ptr<F> m_action;  // shared so the view stays copyable whatever F is
};

template <std::ranges::viewable_range R, class F>
requires std::ranges::forward_range<R>
auto Do(R&& source, F action) {
    return DoView<std::views::all_t<R>, F>(std::views::all(std::forward<R>(source)), std::move(action));
}

// Every element but the last. Reads one ahead: an element is handed on only once the source has shown
// that another follows it.
template <std::ranges::view V>
requires std::ranges::forward_range<V>
class ExcludeLastView : public std::ranges::view_interface<ExcludeLastView<V>> {
public:
    ExcludeLastView() = default;
    explicit ExcludeLastView(V base) : m_base(std::move(base)) {}

    class Iterator {
    public:
        using BaseIt = std::ranges::iterator_t<V>;
        using BaseEnd = std::ranges::sentinel_t<V>;
        using value_type = std::ranges::range_value_t<V>;
        using difference_type = std::ranges::range_difference_t<V>;
        using iterator_concept = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(BaseIt current, BaseEnd end) : m_current(current), m_ahead(current), m_end(end) {
            if (m_ahead != m_end) ++m_ahead;
        }

        decltype(auto) operator*() const { return *m_current; }
        Iterator& operator++() {
            m_current = m_ahead;
            ++m_ahead;
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const Iterator& other) const { return m_current == other.m_current; }
        // At the end when nothing follows the pending element.
        bool operator==(std::default_sentinel_t) const { return m_ahead == m_end; }

    private:
        BaseIt m_current{};
        BaseIt m_ahead{};
        BaseEnd m_end{};
    };

    Iterator begin() { return Iterator(std::ranges::begin(m_base), std::ranges::end(m_base)); }
    std::default_sentinel_t end() const { return {}; }

private:
    V m_base{};
};

template <std::ranges::viewable_range R>
requires std::ranges::forward_range<R>
auto ExcludeLast(R&& source) {
    return ExcludeLastView<std::views::all_t<R>>(std::views::all(std::forward<R>(source)));
}

// The same elements in a new random order on every walk: each element gets a fresh random GUID as its
// key and the elements are stable-sorted by key. GUIDs come from the auxiliary generator, so shuffling
// never advances the game generator.
template <std::ranges::view V>
requires std::ranges::input_range<V>
class ShuffleView : public std::ranges::view_interface<ShuffleView<V>> {
public:
    using Element = std::ranges::range_value_t<V>;

    ShuffleView() = default;
    explicit ShuffleView(V base, Zelt::Engine::RandomStream stream = Zelt::Engine::RandomStream::Shuffles)
        : m_base(std::move(base)), m_stream(stream) {}

    class Iterator {
    public:
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::forward_iterator_tag;

        Iterator() = default;
        explicit Iterator(std::shared_ptr<const std::vector<Element>> order) : m_order(std::move(order)) {}

        const Element& operator*() const { return (*m_order)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const Iterator& other) const {
            return m_order == other.m_order && m_index == other.m_index;
        }
        bool operator==(std::default_sentinel_t) const { return !m_order || m_index >= m_order->size(); }

    private:
        std::shared_ptr<const std::vector<Element>> m_order;
        std::size_t m_index = 0;
    };

    // Each call draws new keys: one walk, one order.
    Iterator begin() {
        std::vector<std::pair<Zelt::Engine::Guid, Element>> keyed;
        auto& random = Zelt::Engine::Random::Stream(m_stream);
        for (auto&& element : m_base) keyed.emplace_back(Zelt::Engine::Guid::NewGuid(random), element);
        std::ranges::stable_sort(keyed, {}, &std::pair<Zelt::Engine::Guid, Element>::first);
        auto order = std::make_shared<std::vector<Element>>();
        order->reserve(keyed.size());
        for (auto& [key, element] : keyed) order->push_back(std::move(element));
        return Iterator(std::move(order));
    }
    std::default_sentinel_t end() const { return {}; }

private:
    V m_base{};
    Zelt::Engine::RandomStream m_stream = Zelt::Engine::RandomStream::Shuffles;
};

// The keys come from the shuffles stream; a presentation shuffle passes RandomStream::Cosmetics.
template <std::ranges::viewable_range R>
auto Shuffle(R&& source, Zelt::Engine::RandomStream stream = Zelt::Engine::RandomStream::Shuffles) {
    return ShuffleView<std::views::all_t<R>>(std::views::all(std::forward<R>(source)), stream);
}

// Calls func on each element in order and awaits its task before taking the next element. The first
// failure ends the walk and fails the returned task. The source is taken by value so that it outlives
// the walk; pass std::views::all(x) or a span to walk a container in place.
template <std::ranges::input_range R, class F>
Zelt::Engine::Task<> AsyncForEach(R source, F func) {
    for (auto&& element : source) co_await func(element);
}

}  // namespace ZeltKit::IEnumerableExtensions
