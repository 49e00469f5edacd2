/*
 * Checks the conversion of text to integers and floating-point numbers, and the rounding helpers
 * that go with it. The parse tests are tables of text, expected success and expected value, and
 * each output starts at -99 so that a result left unwritten shows up. Failed parses must return
 * false and store zero, while floating-point text too large for its type succeeds with infinity.
 * The last two tests cover half-to-even rounding and the checked conversion to int32 that relies
 * on the same rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/text/NumberParse.h"

namespace Zelt::Engine {
namespace {

template <class T>
struct ParseCase {
    std::string text;
    bool ok;
    // Compared on failure too, so a rejected text lists zero here.
    T value;
};

TEST(NumberParseTest, Int32) {
    // Overflow is judged by value, not by length: twenty digits with leading zeros still parse as
    // 42. White space is accepted around the number but not inside it or after the sign.
    const ParseCase<std::int32_t> cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {" 12 ", true, 12},
        {"\t\n\v\f\r12\r\n", true, 12},
        {"+5", true, 5},
        {"-5", true, -5},
        {"-0", true, 0},
        {"00000000000000000042", true, 42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {"- 1", false, 0},
        {"0x10", false, 0},
        {"1,000", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"1 2", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"+", false, 0},
        {"\xC2\xA0"
         "12",
         false, 0},                              // no-break space is not parse white space
        {"\xEF\xBC\x91\xEF\xBC\x92", false, 0},  // full-width digits
    };
    for (const auto& c : cases) {
        // No case expects -99, so a parser that fails without storing zero is caught.
        std::int32_t value = -99;
        EXPECT_EQ(TryParseInt32(c.text, value), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

TEST(NumberParseTest, Int64) {
    // 18446744073709551616 is 2^64, which wraps to 0 in unsigned 64-bit arithmetic, so checking
    // only the final sum would miss the overflow.
    const ParseCase<std::int64_t> cases[] = {
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {" -9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"18446744073709551616", false, 0},
        {"2147483648", true, 2147483648LL},
    };
    for (const auto& c : cases) {
        std::int64_t value = -99;
        EXPECT_EQ(TryParseInt64(c.text, value), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

template <class T>
void ExpectParses(const ParseCase<T>& c, NumberStyles style) {
    T value = T(-99);
    bool ok = false;
    // Picks the parser by type at compile time, so float cases run through TryParseFloat itself
    // and not through a narrowed double.
    if constexpr (std::is_same_v<T, float>) {
        ok = TryParseFloat(c.text, value, style);
    } else {
        ok = TryParseDouble(c.text, value, style);
    }
    EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(value)) << "'" << c.text << "'";
    } else {
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        // -0.0 == 0.0 holds, so only the sign bit can show that "-0" and "-1e-400" keep their
        // sign.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << "'" << c.text << "'";
    }
}

TEST(NumberParseTest, Double) {
    const double inf = std::numeric_limits<double>::infinity();
    // Out-of-range magnitudes are not errors: 1e400 becomes infinity and 1e-400 becomes zero, both
    // with the sign kept. A zero mantissa stays zero however large the exponent. "Infinity" is
    // matched without regard to case, but the short form "inf" is refused.
    const ParseCase<double> cases[] = {
        {"1.5", true, 1.5},
        {" -2.25 ", true, -2.25},
        {"+3", true, 3.0},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"-0", true, -0.0},
        {"1e3", true, 1000.0},
        {"1E-2", true, 0.01},
        {"2.5e+2", true, 250.0},
        {"0.1", true, 0.1},
        {"Infinity", true, inf},
        {"-Infinity", true, -inf},
        {" infinity ", true, inf},
        {"NaN", true, std::numeric_limits<double>::quiet_NaN()},
        {"1e400", true, inf},
        {"-1e400", true, -inf},
        {"1e-400", true, 0.0},
        {"-1e-400", true, -0.0},
        {"0e999999999999", true, 0.0},
        {"4.9406564584124654e-324", true, 5e-324},
        {"17976931348623157" + std::string(292, '0'), true,
         std::numeric_limits<double>::max()},  // 309 digits
        {"0x10", false, 0.0},
        {"1,000", false, 0.0},
        {"1e", false, 0.0},
        {"1e+", false, 0.0},
        {"e5", false, 0.0},
        {".", false, 0.0},
        {"", false, 0.0},
        {"+-1", false, 0.0},
        {"1.2.3", false, 0.0},
        {"1 000", false, 0.0},
        {"inf", false, 0.0},
        {"1d", false, 0.0},
    };
    for (const auto& c : cases) ExpectParses(c, NumberStyles::Float);
}

TEST(NumberParseTest, FloatRoundsFromTheTextNotViaDouble) {
    // The table separates the two ranges: 1e39 fits a double but exceeds the largest float, about
    // 3.4e38, while 1e400 exceeds both. Each must come out as infinity.
    const float inf = std::numeric_limits<float>::infinity();
    // Just above the midpoint between 1 and the next float; the nearest double is the midpoint
    // itself, which would then round to even (1.0f).
    const ParseCase<float> cases[] = {
        {"1.000000059604644775390625000001", true, std::nextafter(1.0f, 2.0f)},
        {"0.1", true, 0.1f},
        {"3.4028235e38", true, std::numeric_limits<float>::max()},
        {"1e39", true, inf},
        {"1e400", true, inf},
        {"-1e400", true, -inf},
        {"1e-50", true, 0.0f},
        {"1.4e-45", true, std::numeric_limits<float>::denorm_min()},
        {" -Infinity", true, -inf},
        {"1,5", false, 0.0f},
    };
    for (const auto& c : cases) ExpectParses(c, NumberStyles::Float);
}

TEST(NumberParseTest, StylesSelectWhatIsAccepted) {
    // Float on its own refuses "1,000", as the tables above show; the extra flag is what admits
    // the commas.
    const NumberStyles thousands = NumberStyles::Float | NumberStyles::AllowThousands;
    ExpectParses(ParseCase<double>{"1,000", true, 1000.0}, thousands);
    ExpectParses(ParseCase<double>{"-1,234,567.5", true, -1234567.5}, thousands);
    // A comma needs a digit before it, and the next case shows that it can't follow the decimal
    // point.
    ExpectParses(ParseCase<double>{",5", false, 0.0}, thousands);
    ExpectParses(ParseCase<double>{"1.000,5", false, 0.0}, thousands);
    ExpectParses(ParseCase<float>{"12,345", true, 12345.0f}, thousands);
    // With this flag alone, surrounding white space, a sign and an exponent are all refused.
    ExpectParses(ParseCase<double>{" 1", false, 0.0}, NumberStyles::AllowDecimalPoint);
    ExpectParses(ParseCase<double>{"-1", false, 0.0}, NumberStyles::AllowDecimalPoint);
    ExpectParses(ParseCase<double>{"1e5", false, 0.0}, NumberStyles::AllowDecimalPoint);
    // Integer admits the spaces and the sign but no decimal point, even when the target is a
    // double.
    ExpectParses(ParseCase<double>{"1.5", false, 0.0}, NumberStyles::Integer);
    ExpectParses(ParseCase<double>{" -7 ", true, -7.0}, NumberStyles::Integer);
}

TEST(NumberParseTest, RoundHalfToEven) {
    // The last rows defeat the shortcut floor(x + 0.5). 0.49999999999999994 + 0.5 rounds to 1.0 in
    // double arithmetic and would give 1 instead of 0. 4503599627370497 is 2^52 + 1, where doubles
    // are 1 apart; adding 0.5 makes a tie that goes to the even neighbour, one too high.
    const double cases[][2] = {{0.5, 0.0},
                               {1.5, 2.0},
                               {2.5, 2.0},
                               {-1.5, -2.0},
                               {-2.5, -2.0},
                               {2.4, 2.0},
                               {2.6, 3.0},
                               {-2.6, -3.0},
                               {1e300, 1e300},
                               {0.49999999999999994, 0.0},
                               {4503599627370497.0, 4503599627370497.0}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfToEven(c[0]), c[1]) << c[0];
    // Equality can't tell -0.0 from 0.0, so the sign of the result is checked separately.
    EXPECT_TRUE(std::signbit(RoundHalfToEven(-0.5)));
    EXPECT_TRUE(std::isnan(RoundHalfToEven(std::numeric_limits<double>::quiet_NaN())));

    // The same traps at float precision: 0.49999997f is the float just below one half, and 8388609
    // is 2^23 + 1, where neighbouring floats are 1 apart.
    const float floats[][2] = {
        {2.5f, 2.0f}, {3.5f, 4.0f}, {-0.5f, -0.0f}, {0.49999997f, 0.0f}, {8388609.0f, 8388609.0f}};
    for (const auto& c : floats) EXPECT_EQ(RoundHalfToEven(c[0]), c[1]) << c[0];
}

TEST(NumberParseTest, ToInt32CheckedRoundsAndRejectsOutOfRange) {
    EXPECT_EQ(ToInt32Checked(2.5), 2);
    EXPECT_EQ(ToInt32Checked(3.5), 4);
    EXPECT_EQ(ToInt32Checked(-2.5), -2);
    // The range applies to the rounded value, so this input just above the int32 maximum passes.
    EXPECT_EQ(ToInt32Checked(2147483647.4), 2147483647);
    EXPECT_EQ(ToInt32Checked(-2147483648.5), std::numeric_limits<std::int32_t>::min());  // even neighbour
    // The tie goes to the even neighbour 2147483648, which is one past the maximum.
    EXPECT_THROW(ToInt32Checked(2147483647.5), OverflowError);
    EXPECT_THROW(ToInt32Checked(-2147483649.0), OverflowError);
    // NaN fails both < and > tests, so a range check written as "too small or too large" would let
    // it through.
    EXPECT_THROW(ToInt32Checked(std::numeric_limits<double>::quiet_NaN()), OverflowError);
    EXPECT_THROW(ToInt32Checked(std::numeric_limits<double>::infinity()), OverflowError);
}

}  // namespace
}  // namespace Zelt::Engine
