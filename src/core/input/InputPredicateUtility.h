#pragma once
// Value predicates for the value streams: non-zero values, and which axis of a two-axis value dominates.

#include <functional>

#include "engine/runtime/Math.h"

namespace Zelt::App::InputManagement {

class InputPredicateUtility {
public:
    InputPredicateUtility() = delete;

    static bool NotZeroValue(float v) { return v < 0.0f || v > 0.0f; }
    static bool NotZeroValue(Engine::Vector2 v) {
        return v.x < 0.0f || v.x > 0.0f || v.y < 0.0f || v.y > 0.0f;
    }
    // The horizontal part dominates; a tie counts as vertical.
    static bool CompareValue(Engine::Vector2 v) { return std::abs(v.x) > std::abs(v.y); }

    // The same predicates as the function objects the value streams take, made once.
    template <class T>
    static const std::function<bool(const T&)>& NotZero() {
        static const std::function<bool(const T&)> predicate = [](const T& v) { return NotZeroValue(v); };
        return predicate;
    }
    static const std::function<bool(const Engine::Vector2&)>& Compare() {
        static const std::function<bool(const Engine::Vector2&)> predicate = [](const Engine::Vector2& v) {
            return CompareValue(v);
        };
        return predicate;
    }
};

}  // namespace Zelt::App::InputManagement
