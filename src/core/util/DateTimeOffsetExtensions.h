#pragma once
// A date-time with its offset from UTC (the engine has only UTC ticks), and its emptiness test.

#include <cstdint>

#include "engine/runtime/DateTime.h"

namespace ZeltKit {

struct DateTimeOffset {
    Zelt::Engine::DateTime dateTime;  // the clock time at that offset
    std::int64_t offsetTicks = 0;     // offset from UTC

    std::int64_t UtcTicks() const { return dateTime.ticks - offsetTicks; }
};

namespace DateTimeOffsetExtensions {

// True when it denotes the same instant as 0001-01-01 00:00:00 at offset 0.
inline bool IsEmpty(const DateTimeOffset& datetime) { return datetime.UtcTicks() == 0; }

}  // namespace DateTimeOffsetExtensions

}  // namespace ZeltKit
