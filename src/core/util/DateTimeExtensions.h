#pragma once
// Unix-epoch conversions and emptiness tests on engine date-times (UTC ticks).

#include <cstdint>

#include "engine/runtime/DateTime.h"

namespace ZeltKit::DateTimeExtensions {

// 1970-01-01 00:00:00 UTC.
inline constexpr Zelt::Engine::DateTime UnixEpoch{Zelt::Engine::DateTime::kUnixEpochTicks};
// 9999-12-31 23:59:59.9999999, the last representable instant.
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

// UnixEpoch plus the milliseconds; outside 0001-01-01..9999-12-31: ArgumentOutOfRangeError.
Zelt::Engine::DateTime FromMillisecondsSinceUnixEpoch(std::int64_t milliseconds);

// The minimum (default) date-time.
inline bool IsEmpty(Zelt::Engine::DateTime datetime) { return datetime.ticks == 0; }

}  // namespace ZeltKit::DateTimeExtensions
