/*
 * Checks the flags CharacterCategory gives to UTF-16 code units, first as exact combined values
 * for chosen characters and then as totals per flag over the whole 16-bit range. The two tests
 * complement each other: swapping one letter for another keeps a total unchanged, but shows up if
 * either letter is among the chosen ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/CharacterCategory.h"

namespace Zelt {
namespace {

using C = CharacterCategory::Categories;

int Flags(char16_t c) { return static_cast<int>(CharacterCategory::GetCategory(c)); }

TEST(CharacterCategoryTest, TellingCharactersCarryTheirFlags) {
    struct Case {
        std::u16string chars;
        int flags;
    };
    const Case cases[] = {
        {u" \t", 259},
        {u"\u3000", 2},
        {u"0123456789", 261},
        {u"０９ⅠⅩⅰⅹ", 4},
        {u"azAZ", 265},
        {u"÷", 264},
        {u"([", 289},
        {u")]?!.,:;", 273},
        {u"、。ぁっゃョヮ゜", 528},
        {u"ー～", 1040},
        {u"」』】）〉》｝〟…‥―", 2064},
        {u"「『【（〈《｛〝", 2080},
        {u"←→＜＞≦≧", 2048},
        {u"｜漢字あアＡ\u00e9", 0},
        {u"々・’”", 16},
        {u"‘“≪", 32},
        {u"\u007f#", 257},
        {u"\0", 0},
    };
    for (const auto& c : cases) {
        // Compares the whole combined value, so an extra flag fails just as a missing one does.
        // The code unit is printed in hex because many of these characters are hard to tell apart.
        for (char16_t ch : c.chars) EXPECT_EQ(Flags(ch), c.flags) << "U+" << std::hex << static_cast<int>(ch);
    }
    // Surrogate halves have no class of their own.
    EXPECT_EQ(Flags(0xD83D), 0);
    EXPECT_EQ(Flags(0xDE00), 0);
}

TEST(CharacterCategoryTest, EachDefinitionCoversExactlyItsLetters) {
    struct Case {
        C flag;
        int count;
    };
    // Every code unit carrying the flag, so a letter too many or too few shows.
    const Case cases[] = {{C::Space, 3},     {C::Digit, 40},      {C::Latin, 53},      {C::KinsFront, 60},
                          {C::KinsBack, 14}, {C::RotExcept, 25},  {C::UpperRight, 25}, {C::Mirror, 2},
                          {C::Ascii, 127},   {C::HalfWidth, 128}, {C::Other, 0}};
    for (const auto& c : cases) {
        int count = 0;
        // The counter is an int because a char16_t would wrap from 65535 to 0 and the loop would
        // never end.
        for (int code = 0; code < 65536; ++code) {
            if (HasFlag(CharacterCategory::GetCategory(static_cast<char16_t>(code)), c.flag)) ++count;
        }
        EXPECT_EQ(count, c.count) << static_cast<int>(c.flag);
    }
}

}  // namespace
}  // namespace Zelt
