/*
 * Converts between tick counts and calendar fields, and reads the current time through a
 * replaceable clock. All clock reads go through Clock(), which prefers the override and otherwise
 * uses the system clock. The calendar arithmetic counts years from March, which puts the leap day
 * at the end of the year, and works in 400-year eras of 146097 days.
 */
#include "engine/runtime/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

class SystemClock final : public IWallClock {
public:
    std::int64_t UtcNowTicks() override {
        using namespace std::chrono;
        // Counted in nanoseconds and divided by 100, because one tick is 100 ns.
        auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
        return DateTime::kUnixEpochTicks + ns / 100;
    }
    // The offset in force at this moment, daylight saving included; it is not looked up for
    // another date.
    std::int64_t LocalOffsetTicks() override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::kTicksPerSecond;
    }
};

IWallClock*& Override() {
    static IWallClock* clock = nullptr;
    return clock;
}

// Days from 0001-01-01 to year-month-day (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February belong to the previous March-based year. For 1970-01-01: y = 1969, era
    // 4, yoe 369, doy 306, doe 135080, which gives 719162 days.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 = days from 0001-01-01 to 1970-01-01; 719468 = days from 0000-03-01 to 1970-01-01.
    return era * 146097 + doe - 719468 + 719162;
}

struct Civil {
    int year, month, day;
};

// The inverse of DaysFromCivil: splits off the era, then the year in it, then the March-based
// month.
Civil CivilFromDays(std::int64_t daysSince0001) {
    std::int64_t z = daysSince0001 - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Takes out the leap days counted so far, so that dividing by 365 cannot run into the next
    // year.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    // January and February go back to the following calendar year.
    return {static_cast<int>(yoe + era * 400) + (m <= 2), m, d};
}

}  // namespace

void DateTime::SetClock(IWallClock* clock) { Override() = clock; }

IWallClock& DateTime::Clock() {
    static SystemClock system;
    return Override() ? *Override() : system;
}

DateTime DateTime::UtcNow() { return DateTime{Clock().UtcNowTicks()}; }
DateTime DateTime::Now() { return DateTime{Clock().UtcNowTicks() + Clock().LocalOffsetTicks()}; }

DateTime DateTime::FromUnixSeconds(double seconds) {
    // Rounds to the nearest tick instead of cutting off.
    return DateTime{kUnixEpochTicks + static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond))};
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        throw ArgumentOutOfRangeError("Year, Month, and Day parameters describe an un-representable DateTime.");
    }
    std::int64_t days = DaysFromCivil(year, month, day);
    // The LL factors keep the sum in 64 bits before it is scaled to ticks.
    return DateTime{days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
}

int DateTime::Year() const { return CivilFromDays(ticks / kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks / kTicksPerDay).day; }
int DateTime::Hour() const { return static_cast<int>(ticks / (3600 * kTicksPerSecond) % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks / kTicksPerDay + 1) % 7); }
double DateTime::ToUnixSeconds() const {
    return static_cast<double>(ticks - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

}  // namespace Zelt::Engine
