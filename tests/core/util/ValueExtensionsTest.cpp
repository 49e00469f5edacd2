/*
 * Checks the edge behaviour of small helpers for ranges, strings, version numbers, dates,
 * rectangles and vectors. Where one function has many telling inputs, a plain struct holds the
 * arguments and the expected result, a TEST_P body asserts on one such row, and
 * INSTANTIATE_TEST_SUITE_P supplies the rows, so a new case is just a new row. The other tests
 * call the helpers directly with literals. All data lives in locals or in those rows, so the tests
 * do not depend on the order they run in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/util/DateTimeExtensions.h"
#include "core/util/DateTimeOffsetExtensions.h"
#include "core/util/RectExtensions.h"
#include "core/util/StringBuilderExtensions.h"
#include "core/util/StringExtensions.h"
#include "core/util/ValueExtensions.h"
#include "core/util/Vector3Extensions.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {
namespace {

using Zelt::Engine::DateTime;
using Zelt::Engine::Rect;
using Zelt::Engine::Vector2;
using Zelt::Engine::Vector3;

// The bounds are the arguments as passed, not a sorted pair: lower may be the larger one.
struct BetweenCase {
    int value, lower, higher;
    bool expected;
};

class IsBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(IsBetweenTest, HalfOpenRangeWithBoundsPutInOrder) {
    const auto& c = GetParam();
    EXPECT_EQ(ValueExtensions::IsBetween(c.value, c.lower, c.higher), c.expected)
        << c.value << " in " << c.lower << ".." << c.higher;
}

// The smaller bound is inside and the larger outside: in 1..5, 1 passes and 5 does not. Passing 5,
// 1 gives the same range, so 3 is inside and 5 still is not. Equal bounds make an empty range, so
// 2 in 2..2 is false.
INSTANTIATE_TEST_SUITE_P(Cases, IsBetweenTest,
                         ::testing::Values(BetweenCase{5, 1, 5, false}, BetweenCase{1, 1, 5, true},
                                           BetweenCase{3, 5, 1, true}, BetweenCase{5, 5, 1, false},
                                           BetweenCase{0, 1, 5, false}, BetweenCase{2, 2, 2, false}));

TEST(ValueExtensions, SwapExchangesContents) {
    std::string a = "left", b = "right";
    ValueExtensions::Swap(a, b);
    EXPECT_EQ(a, "right");
    EXPECT_EQ(b, "left");
}

TEST(StringExtensions, NullOrEmptyAndValid) {
    const std::string empty;
    const std::string text = "x";
    // The casts below select each pointer form by type; the bare nullptr must also compile without
    // being ambiguous between them.
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const std::string*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(empty));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(text));
    // A blank counts as content; nothing is trimmed before the test.
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(" "));
    EXPECT_TRUE(StringExtensions::IsValid(text));
    EXPECT_FALSE(StringExtensions::IsValid(empty));
}

// expected is the exact return value, not just its sign.
struct VersionCase {
    const char* first;
    const char* second;
    int expected;
};

class VersionCheckTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheckTest, ComparesPartCountsThenParts) {
    EXPECT_EQ(StringExtensions::VersionCheck(GetParam().first, GetParam().second), GetParam().expected)
        << GetParam().first << " vs " << GetParam().second;
}

// With equal part counts the result is the difference of the first parts that differ: 1.10 against
// 1.9 gives 10 - 9 = 1, and 1.2 against 1.10 gives 2 - 10 = -8. With unequal counts the shorter
// version is lower whatever its numbers, so 2 is below 1.0. Blanks around a part and a leading
// sign are accepted. A difference outside int32 is held at the limit: 2147483647 - (-1) gives
// 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckTest,
                         ::testing::Values(VersionCase{"1.2.3", "1.2.3", 0}, VersionCase{"1.10", "1.9", 1},
                                           VersionCase{"1.2", "1.10", -8}, VersionCase{"2", "1.0", -1},
                                           VersionCase{"2.0", "1.0.0", -1}, VersionCase{"1.2", "1.2.0", -1},
                                           VersionCase{" 1.+2", "1.2 ", 0}, VersionCase{"3.-1", "3.1", -2},
                                           // Parts whose difference leaves int32 keep the right sign.
                                           VersionCase{"2147483647", "-1", 2147483647},
                                           VersionCase{"-2147483648", "1", -2147483647 - 1}));

TEST(VersionCheck, BadPartsRaiseFormatOrOverflowErrors) {
    // Both sides have three parts, so the comparison gets as far as parsing the empty middle one.
    EXPECT_THROW(StringExtensions::VersionCheck("1..2", "1.0.2"), Zelt::Engine::FormatError);
    EXPECT_THROW(StringExtensions::VersionCheck("1.a", "1.0"), Zelt::Engine::FormatError);
    EXPECT_THROW(StringExtensions::VersionCheck("1.99999999999", "1.0"), Zelt::Engine::OverflowError);
    // Different part counts never look at the parts.
    EXPECT_EQ(StringExtensions::VersionCheck("x.y", "1"), 1);
}

TEST(StringBuilderExtensions, TrimEndOneCharacter) {
    std::string text = "a,b,,,";
    // Comparing addresses shows that the text is trimmed in place and the same object is returned,
    // which lets calls be chained.
    EXPECT_EQ(&StringBuilderExtensions::TrimEnd(text, ','), &text);
    EXPECT_EQ(text, "a,b");
    std::string commas = ",,,";
    EXPECT_EQ(StringBuilderExtensions::TrimEnd(commas, ','), "");
    // The trimmed character is outside ASCII but is one UTF-16 unit, so it is matched as a single
    // char16_t.
    std::u16string wide = u"ab\u3001\u3001";
    EXPECT_EQ(StringBuilderExtensions::TrimEnd(wide, u'\u3001'), u"ab");
}

TEST(StringBuilderExtensions, TrimEndCharacterSet) {
    // Trailing characters go as long as each is in the set, in whatever order they are mixed.
    std::string text = "a;,;";
    EXPECT_EQ(StringBuilderExtensions::TrimEnd(text, {',', ';'}), "a");
    std::string unchanged = "a,";
    // An empty set matches nothing, so even the trailing comma stays.
    EXPECT_EQ(StringBuilderExtensions::TrimEnd(unchanged, std::span<const char>()), "a,");
}

TEST(DateTimeExtensions, FromMillisecondsSinceUnixEpoch) {
    EXPECT_EQ(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(0), DateTime::FromParts(1970, 1, 1));
    // 86,400,000 is 24 * 60 * 60 * 1000, exactly one day.
    EXPECT_EQ(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(86'400'000),
              DateTime::FromParts(1970, 1, 2));
    EXPECT_EQ(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(-1000),
              DateTime::FromParts(1969, 12, 31, 23, 59, 59));
    // The lowest accepted value lands on tick 0; the next test goes one millisecond below it.
    EXPECT_EQ(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(-62'135'596'800'000).ticks, 0);
}

TEST(DateTimeExtensions, OutOfRangeMillisecondsThrow) {
    using Zelt::Engine::ArgumentOutOfRangeError;
    EXPECT_THROW(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(-62'135'596'800'001),
                 ArgumentOutOfRangeError);
    // This is the first millisecond after the year 9999.
    EXPECT_THROW(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(253'402'300'800'000),
                 ArgumentOutOfRangeError);
    // At the int64 limits, scaling or offsetting before the range check could overflow, so the
    // check has to come first.
    EXPECT_THROW(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(std::numeric_limits<std::int64_t>::max()),
                 ArgumentOutOfRangeError);
    EXPECT_THROW(DateTimeExtensions::FromMillisecondsSinceUnixEpoch(std::numeric_limits<std::int64_t>::min()),
                 ArgumentOutOfRangeError);
}

TEST(DateTimeExtensions, IsEmptyOnlyForTheMinimum) {
    EXPECT_TRUE(DateTimeExtensions::IsEmpty(DateTime{}));
    // Millisecond 0 is a real date and must not be mistaken for an unset one.
    EXPECT_FALSE(DateTimeExtensions::IsEmpty(DateTimeExtensions::UnixEpoch));
    EXPECT_EQ(DateTimeExtensions::UnixEpoch, DateTime::FromParts(1970, 1, 1));
}

TEST(DateTimeOffsetExtensions, IsEmptyComparesTheInstant) {
    constexpr std::int64_t kHour = 3600 * DateTime::kTicksPerSecond;
    EXPECT_TRUE(DateTimeOffsetExtensions::IsEmpty(DateTimeOffset{}));
    // 01:00 at +01:00 is the same instant as the minimum at offset 0.
    EXPECT_TRUE(DateTimeOffsetExtensions::IsEmpty(DateTimeOffset{DateTime{kHour}, kHour}));
    // The clock reading is the same as above, but at offset 0 the instant is one hour after the
    // minimum.
    EXPECT_FALSE(DateTimeOffsetExtensions::IsEmpty(DateTimeOffset{DateTime{kHour}, 0}));
    EXPECT_FALSE(DateTimeOffsetExtensions::IsEmpty(DateTimeOffset{DateTimeExtensions::UnixEpoch, 0}));
}

// expected is the shift to add to inner so that it lies within outer.
struct OffsetCase {
    Rect inner, outer;
    Vector2 expected;
};

class CalcInnerOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(CalcInnerOffsetTest, PushesInnerIntoOuter) {
    const Vector2 offset = RectExtensions::CalcInnerOffset(GetParam().inner, GetParam().outer);
    EXPECT_EQ(offset, GetParam().expected);
}

// An inner of 0..10 against 5..20 sticks out 5 on the left and moves by +5; 15..25 sticks out 5 on
// the right and moves by -5. For -5..30 against 0..20 the left edge asks for +5 and the right for
// -10, and +5 is used. Each axis is worked out separately, and an inner already within outer gives
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcInnerOffsetTest,
    ::testing::Values(OffsetCase{Rect::MinMaxRect(0, 0, 10, 5), Rect::MinMaxRect(5, 0, 20, 10), {5, 0}},
                      OffsetCase{Rect::MinMaxRect(15, 0, 25, 5), Rect::MinMaxRect(5, 0, 20, 10), {-5, 0}},
                      // Wider than outer on both sides: the minimum edge wins.
                      OffsetCase{Rect::MinMaxRect(-5, 0, 30, 5), Rect::MinMaxRect(0, 0, 20, 10), {5, 0}},
                      OffsetCase{Rect::MinMaxRect(1, 1, 2, 2), Rect::MinMaxRect(0, 0, 20, 10), {0, 0}},
                      OffsetCase{Rect::MinMaxRect(1, -3, 2, 2), Rect::MinMaxRect(0, 0, 20, 10), {0, 3}},
                      OffsetCase{Rect::MinMaxRect(1, 8, 2, 12), Rect::MinMaxRect(0, 0, 20, 10), {0, -2}}));

TEST(Vector3Extensions, SettersAndDistance) {
    EXPECT_EQ(Vector3Extensions::Set({1, 2, 3}, 4), Vector3(4, 4, 4));
    EXPECT_EQ(Vector3Extensions::SetX({1, 2, 3}, 9), Vector3(9, 2, 3));
    EXPECT_EQ(Vector3Extensions::SetY({1, 2, 3}, 9), Vector3(1, 9, 3));
    EXPECT_EQ(Vector3Extensions::SetZ({1, 2, 3}, 9), Vector3(1, 2, 9));
    // The differences are 3, 4 and 0, so the length is 5.
    EXPECT_FLOAT_EQ(Vector3Extensions::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
}

TEST(Vector3Extensions, IsNaNWhenAnyComponentIs) {
    // NaN compares unequal even to itself, so comparing vectors for equality could not detect it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vector3Extensions::IsNaN({1, 2, 3}));
    EXPECT_TRUE(Vector3Extensions::IsNaN({1, nan, 3}));
    EXPECT_TRUE(Vector3Extensions::IsNaN({1, 2, nan}));
}

TEST(Vector3Extensions, Approximately) {
    // Around 1 the tolerance lies between these two differences: about 0.0000005 passes and about
    // 0.00001 fails.
    EXPECT_TRUE(Vector3Extensions::Approximately({1, 1, 1}, {1.0000005f, 1, 1}));
    EXPECT_FALSE(Vector3Extensions::Approximately({1, 1, 1}, {1.00001f, 1, 1}));
    EXPECT_FALSE(Vector3Extensions::Approximately({1, 1, 1}, {1, 1, 1.00001f}));
    EXPECT_TRUE(Vector3Extensions::Approximately({0, 0, 0}, {0, 0, 0}));
    // Near zero only the absolute floor of eight smallest floats counts.
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_TRUE(Vector3Extensions::Approximately({0, 0, 0}, {7 * tiny, 0, 0}));
    // 1e-30 looks like zero but is far above eight times the smallest float, about 1.1e-44.
    EXPECT_FALSE(Vector3Extensions::Approximately({0, 0, 0}, {1e-30f, 0, 0}));
}

}  // namespace
}  // namespace ZeltKit
