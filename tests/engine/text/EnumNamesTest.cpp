/*
 * Exercises the enum name macros and the functions built on them: value to name, value list in
 * declaration order, and text back to value under options the caller picks. Five sample enums each
 * bring out one trait, such as gaps in the values, flags, an alias, a nested type or an unscoped
 * type, and a sixth is left without names. Compile-time checks sort these types into named, flags
 * or neither. The tests then turn values into text and parse text back, including numbers that
 * match no member.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/EnumNames.h"

namespace Zelt::Engine {
namespace {

enum class Suit { Hearts, Spades, Clubs = 5 };
ZELT_ENUM_NAMES(Suit, (Hearts)(Spades)(Clubs));

enum class Access : std::uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3, Execute = 4 };
ZELT_FLAGS_NAMES(Access, (None)(Read)(Write)(ReadWrite)(Execute));

// Values count on from the last explicit one: Invalid is -1, so Common is 0 and Rare is 1. Best
// repeats Epic's 10, which makes it an alias.
ZELT_ENUM(Rarity, int, (Invalid, -1)(Common)(Rare)(Epic, 10)(Best, Epic));

ZELT_FLAGS_ENUM(Layers, unsigned, (Ground, 1)(Air, 2)(Water, 4));  // no zero member

struct Holder {
    // The 16-bit underlying type matters: it sets the range that numeric parsing accepts further
    // down.
    enum class Kind : std::int16_t { Small, Large };
};
ZELT_ENUM_NAMES(Holder::Kind, (Small)(Large));

enum Legacy { LegacyA = 3, LegacyB };  // unscoped
ZELT_ENUM_NAMES(Legacy, (LegacyA)(LegacyB));

enum class Plain { A, B };

static_assert(NamedEnum<Suit> && NamedEnum<Rarity> && NamedEnum<Holder::Kind> && NamedEnum<Legacy>);
static_assert(!NamedEnum<Plain> && !NamedEnum<int>);
static_assert(FlagsEnum<Access> && FlagsEnum<Layers> && !FlagsEnum<Suit> && !FlagsEnum<Plain>);
static_assert(std::is_same_v<std::underlying_type_t<Rarity>, int> && static_cast<int>(Rarity::Epic) == 10);

TEST(EnumNamesTest, NamesOfMembersAndOthers) {
    EXPECT_EQ(EnumName(Suit::Spades), "Spades");
    EXPECT_EQ(EnumName(Suit::Clubs), "Clubs");
    // 3 falls in the gap between Spades (1) and Clubs (5), so the number itself is the text.
    EXPECT_EQ(EnumName(static_cast<Suit>(3)), "3");
    EXPECT_EQ(EnumName(Rarity::Invalid), "Invalid");
    EXPECT_EQ(EnumName(Rarity::Best), "Epic");  // an alias gives the first name
    EXPECT_EQ(EnumName(static_cast<Rarity>(-7)), "-7");
    EXPECT_EQ(EnumName(Holder::Kind::Large), "Large");
    EXPECT_EQ(EnumName(LegacyB), "LegacyB");
    EXPECT_TRUE(IsEnumDefined(Suit::Clubs));
    EXPECT_FALSE(IsEnumDefined(static_cast<Suit>(2)));
}

TEST(EnumNamesTest, FlagsNameEachSetMemberInValueOrder) {
    const auto access = [](int bits) { return EnumName(static_cast<Access>(bits)); };
    EXPECT_EQ(access(0), "None");
    EXPECT_EQ(access(3), "ReadWrite");  // a member equal to the value wins
    EXPECT_EQ(access(5), "Read, Execute");
    // 7 is ReadWrite (3) plus Execute (4). Read and Write aren't listed again because ReadWrite
    // already covers their bits.
    EXPECT_EQ(access(7), "ReadWrite, Execute");
    EXPECT_EQ(access(9), "9");  // bit 8 has no member
    const auto layers = [](unsigned bits) { return EnumName(static_cast<Layers>(bits)); };
    // Access has a member for 0 and prints "None"; Layers has none, so 0 falls back to the number.
    EXPECT_EQ(layers(0), "0");
    EXPECT_EQ(layers(6), "Air, Water");
    EXPECT_EQ(layers(8), "8");
}

TEST(EnumNamesTest, ValuesInDeclarationOrder) {
    const auto values = EnumValues<Rarity>();
    EXPECT_EQ(
        std::vector<Rarity>(values.begin(), values.end()),
        (std::vector<Rarity>{Rarity::Invalid, Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Best}));
    EXPECT_EQ(static_cast<int>(Rarity::Common), 0);
    // The size is the count of members, not the span of their values: Suit reaches 5 but has three
    // entries.
    EXPECT_EQ(EnumValues<Suit>().size(), 3u);
}

TEST(EnumNamesTest, ParseFollowsTheCallersRule) {
    struct Case {
        std::string text;
        EnumParseOptions options;
        bool ok;
        Access value;
    };
    const auto bits = [](int v) { return static_cast<Access>(v); };
    // Numbers and lists are separate switches. "Read, 4" needs both, giving 1 | 4 = 5, and one bad
    // or empty piece fails the whole list. Numbers must fit the uint8_t underlying type, so 255
    // passes and 256 fails.
    const Case cases[] = {
        {"Write", {}, true, Access::Write},
        {" Write\t", {}, true, Access::Write},
        {"write", {}, false, Access::None},
        {"wRITE", {.ignoreCase = true}, true, Access::Write},
        {"2", {}, false, Access::None},
        {"2", {.allowNumbers = true}, true, Access::Write},
        {"+8", {.allowNumbers = true}, true, bits(8)},  // numbers need not be members
        {"255", {.allowNumbers = true}, true, bits(255)},
        {"256", {.allowNumbers = true}, false, Access::None},
        {"-1", {.allowNumbers = true}, false, Access::None},
        {"2x", {.allowNumbers = true}, false, Access::None},
        {"Read, Write", {}, false, Access::None},
        {"Read, Write", {.allowList = true}, true, Access::ReadWrite},
        {"read,execute", {.ignoreCase = true, .allowList = true}, true, bits(5)},
        {"Read, 4", {.allowList = true}, false, Access::None},
        {"Read, 4", {.allowNumbers = true, .allowList = true}, true, bits(5)},
        {"Read,,Write", {.allowList = true}, false, Access::None},
        {"Read,", {.allowList = true}, false, Access::None},
        {"", {.allowNumbers = true, .allowList = true}, false, Access::None},
        {"Bogus", {.ignoreCase = true}, false, Access::None},
    };
    for (const Case& c : cases) {
        // Execute is not the expected result of any case, so a failed parse must really write the
        // zero value, not just leave the variable alone.
        Access value = Access::Execute;
        EXPECT_EQ(TryParseEnum(c.text, value, c.options), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

TEST(EnumNamesTest, ParseNumbersWithinTheUnderlyingRange) {
    Rarity rarity = Rarity::Rare;
    EXPECT_TRUE(TryParseEnum("-1", rarity, {.allowNumbers = true}));
    EXPECT_EQ(rarity, Rarity::Invalid);
    // This is one above the largest int, the underlying type of Rarity.
    EXPECT_FALSE(TryParseEnum("2147483648", rarity, {.allowNumbers = true}));
    Holder::Kind kind = Holder::Kind::Large;
    // The lowest int16_t parses although Kind has no such member; 32768 is one past the top of the
    // range and fails.
    EXPECT_TRUE(TryParseEnum("-32768", kind, {.allowNumbers = true}));
    EXPECT_EQ(static_cast<int>(kind), -32768);
    EXPECT_FALSE(TryParseEnum("32768", kind, {.allowNumbers = true}));
    EXPECT_TRUE(TryParseEnum("Large", kind, {}));
    EXPECT_EQ(kind, Holder::Kind::Large);
}

}  // namespace
}  // namespace Zelt::Engine
