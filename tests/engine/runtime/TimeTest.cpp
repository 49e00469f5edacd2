#include <gtest/gtest.h>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"

namespace Zelt::Engine {
namespace {

class TimeTest : public ::testing::Test {
protected:
    void TearDown() override { Time::Reset(); }
};

TEST_F(TimeTest, FramesSumScaledAndUnscaledDeltas) {
    EXPECT_EQ(Time::FrameCount(), 0);
    Time::BeginFrame(Time::kHeadlessFrameSeconds);
    EXPECT_EQ(Time::FrameCount(), 1);
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(Time::kHeadlessFrameSeconds);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::kHeadlessFrameSeconds * 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), Time::kHeadlessFrameSeconds);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 2.0 * static_cast<double>(Time::kHeadlessFrameSeconds));
    EXPECT_DOUBLE_EQ(Time::Time(), 1.5 * static_cast<double>(Time::kHeadlessFrameSeconds));
    EXPECT_THROW(Time::SetTimeScale(-1.0f), ArgumentOutOfRangeError);
    Time::Reset();
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

class FixedClock final : public IWallClock {
public:
    std::int64_t UtcNowTicks() override { return ticks; }
    std::int64_t LocalOffsetTicks() override { return 9 * 3600 * DateTime::kTicksPerSecond; }
    std::int64_t ticks = 0;
};

TEST(DateTimeTest, PartsRoundTripAndKnownDays) {
    struct Case {
        int y, mo, d, h, mi, s, dow;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 1},          {1970, 1, 1, 0, 0, 0, 4},    {2000, 2, 29, 12, 30, 15, 2},
        {2026, 12, 27, 15, 41, 42, 0},  {9999, 12, 31, 23, 59, 59, 5}, {1900, 3, 1, 0, 0, 0, 4},
    };
    for (const auto& c : cases) {
        auto t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.DayOfWeek(), c.dow) << c.y << "-" << c.mo << "-" << c.d;
    }
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, DateTime::kUnixEpochTicks);
    EXPECT_THROW(DateTime::FromParts(2020, 13, 1), ArgumentOutOfRangeError);
}

TEST(DateTimeTest, ClockIsInjectable) {
    FixedClock clock;
    clock.ticks = DateTime::FromParts(2026, 1, 2, 3, 4, 5).ticks;
    DateTime::SetClock(&clock);
    EXPECT_EQ(DateTime::UtcNow().Hour(), 3);
    EXPECT_EQ(DateTime::Now().Hour(), 12);
    DateTime::SetClock(nullptr);
    EXPECT_GT(DateTime::UtcNow().Year(), 2000);
}

}  // namespace
}  // namespace Zelt::Engine
