/*
 * Checks the frame clock, the predicate that tells when repeated additions cannot round, and
 * calendar dates. The frame clock and the wall clock are process-wide state, so the fixture resets
 * the first after each of its tests and the DateTime test puts the second back by hand.
 * BeginFrames is held to the very bits that repeated BeginFrame calls give. StepsAreExact is
 * checked against a table and, where it says yes and the count is small enough, against a plain
 * loop.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/TimeSteps.h"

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
    // A new scale applies to the frames begun after it: the first frame counts in full and the
    // second by half, so scaled time is 1.5 frames and unscaled time 2.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::kHeadlessFrameSeconds * 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), Time::kHeadlessFrameSeconds);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 2.0 * static_cast<double>(Time::kHeadlessFrameSeconds));
    EXPECT_DOUBLE_EQ(Time::Time(), 1.5 * static_cast<double>(Time::kHeadlessFrameSeconds));
    EXPECT_THROW(Time::SetTimeScale(-1.0f), ArgumentOutOfRangeError);
    Time::Reset();
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Letting frames pass must leave the clocks bit for bit where running them one by one leaves them,
// whether the sums are taken in one go or, once they would round, frame by frame.
TEST_F(TimeTest, BeginFramesSumsExactlyAsFramesOneByOne) {
    struct Case {
        const char* name;
        std::function<void()> before;
        float scale;
        float delta;
        int frames;
    };
    // In the huge case a frame of about 1/60 s adds some 500,000 s, so roughly the 34th passes
    // 2^24 = 16,777,216 s. The three ordinary frames before it left the sum on a grid of 2^-29 s,
    // and 2^24 / 2^-29 = 2^53 is as far as a double counts such units without gaps.
    const Case cases[] = {
        {"headless frames from the start", [] {}, 1.0f, Time::kHeadlessFrameSeconds, 3600},
        {"a slow scale after normal frames", [] { Time::BeginFrames(7, Time::kHeadlessFrameSeconds); }, 0.1f,
         Time::kHeadlessFrameSeconds, 500},
        {"normal frames after slow ones",
         [] {
             Time::SetTimeScale(0.3f);
             Time::BeginFrames(11, Time::kHeadlessFrameSeconds);
             Time::SetTimeScale(1.0f);
         },
         1.0f, Time::kHeadlessFrameSeconds, 1000},
        {"an odd windowed delta", [] { Time::BeginFrame(0.0123f); }, 1.0f, 0.0171f, 300},
        {"paused", [] { Time::BeginFrames(5, Time::kHeadlessFrameSeconds); }, 0.0f, Time::kHeadlessFrameSeconds,
         100},
        // The scaled sum passes 2^24 s within these frames, where its additions start to round (and
        // round otherwise than one multiplication would).
        {"a huge scale", [] { Time::BeginFrames(3, Time::kHeadlessFrameSeconds); }, 3.0e7f,
         Time::kHeadlessFrameSeconds, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool oneByOne) {
            Time::Reset();
            c.before();
            // Set after before(), which may leave another scale behind.
            Time::SetTimeScale(c.scale);
            if (oneByOne) {
                for (int i = 0; i < c.frames; ++i) Time::BeginFrame(c.delta);
            } else {
                Time::BeginFrames(c.frames, c.delta);
            }
            // Compared as bit patterns, so not even the sign of a zero may differ.
            return std::pair{std::bit_cast<std::uint64_t>(Time::Time()),
                             std::bit_cast<std::uint64_t>(Time::UnscaledTime())};
        };
        const auto stepped = run(true);
        // Read now, because run(false) resets the clock.
        const int frames = Time::FrameCount();
        EXPECT_EQ(run(false), stepped);
        EXPECT_EQ(Time::FrameCount(), frames);
    }
}

TEST(TimeStepsTest, TellsWhenRepeatedAdditionsCannotRound) {
    const double step = static_cast<double>(Time::kHeadlessFrameSeconds);  // an odd multiple of 2^-29
    const double quantum = std::ldexp(1.0, -29);
    struct Case {
        const char* name;
        double sum;
        double step;
        int count;
        bool exact;
    };
    // True is a promise, false only the lack of one: the sum off the grid and the two negative
    // entries would not round in fact, yet are refused. From 3 units below 2^53, three steps land
    // on it exactly, while a fourth needs 2^53 + 1, which a double cannot hold. The step 1 + 2^-52
    // is 2^52 + 1 units; times 2^12 that is 2^64 + 4096, which 64 bits would cut down to 4096.
    const Case cases[] = {
        {"no additions", -1.0, 0.1, 0, true},
        {"a zero step", 3.0, 0.0, 1000, true},
        {"frames from zero", 0.0, step, 3600, true},
        {"a sum on the step's grid", 100.0 * step, step, 3600, true},
        {"a sum off the step's grid", quantum / 4, step, 10, false},
        {"a step finer than the sum", 1.5, step, 10, true},
        {"up to 2^53 units", 0.0, quantum, 2000000000, true},
        {"the last sum exactly 2^53 units", std::ldexp(1.0, 24) - 3 * quantum, quantum, 3, true},
        {"one unit past 2^53", std::ldexp(1.0, 24) - 3 * quantum, quantum, 4, false},
        // units * count passes 2^63: it must not wrap round into a small product.
        {"a step of many units, many times", 0.0, 1.0 + std::ldexp(1.0, -52), 1 << 12, false},
        {"a negative step", 1.0, -step, 10, false},
        {"a negative sum", -1.0, step, 10, false},
        {"a subnormal step", 0.0, std::ldexp(1.0, -1070), 10, false},
        {"an infinite sum", HUGE_VAL, step, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Time::StepsAreExact(c.sum, c.step, c.count), c.exact);
        // The loop can only confirm a yes, and 2,000,000,000 additions would take too long.
        if (!c.exact || c.count > 100000) continue;
        double summed = c.sum;
        for (int i = 0; i < c.count; ++i) summed += c.step;
        EXPECT_EQ(summed, c.sum + static_cast<double>(c.count) * c.step);
    }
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
    // DayOfWeek counts from Sunday as 0. 2000 divides by 400 and has a 29 February; 1900 does not,
    // so its 1 March follows the 28th and is a Thursday (4).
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
    // The fixed offset is 9 hours, so 3 o'clock UTC is 12 local.
    EXPECT_EQ(DateTime::Now().Hour(), 12);
    // Puts the default clock back before the local one goes out of scope. The checks above are
    // EXPECT, not ASSERT, so this line is reached even when one fails.
    DateTime::SetClock(nullptr);
    EXPECT_GT(DateTime::UtcNow().Year(), 2000);
}

}  // namespace
}  // namespace Zelt::Engine
