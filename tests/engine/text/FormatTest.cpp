/*
 * Pins down the text that Format produces: placeholder syntax, alignment, standard and custom
 * number formats, and how other argument kinds are shown. Most number tests go through one helper
 * that wraps a bare format in a placeholder and compares the result with the expected text. A
 * sample struct with its own FormatValue overload shows how a user type joins in, and two enums
 * contrast named with unnamed values. Malformed placeholders and unsupported number formats must
 * throw FormatError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/text/Format.h"

namespace Zelt::Engine {
namespace {

struct Point {
    int x;
    int y;
};

// Hands the placeholder's format on to both coordinates by building an inner item: "D2" becomes
// "{0:D2}", so Point{3, 4} gives "(03, 04)". An empty format uses the plain "{0}".
std::string FormatValue(const Point& p, std::string_view format) {
    const std::string item = format.empty() ? "{0}" : "{0:" + std::string(format) + "}";
    return "(" + Format(item, p.x) + ", " + Format(item, p.y) + ")";
}

enum class FormatSuit { Hearts, Spades, Clubs = 5 };
ZELT_ENUM_NAMES(FormatSuit, (Hearts)(Spades)(Clubs));
enum class Unnamed { A, B };

struct FormatCase {
    std::string format;
    std::string expected;
};

template <class T>
void ExpectFormats(T value, std::initializer_list<FormatCase> cases) {
    // An empty c.format yields "{0:}", which must act like "{0}". The pieces are joined as they
    // stand, so a brace inside a case's format would be read as placeholder syntax.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Format("{0:" + c.format + "}", value), c.expected)
            << "value " << testing::PrintToString(value) << ", format '" << c.format << "'";
    }
}

TEST(FormatTest, CompositeSyntax) {
    EXPECT_EQ(Format("plain"), "plain");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    // Read from the left, this is an escaped "{{", the item "{0}" and an escaped "}}", hence
    // "{7}".
    EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
    EXPECT_EQ(Format("}}{{"), "}{");
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    // Spaces are accepted around the comma and the width, but not before the index: "{ 0}" is
    // among the failing formats below. D3 is applied first ("042"), then padding to five.
    EXPECT_EQ(Format("[{0 , -5 :D3}]", 42), "[042  ]");
    // The width is a minimum, so longer text is not cut.
    EXPECT_EQ(Format("[{0,2}]", 12345), "[12345]");
    EXPECT_EQ(Format("[{0:}]", 3), "[3]");
    EXPECT_EQ(Format("{0}", "ぎ"), "ぎ");
}

TEST(FormatTest, AlignmentCountsUtf16Units) {
    EXPECT_EQ(Format("[{0,4}]", "\xF0\x9F\x98\x80"), "[  \xF0\x9F\x98\x80]");  // one pair, two units
    // Two characters of three bytes each count as two units, so two spaces of padding are added;
    // counting bytes would add none.
    EXPECT_EQ(Format("[{0,4}]", "日本"), "[  日本]");
    EXPECT_EQ(Format("[{0,-3}]", "é"), "[é  ]");
}

TEST(FormatTest, BadSyntaxOrMissingArgumentThrows) {
    // Two arguments are passed, so "{0}{2}" is well formed and fails only because index 2 has no
    // argument.
    for (const char* format : {"{", "}", "a}b", "{0", "{x}", "{ 0}", "{-1}", "{0,}", "{0,-}", "{0,x}", "{0:D",
                               "{0:{1}}", "{0 1}", "{0}{2}"}) {
        EXPECT_THROW(Format(format, 1, 2), FormatError) << format;
    }
    EXPECT_THROW(Format("{0}"), FormatError);
}

TEST(FormatTest, IntegerFormats) {
    // P scales by 100 before grouping: 42 with P1 becomes "4,200.0 %". The case of the format
    // letter decides the case of the hex digits.
    ExpectFormats(42, {{"", "42"},
                       {"D", "42"},
                       {"D4", "0042"},
                       {"G", "42"},
                       {"G0", "42"},
                       {"x4", "002a"},
                       {"X8", "0000002A"},
                       {"F2", "42.00"},
                       {"N0", "42"},
                       {"E2", "4.20E+001"},
                       {"P1", "4,200.0 %"},
                       {"00", "42"},
                       {"0000", "0042"},
                       {"#", "42"},
                       {"0.00", "42.00"}});
    // X shows the two's complement bits without a minus sign: -42 as 32 bits is 2^32 - 42, or
    // FFFFFFD6.
    ExpectFormats(-42, {{"D4", "-0042"}, {"N1", "-42.0"}, {"X", "FFFFFFD6"}, {"#,0", "-42"}});
    // Each comma at the end of the digit placeholders divides by 1000, so "#,##0,," turns 1234567
    // into 1.234567 and prints "1". G3 has room for three significant digits, too few for seven
    // integer digits, so it switches to an exponent of at least two digits, while E2 writes three.
    ExpectFormats(1234567, {{"N", "1,234,567.00"},
                            {"N0", "1,234,567"},
                            {"#,0", "1,234,567"},
                            {"#,0.0", "1,234,567.0"},
                            {"#,##0,,", "1"},
                            {"G3", "1.23E+06"},
                            {"E2", "1.23E+006"}});
    // "#" prints a digit only where one is significant, so zero leaves an empty string; "0" forces
    // a digit.
    ExpectFormats(0, {{"#", ""}, {"#,0", "0"}, {"00", "00"}, {"X", "0"}, {"F1", "0.0"}, {"E1", "0.0E+000"}});
    // The hex width follows the argument's own type, so -1 gives 16, 8, 4 or 2 digits in these
    // four checks.
    ExpectFormats(std::int64_t{-1}, {{"X", "FFFFFFFFFFFFFFFF"}, {"", "-1"}});
    ExpectFormats(std::int32_t{-1}, {{"X", "FFFFFFFF"}});
    ExpectFormats(std::int16_t{-1}, {{"x", "ffff"}});
    // The 8-bit types print as numbers here, not as characters.
    ExpectFormats(std::int8_t{-1}, {{"X", "FF"}, {"", "-1"}});
    ExpectFormats(std::uint8_t{200}, {{"", "200"}, {"X", "C8"}});
    // The magnitude of this value doesn't fit in int64_t, so negating it as a signed number before
    // printing would overflow.
    ExpectFormats(std::numeric_limits<std::int64_t>::min(),
                  {{"", "-9223372036854775808"}, {"N0", "-9,223,372,036,854,775,808"}});
    ExpectFormats(std::numeric_limits<std::uint64_t>::max(), {{"", "18446744073709551615"}});
    ExpectFormats(std::numeric_limits<std::int32_t>::min(), {{"D", "-2147483648"}});
    // Scaling rounds instead of cutting: 123456789 / 1000 is 123456.789, printed as "123457".
    ExpectFormats(123456789, {{"#,##0,,", "123"}, {"0,", "123457"}});
}

TEST(FormatTest, FloatsWithoutFormatAreShortestRoundTrip) {
    // In this table the format field holds text that is already formatted, not a format string.
    // Plain notation reaches 1e16 and gives way to an exponent at 1e17 and at 1e-5; a lower-case r
    // or g gives a lower-case exponent. NaN and the infinities ignore the format.
    const FormatCase doubles[] = {
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 0.1 + 0.2), "0.30000000000000004"},
        {Format("{0}", 1.0 / 3.0), "0.3333333333333333"},
        {Format("{0}", 100.0), "100"},
        {Format("{0}", -1.5), "-1.5"},
        {Format("{0}", -0.0), "-0"},
        {Format("{0}", 0.0001), "0.0001"},
        {Format("{0}", 1e-5), "1E-05"},
        {Format("{0}", 1e16), "10000000000000000"},
        {Format("{0}", 1e17), "1E+17"},
        {Format("{0}", 123456789012345680.0), "1.2345678901234568E+17"},
        {Format("{0}", 1e20), "1E+20"},
        {Format("{0}", std::numeric_limits<double>::max()), "1.7976931348623157E+308"},
        {Format("{0}", 5e-324), "5E-324"},
        {Format("{0}", static_cast<double>(0.3f)), "0.30000001192092896"},
        {Format("{0:R}", 0.1), "0.1"},
        {Format("{0:r}", 1e20), "1e+20"},
        {Format("{0:g}", 1e-5), "1e-05"},
        {Format("{0}", std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Format("{0:F2}", std::numeric_limits<double>::infinity()), "Infinity"},
        {Format("{0:0.0}", -std::numeric_limits<double>::infinity()), "-Infinity"},
    };
    for (const FormatCase& c : doubles) EXPECT_EQ(c.format, c.expected);

    // Floats get the shortest digits that identify the float, and the exponent starts sooner, at
    // 1e9. 123456789.0f is stored as 123456792; the eight digits 12345679 are enough to identify
    // it, and a zero fills the last place.
    const FormatCase floats[] = {
        {Format("{0}", 0.3f), "0.3"},
        {Format("{0}", 1e20f), "1E+20"},
        {Format("{0}", 1.0f / 3.0f), "0.33333334"},
        {Format("{0}", 16777216.0f), "16777216"},
        {Format("{0}", 123456789.0f), "123456790"},
        {Format("{0}", 1e9f), "1E+09"},
        {Format("{0}", 1e-5f), "1E-05"},
        {Format("{0}", -0.0f), "-0"},
        {Format("{0}", std::numeric_limits<float>::max()), "3.4028235E+38"},
    };
    for (const FormatCase& c : floats) EXPECT_EQ(c.format, c.expected);
}

TEST(FormatTest, StandardFloatFormatsRoundTheExactValueHalfAwayFromZero) {
    ExpectFormats(2.5, {{"F0", "3"}, {"D", "3"}, {"N0", "3"}});
    ExpectFormats(-2.5, {{"F0", "-3"}, {"D", "-3"}});
    // 0.125 is exact in binary, so F2 meets a true tie and goes up to 0.13.
    ExpectFormats(0.125, {{"F2", "0.13"}, {"P1", "12.5 %"}, {"G2", "0.13"}});
    ExpectFormats(2.675, {{"F2", "2.67"}});  // exactly 2.67499999...
    ExpectFormats(0.05, {{"F1", "0.1"}});    // exactly 0.05000000000000000277...
    // F keeps the minus sign when the digits round to zero, while D on -0.4 below gives a plain
    // "0".
    ExpectFormats(-0.001, {{"F2", "-0.00"}});
    ExpectFormats(1e-10, {{"F3", "0.000"}});
    ExpectFormats(999.5, {{"N0", "1,000"}, {"F0", "1000"}});
    ExpectFormats(1234567.891, {{"N", "1,234,567.89"}, {"N1", "1,234,567.9"}, {"F", "1234567.89"}});
    ExpectFormats(12345.6789, {{"E", "1.234568E+004"},
                               {"E10", "1.2345678900E+004"},
                               {"e4", "1.2346e+004"},
                               {"G", "12345.6789"},
                               {"G7", "12345.68"},
                               {"G2", "1.2E+04"},
                               {"F6", "12345.678900"}});
    ExpectFormats(0.0001234, {{"G3", "0.000123"}, {"E0", "1E-004"}});
    // D rounds a floating-point value to an integer before padding: 0.5 becomes 1, then "001".
    ExpectFormats(0.5, {{"P0", "50 %"}, {"D3", "001"}});
    ExpectFormats(-0.25, {{"P", "-25.00 %"}});
    ExpectFormats(-0.4, {{"D", "0"}});
    ExpectFormats(7.0, {{"D3", "007"}});
    ExpectFormats(2.5f, {{"F0", "3"}, {"F3", "2.500"}});
    ExpectFormats(0.1f, {{"F10", "0.1000000015"}});  // the float's own value, not 0.1
}

TEST(FormatTest, CustomFloatPatterns) {
    // Custom patterns start from 15 significant digits (7 for float), so 1.005 reads as 1.005.
    ExpectFormats(1.005, {{"0.00", "1.01"}, {"0", "1"}});
    ExpectFormats(1234567.8, {{"#,0", "1,234,568"}, {"#,0.0", "1,234,567.8"}, {"0.###", "1234567.8"}});
    ExpectFormats(3.14159, {{"00.##", "03.14"}, {"#.0000", "3.1416"}});
    // With no "0" before the point the leading zero is dropped. "%" multiplies by 100, and quotes
    // or a backslash turn the following characters into literal text.
    ExpectFormats(0.5,
                  {{"#.##", ".5"}, {"0.##", "0.5"}, {"0%", "50%"}, {"'x='0.0", "x=0.5"}, {"\\#0", "#1"}});
    ExpectFormats(0.25f, {{"0.0", "0.3"}, {"0 pt", "0 pt"}});
    // A custom pattern keeps the sign of a value that rounds to zero, unlike D above.
    ExpectFormats(-0.4, {{"0", "-0"}});
    ExpectFormats(-1234.5, {{"#,0.00", "-1,234.50"}});
}

TEST(FormatTest, InvalidNumberFormatsThrow) {
    // R is refused for integers and X for floating-point values. The last two patterns, with
    // sections and with an exponent, are refused as well.
    EXPECT_THROW(Format("{0:R}", 5), FormatError);
    EXPECT_THROW(Format("{0:C}", 5), FormatError);
    EXPECT_THROW(Format("{0:Q2}", 5), FormatError);
    EXPECT_THROW(Format("{0:F1000}", 5), FormatError);
    EXPECT_THROW(Format("{0:X}", 1.5), FormatError);
    EXPECT_THROW(Format("{0:0.0;(0.0)}", 1.5), FormatError);
    EXPECT_THROW(Format("{0:0.0E+0}", 1.5), FormatError);
}

TEST(FormatTest, OtherArgumentKinds) {
    const char* null = nullptr;
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0}{1}{2}", 'x', U'\U0001F600', std::string_view("v")), "x\xF0\x9F\x98\x80v");
    EXPECT_EQ(Format("[{0}]", null), "[]");
    // A named enum prints its name, D and X print its number, and both a value without a member
    // (9) and an enum without names (B is 1) fall back to the number.
    EXPECT_EQ(Format("{0} {1:D} {2} {3} {4:X}", FormatSuit::Clubs, FormatSuit::Clubs, static_cast<FormatSuit>(9), Unnamed::B,
                     FormatSuit::Clubs),
              "Clubs 5 9 1 5");
    EXPECT_EQ(Format("{0} {1:D2}", Point{1, -2}, Point{3, 4}), "(1, -2) (03, 04)");
    // Alignment applies to the finished text of the struct: "(1, 2)" has six units, so two spaces
    // are added.
    EXPECT_EQ(Format("[{0,8}]", Point{1, 2}), "[  (1, 2)]");
}

}  // namespace
}  // namespace Zelt::Engine
