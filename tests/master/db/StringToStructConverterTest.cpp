/*
 * Exercises StringToStructConverter::Parse for integers, floating-point numbers, enumerations and
 * a type that has no conversion. Each call passes an optional text and a fallback, and the
 * fallback comes back when the text is absent, empty, malformed or out of range. The number tests
 * loop over case tables, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include "master/db/StringToStructConverter.h"

namespace Zelt::App::Mst {
namespace {

// The values are single bits, so "A,B" can combine to 1 | 2 = 3, a value that no member has.
ZELT_ENUM(Letters, int, (X, 0)(A, 1)(B, 2));

using Text = std::optional<std::string_view>;

struct IntCase {
    Text text;
    std::int32_t fallback;
    std::int32_t expected;
};

TEST(StringToStructConverter, Integers) {
    // Rows that must fail use a nonzero fallback, so a stray zero result is caught. Hexadecimal
    // text is read as a 32-bit pattern: 0xFFFFFFFF gives -1, while 0x1FFFFFFFF needs 33 bits and
    // gives the fallback 9.
    const IntCase cases[] = {
        {"12", 0, 12},
        {" 12 ", 0, 12},
        {"0x1F", 0, 31},
        {"#1F", 0, 31},
        {"&h1f", 0, 31},
        {"0X1f", 0, 31},
        {"-7", 0, -7},
        {"+7", 0, 7},
        {"abc", 5, 5},
        {"", 5, 5},
        {std::nullopt, 5, 5},
        {"2147483648", 7, 7},
        {"2147483647", 7, 2147483647},
        {"1.5", 3, 3},
        {"0x", 4, 4},
        {"0xFFFFFFFF", 0, -1},
        {"0x1FFFFFFFF", 9, 9},
        {"1 2", 6, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToStructConverter::Parse<std::int32_t>(c.text, c.fallback), c.expected)
            << (c.text ? std::string(*c.text) : "<absent>");
    }
}

struct FloatCase {
    Text text;
    double expected;  // with the fallback 1
};

TEST(StringToStructConverter, FloatsTakeASignDigitsOnePointAndAnExponentOnly) {
    // No valid row has the value 1, so an expected 1 always means the fallback. A comma is refused
    // both as a thousands separator and as a decimal point.
    const FloatCase cases[] = {
        {"0.5", 0.5},       {" -2.5e1 ", -25.0}, {"+3", 3.0},     {".5", 0.5},     {"5.", 5.0},
        {"1E+2", 100.0},    {"2e-1", 0.2},       {"\t7\n", 7.0},  {"0,5x", 1.0},   {"", 1.0},
        {std::nullopt, 1.0}, {"1,000", 1.0},     {"1,5", 1.0},    {"1.000,5", 1.0}, {"1.2.3", 1.0},
        {"Infinity", 1.0},  {"NaN", 1.0},        {"-Infinity", 1.0}, {"e5", 1.0},  {"1e", 1.0},
        {".", 1.0},         {"--1", 1.0},        {"1 000", 1.0},  {"0x10", 1.0},   {"1e999", 1.0},
    };
    for (const auto& c : cases) {
        const std::string shown = c.text ? std::string(*c.text) : "<absent>";
        EXPECT_EQ(StringToStructConverter::Parse<float>(c.text, 1.0f), static_cast<float>(c.expected)) << shown;
        EXPECT_EQ(StringToStructConverter::Parse<double>(c.text, 1.0), c.expected) << shown;
    }
    // Out of the target's range gives the fallback, not an infinity.
    EXPECT_EQ(StringToStructConverter::Parse<float>(Text("1e39"), 1.0f), 1.0f);
    // The same text fits a double but exceeds the largest float, about 3.4e38.
    EXPECT_EQ(StringToStructConverter::Parse<double>(Text("1e39"), 1.0), 1e39);
}

TEST(StringToStructConverter, Enumerations) {
    // Member names match in any letter case, and a member's number works as well as its name.
    EXPECT_EQ(StringToStructConverter::Parse(Text("b"), Letters::X), Letters::B);
    EXPECT_EQ(static_cast<int>(StringToStructConverter::Parse(Text("A,B"), Letters::X)), 3);
    EXPECT_EQ(StringToStructConverter::Parse(Text("2"), Letters::X), Letters::B);
    EXPECT_EQ(StringToStructConverter::Parse(Text("C"), Letters::A), Letters::A);
    EXPECT_EQ(StringToStructConverter::Parse(Text(""), Letters::A), Letters::A);
}

TEST(StringToStructConverter, MasterTextsAbsentOrPresent) {
    EXPECT_EQ(StringToStructConverter::Parse<std::int32_t>(MstString(), 9), 9);
    EXPECT_EQ(StringToStructConverter::Parse<std::int32_t>(MstString("42"), 9), 42);
}

TEST(StringToStructConverter, TypesWithoutConverterGiveTheDefault) {
    struct Opaque {
        int v;
    };
    // The text is present, yet the fallback's 4 comes back, because the type decides whether a
    // conversion exists.
    EXPECT_EQ(StringToStructConverter::Parse(Text("1"), Opaque{4}).v, 4);
}

}  // namespace
}  // namespace Zelt::App::Mst
