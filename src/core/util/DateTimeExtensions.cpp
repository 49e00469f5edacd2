/*
 * Converts Unix milliseconds to a date-time, throwing when the result would not be representable.
 */
#include "core/util/DateTimeExtensions.h"

#include "engine/runtime/Errors.h"

namespace ZeltKit::DateTimeExtensions {

namespace {
constexpr std::int64_t kTicksPerMillisecond = 10'000;
}

Zelt::Engine::DateTime FromMillisecondsSinceUnixEpoch(std::int64_t milliseconds) {
    // Bounds in milliseconds first, so the tick arithmetic cannot overflow.
    constexpr std::int64_t kMinMs = -UnixEpoch.ticks / kTicksPerMillisecond;
    // The division drops the remainder, so the last accepted millisecond lands 9,999 ticks before
    // kMaxTicks.
    constexpr std::int64_t kMaxMs = (kMaxTicks - UnixEpoch.ticks) / kTicksPerMillisecond;
    if (milliseconds < kMinMs || milliseconds > kMaxMs) {
        throw Zelt::Engine::ArgumentOutOfRangeError(
            "The added or subtracted value results in an un-representable DateTime.");
    }
    // For example, 1,500 milliseconds add 15,000,000 ticks to the epoch.
    return Zelt::Engine::DateTime{UnixEpoch.ticks + milliseconds * kTicksPerMillisecond};
}

}  // namespace ZeltKit::DateTimeExtensions
