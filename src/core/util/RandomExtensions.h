#pragma once
// Weighted index draw over a given generator: every lottery of the game goes through here, each from
// the stream of its purpose.

#include <cstdint>
#include <iterator>
#include <limits>
#include <ranges>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"

namespace ZeltKit::RandomExtensions {

// -1 for no weights, 0 for one (no draw either way); otherwise exactly one draw r in [0, total) and
// the first index whose running sum exceeds r, or the last index when none does (all weights 0).
// The weights are read three times (count, total, walk), so the range must give the same values.
// A total outside the int32 range raises OverflowError before any draw.
template <std::ranges::forward_range R>
requires std::convertible_to<std::ranges::range_value_t<R>, std::int32_t> std::int32_t WeightedRandom(
    const R& weights, Zelt::Engine::IGameRandom& random) {
    const auto count = static_cast<std::int32_t>(std::ranges::distance(weights));
    if (count <= 1) return count - 1;

    std::int64_t total = 0;
    for (const auto& w : weights) {
        total += static_cast<std::int32_t>(w);
        if (total > std::numeric_limits<std::int32_t>::max() ||
            total < std::numeric_limits<std::int32_t>::min()) {
            throw Zelt::Engine::OverflowError("Arithmetic operation resulted in an overflow.");
        }
    }

    const int r = random.Range(0, static_cast<int>(total));
    std::int32_t running = 0;
    std::int32_t index = 0;
    for (const auto& w : weights) {
        // Every partial sum was range-checked above, so this cannot overflow.
        running += static_cast<std::int32_t>(w);
        if (r < running) return index;
        ++index;
    }
    return count - 1;
}

}  // namespace ZeltKit::RandomExtensions
