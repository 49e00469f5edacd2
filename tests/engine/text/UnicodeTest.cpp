#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/text/Unicode.h"

namespace Zelt::Engine {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

TEST(UnicodeTest, Utf16FormCountsSurrogatePairsAsTwoUnits) {
    EXPECT_EQ(ToUtf16("a" + kGrin + "b"), (std::u16string{u'a', 0xD83D, 0xDE00, u'b'}));
    EXPECT_EQ(Utf16Length("a" + kGrin + "b"), 4u);
    EXPECT_EQ(Utf16Length("日本語"), 3u);  // 9 bytes
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(ToUtf8(ToUtf16("日本" + kGrin + "x")), "日本" + kGrin + "x");
}

TEST(UnicodeTest, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},  // truncated 2-byte sequence
        {"\xE6\x97"
         "A",
         u"\uFFFDA"},                                       // truncated 3-byte sequence, then ASCII
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong lead byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF"
         "a\x80",
         u"\uFFFDa\uFFFD"},           // invalid byte, stray continuation
        {"\xF0\x9F\x98", u"\uFFFD"},  // truncated 4-byte sequence
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf16(c.bytes), c.expected) << testing::PrintToString(c.bytes);
        EXPECT_EQ(Utf16Length(c.bytes), c.expected.size()) << testing::PrintToString(c.bytes);
    }
}

TEST(UnicodeTest, UnpairedSurrogatesBecomeReplacementInUtf8) {
    EXPECT_EQ(ToUtf8(u"\xD800x"), kFffd + "x");
    EXPECT_EQ(ToUtf8(u"x\xDE00"), "x" + kFffd);
    EXPECT_EQ(ToUtf8(u"\xDE00\xD83D"), kFffd + kFffd);  // low before high is no pair
}

TEST(UnicodeTest, Utf16SubstringCountsUnits) {
    const std::string text = "a" + kGrin + "b";  // units: a, high, low, b
    EXPECT_EQ(Utf16Substring(text, 1, 2), kGrin);
    EXPECT_EQ(Utf16Substring(text, 0, 2), "a" + kFffd);  // cuts the pair
    EXPECT_EQ(Utf16Substring(text, 2, 2), kFffd + "b");
    EXPECT_EQ(Utf16Substring(text, 4, 0), "");
    EXPECT_EQ(Utf16Substring(text, 3), "b");
    EXPECT_EQ(Utf16Substring("日本語", 1, 1), "本");
    EXPECT_THROW(Utf16Substring(text, 5, 0), ArgumentOutOfRangeError);
    EXPECT_THROW(Utf16Substring(text, 1, 4), ArgumentOutOfRangeError);
    EXPECT_THROW(Utf16Substring(text, 5), ArgumentOutOfRangeError);
}

TEST(UnicodeTest, OrdinalOrderIsUtf16UnitOrderNotByteOrder) {
    const std::string fullwidthTilde = "\xEF\xBD\x9E";  // U+FF5E
    // Bytes put U+FF5E first; UTF-16 puts the surrogate pair (D83D) first.
    ASSERT_LT(fullwidthTilde, kGrin);
    EXPECT_TRUE(OrdinalLess(kGrin, fullwidthTilde));
    EXPECT_FALSE(OrdinalLess(fullwidthTilde, kGrin));
    EXPECT_TRUE(OrdinalLess("x" + kGrin, "x\xEE\x80\x80"));  // vs U+E000 after a shared prefix
    EXPECT_TRUE(OrdinalLess("\xE4\xB8\x80", kGrin));         // U+4E00 below the surrogates: same as bytes

    EXPECT_LT(OrdinalCompare("\xE3\x81\x82", "\xE3\x81\x84"), 0);  // differ in the last byte only
    EXPECT_LT(OrdinalCompare(kGrin, "\xF0\x9F\x98\x81"), 0);
    EXPECT_LT(OrdinalCompare("", "a"), 0);
    EXPECT_LT(OrdinalCompare("a", "ab"), 0);
    EXPECT_GT(OrdinalCompare("b", "ab"), 0);
    EXPECT_EQ(OrdinalCompare("同じ", "同じ"), 0);
    EXPECT_LT(OrdinalCompare("B", "a"), 0);  // no case folding
}

TEST(UnicodeTest, IllFormedTextsStillOrderStrictly) {
    // Both decode to U+FFFD; the tie falls back to bytes so they stay distinct keys.
    const std::string lone = "\xFF";
    EXPECT_NE(OrdinalCompare(lone, kFffd), 0);
    EXPECT_EQ(OrdinalCompare(lone, kFffd) < 0, !(OrdinalCompare(kFffd, lone) < 0));
}

TEST(UnicodeTest, ComparatorSortsKeysAndFindsByView) {
    std::map<std::string, int, OrdinalComparer> map{{"\xEF\xBD\x9E", 1}, {kGrin, 2}, {"a", 3}};
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", kGrin, "\xEF\xBD\x9E"}));
    EXPECT_EQ(map.find(std::string_view("a"))->second, 3);

    std::vector<std::string> sorted{"\xEF\xBD\x9E", "b", kGrin, "a"};
    std::sort(sorted.begin(), sorted.end(), OrdinalLess);
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", kGrin, "\xEF\xBD\x9E"}));
}

}  // namespace
}  // namespace Zelt::Engine
