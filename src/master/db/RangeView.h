/*
 * Maps positions 0 to Count() - 1 onto an inclusive span of indexes, read forwards or backwards,
 * and hands out references to the array's own shared pointers. First, Last and the iterators all
 * go through operator[], which alone handles bounds and direction. The view holds plain pointers,
 * so the array and the order must outlive it and stay unchanged.
 */
#pragma once
// A read-only window on one sorted array of a table: no copy, just the array (seen through an order
// of positions for a secondary key) and two indexes.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"

namespace Zelt::App::Mst {

template <class T>
class RangeView {
public:
    using Ptr = std::shared_ptr<const T>;

    RangeView() = default;
    // Inclusive [left, right] of the array, or of `order` (positions in the array) when given; empty
    // when left > right.
    RangeView(const std::vector<Ptr>* array, const std::uint32_t* order, std::ptrdiff_t left, std::ptrdiff_t right,
              bool ascendant)
        : m_array(array), m_order(order), m_left(left), m_right(right), m_ascendant(ascendant) {
        // Every empty case is stored as 0 and -1, so that Count() gives 0. Left 5 and right 3 kept
        // as they are would give -1, a huge number once cast to size_t. The ends are not compared
        // with the array's size: the caller must pass indexes inside it.
        if (!m_array || m_array->empty() || m_left > m_right) {
            m_left = 0;
            m_right = -1;
        }
    }

    std::size_t Count() const { return static_cast<std::size_t>(m_right - m_left + 1); }
    bool Any() const { return m_right >= m_left; }
    bool IsAscendant() const { return m_ascendant; }

    const Ptr& operator[](std::size_t i) const {
        if (i >= Count()) {
            throw Engine::ArgumentOutOfRangeError("RangeView index " + std::to_string(i) + " is outside 0.." +
                                                  std::to_string(Count()) + "-1.");
        }
        // With left 2 and right 5, i = 1 gives index 3 ascending and 4 descending.
        auto index =
            m_ascendant ? m_left + static_cast<std::ptrdiff_t>(i) : m_right - static_cast<std::ptrdiff_t>(i);
        auto position = static_cast<std::size_t>(index);
        // With an order of {2, 0, 1}, index 0 reads array element 2.
        return (*m_array)[m_order ? m_order[position] : position];
    }
    const Ptr& First() const { return (*this)[0]; }
    const Ptr& Last() const {
        // Tested first because Count() - 1 would wrap round on an empty view and put a meaningless
        // index into the message.
        if (!Any()) throw Engine::ArgumentOutOfRangeError("RangeView is empty.");
        return (*this)[Count() - 1];
    }
    RangeView Reverse() const {
        // The copy shares the array and bounds, and only the direction flips, so no element moves.
        RangeView view = *this;
        view.m_ascendant = !m_ascendant;
        return view;
    }

    // Holds the address of the view, not of the array, so the view must stay alive and in place
    // during iteration.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ptr;
        using difference_type = std::ptrdiff_t;
        using pointer = const Ptr*;
        using reference = const Ptr&;
        Iterator() = default;
        Iterator(const RangeView* view, std::size_t i) : m_view(view), m_i(i) {}
        const Ptr& operator*() const { return (*m_view)[m_i]; }
        const Ptr* operator->() const { return &(*m_view)[m_i]; }
        Iterator& operator++() {
            ++m_i;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++m_i;
            return old;
        }
        // Compares positions only, so it means something just for iterators of the same view.
        bool operator==(const Iterator& other) const { return m_i == other.m_i; }

    private:
        const RangeView* m_view = nullptr;
        std::size_t m_i = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, Count()); }

    std::vector<Ptr> ToVector() const { return std::vector<Ptr>(begin(), end()); }

private:
    const std::vector<Ptr>* m_array = nullptr;
    const std::uint32_t* m_order = nullptr;
    std::ptrdiff_t m_left = 0;
    std::ptrdiff_t m_right = -1;
    bool m_ascendant = true;
};

}  // namespace Zelt::App::Mst
