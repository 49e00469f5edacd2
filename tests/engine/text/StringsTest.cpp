/*
 * Covers the basic string helpers: white space and word character tests, trimming, splitting and
 * ASCII case folding. White space and word characters follow Unicode, so the text is read as code
 * points, while case folding touches only ASCII letters and leaves other bytes unchanged.
 * Splitting has its own rules for ties, empty pieces and empty separators, each fixed by a small
 * example.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Strings.h"

namespace Zelt::Engine {
namespace {

using Pieces = std::vector<std::string>;

TEST(StringsTest, WhiteSpaceIsTheUnicodeSet) {
    for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
                       U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
        EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<unsigned>(c);
    }
    // Zero-width and format characters such as U+200B and U+FEFF look blank but are not white
    // space; U+3001 is the neighbour of the ideographic space.
    for (char32_t c : {U'a', U'\u0000', U'\u200B', U'\uFEFF', U'\u180E', U'\u2060', U'\u3001'}) {
        EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<unsigned>(c);
    }
}

TEST(StringsTest, TrimRemovesUnicodeWhiteSpaceOnly) {
    // The ideographic space between x and y must survive, since only the ends are trimmed.
    const std::string padded = "\u3000\u00A0 x\u3000y \t\u2028";
    EXPECT_EQ(Trim(padded), "x\u3000y");
    EXPECT_EQ(TrimStart(padded), "x\u3000y \t\u2028");
    EXPECT_EQ(TrimEnd(padded), "\u3000\u00A0 x\u3000y");
    EXPECT_EQ(Trim(" \u3000 "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("\u200Bx\u200B"), "\u200Bx\u200B");  // zero-width space is no white space
}

TEST(StringsTest, SplitTakesTheEarliestMatch) {
    // Position in the text beats list order: ";" is found first although "," is listed first.
    EXPECT_EQ(Split("a;b,c", {",", ";"}), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(Split("k=v=w", "="), (Pieces{"k", "v", "w"}));
    EXPECT_EQ(Split("あ、い、う", "、"), (Pieces{"あ", "い", "う"}));
    EXPECT_EQ(Split("a--b", "--"), (Pieces{"a", "b"}));
}

TEST(StringsTest, SplitTiesGoToTheSeparatorListedFirst) {
    // Both separators match at the same place, and the longer one gets no preference. With "<"
    // listed first, the ">" stays in the next piece.
    EXPECT_EQ(Split("a<>b", {"<", "<>"}), (Pieces{"a", ">b"}));
    EXPECT_EQ(Split("a<>b", {"<>", "<"}), (Pieces{"a", "b"}));
}

TEST(StringsTest, SplitKeepsOrRemovesEmptyPiecesAndNeverTrims) {
    // Four commas make five pieces, with empty ones at both ends and in the middle.
    EXPECT_EQ(Split(",a,,b,", ","), (Pieces{"", "a", "", "b", ""}));
    EXPECT_EQ(Split(",a,,b,", ",", SplitOptions::RemoveEmpty), (Pieces{"a", "b"}));
    EXPECT_EQ(Split(" a , b ", ",", SplitOptions::RemoveEmpty), (Pieces{" a ", " b "}));
    EXPECT_EQ(Split("", ","), (Pieces{""}));
    EXPECT_EQ(Split("", ",", SplitOptions::RemoveEmpty), (Pieces{}));
    // An empty separator matches nowhere, and an empty list has nothing to match, so both return
    // the whole text as one piece.
    EXPECT_EQ(Split("abc", ""), (Pieces{"abc"}));
    EXPECT_EQ(Split("abc", std::span<const std::string_view>{}), (Pieces{"abc"}));
    const std::vector<std::string_view> separators{"|", "/"};
    EXPECT_EQ(Split("a/b|c", separators), (Pieces{"a", "b", "c"}));
}

TEST(StringsTest, CaseFoldingTouchesAsciiOnly) {
    // The bytes of À and Ä are all above 0x7F in UTF-8, so folding byte by byte must leave them
    // alone.
    EXPECT_EQ(ToLowerAscii("ÀBC-Ä IZ"), "Àbc-Ä iz");
    EXPECT_EQ(ToUpperAscii("straße"), "STRAßE");
    EXPECT_EQ(ToUpperAscii('q'), 'Q');
    EXPECT_EQ(ToLowerAscii('['), '[');
    EXPECT_TRUE(EqualsIgnoreCaseAscii("Hello", "hELLO"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("Ä", "ä"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("abc", "abcd"));
    // "@" is 0x40 and "`" is 0x60. They differ only in the bit 0x20 that separates upper from
    // lower case, so a comparison that just masks that bit would wrongly call them equal.
    EXPECT_FALSE(EqualsIgnoreCaseAscii("a@", "a`"));  // neighbours of the letter ranges
}

TEST(StringsTest, WordCharsAreLettersAndDigitsOfAnyScript) {
    // The underscore counts as a word character too, and U+0663 is a digit outside ASCII.
    for (char32_t c : {U'a', U'Z', U'5', U'_', U'日', U'é', U'Ω', U'\u0663', U'カ'}) {
        EXPECT_TRUE(IsWordChar(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'-', U' ', U'!', U'\u3001', U'\u00A0', U'\u3000', U'。'}) {
        EXPECT_FALSE(IsWordChar(c)) << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace Zelt::Engine
