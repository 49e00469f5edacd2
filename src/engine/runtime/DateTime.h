#pragma once
// Wall-clock dates as int64 ticks of 100 ns from 0001-01-01, read through an injectable clock.

#include <cstdint>

namespace Zelt::Engine {

class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::int64_t UtcNowTicks() = 0;
    // Offset of local time from UTC, in ticks.
    virtual std::int64_t LocalOffsetTicks() = 0;
};

struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // Ticks of 1970-01-01T00:00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    std::int64_t ticks = 0;

    static DateTime UtcNow();
    static DateTime Now();
    static DateTime FromUnixSeconds(double seconds);
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const;  // 0 = Sunday
    double ToUnixSeconds() const;

    auto operator<=>(const DateTime&) const = default;

    // Replace the clock (tests); nullptr restores the system clock. Not owned.
    static void SetClock(IWallClock* clock);
    static IWallClock& Clock();
};

}  // namespace Zelt::Engine
