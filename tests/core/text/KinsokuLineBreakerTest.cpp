#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/KinsokuLineBreaker.h"
#include "engine/text/Unicode.h"

namespace Zelt::UI {
namespace {

using Engine::ToUtf16;
using Engine::ToUtf8;

struct Ruby {
    float x;
    float line;
    float width;
    std::string text;
    bool operator==(const Ruby&) const = default;
};

// GoogleTest uses this operator to print a Ruby when a comparison fails, instead of dumping its
// bytes.
std::ostream& operator<<(std::ostream& os, const Ruby& r) {
    return os << "(" << r.x << "," << r.line << "," << r.width << "," << r.text << ")";
}

// Every code unit one unit wide; tags reach the measure already removed.
struct UnitBreaker {
    std::vector<Ruby> rubies;
    std::vector<std::string> measured;
    // Both callbacks capture this, so a UnitBreaker must stay where it was created: a copy's
    // callbacks would still write to the lists of the original.
    KinsokuLineBreaker breaker{[this](std::u16string_view text) {
                                   measured.push_back(ToUtf8(text));
                                   return static_cast<float>(text.size());
                               },
                               [this](float x, float line, float width, std::u16string_view reading) {
                                   rubies.push_back({x, line, width, ToUtf8(reading)});
                               }};

    std::string Format(const std::string& source, float width) {
        return ToUtf8(breaker.GetFormatedText(ToUtf16(source), width));
    }
};

struct Case {
    float width;
    const char* source;
    const char* expected;
    std::vector<Ruby> rubies;
};

TEST(KinsokuLineBreakerTest, BreaksByJapaneseRules) {
    // A ruby entry gives the offset within its line, the line counted from 0, the width of the
    // base text, and the reading. In "ｘ｜漢字《かんじ》をかく" the marks vanish and 漢字 starts after one
    // character, hence {1, 0, 2}. With "あいう" in front, the base moves whole to the next line,
    // hence {0, 1, 2}. Without the opening ｜ the brackets stay as plain text.
    const Case cases[] = {
        {5.0f, "あいうえお", "あいうえ\nお", {}},
        {5.5f, "あいうえおか", "あいうえお\nか", {}},
        {4.5f, "あいうえ ", "あいうえ\n", {}},
        {3.5f, "あいう「", "あいう「", {}},
        {5.5f, "あいうえお。", "あいうえ\nお。", {}},
        {3.5f, "（あいう）", "（あい\nう）", {}},
        {5.5f, "Hello world", "Hello\nworld", {}},
        {3.5f, "abc 12 ３４", "abc\n12 \n３４", {}},
        {1.5f, "1２3", "1\n２\n3", {}},
        {12.0f, "international and more text here", "\ninternational\nand more \ntext here", {}},
        {1.5f, "「あ」", "\n「あ」", {}},
        {4.5f, "あいう。。。。。。", "あい\nう。。。。。。", {}},
        {2.5f, "あ「「「いう", "あ\n「「「い\nう", {}},
        {2.5f, "。。。あ", "。。。\nあ", {}},
        {4.5f, "ｘ｜漢字《かんじ》をかく", "ｘ漢字を\nかく", {{1, 0, 2, "かんじ"}}},
        {4.5f, "あいう｜漢字《かんじ》をかく", "あいう\n漢字をか\nく", {{0, 1, 2, "かんじ"}}},
        {2.5f, "漢字《かな》", "漢字\n《か\nな》", {}},
        {2.5f, "｜漢字《かな", "漢字かな", {}},
        {2.5f, "｜漢字かなまじり", "漢字かなまじり", {}},
        {2.5f, "あ\nい\n\nう", "あ\nい\n\nう", {}},
        {2.5f, "あいう\nえ", "あい\nう\nえ", {}},
        {2.5f, "あい<b>うえ", "あい<b>\nうえ", {}},
        {2.5f, "あいう>えお", "あい\nう>\nえお", {}},
        {4.5f, "<color=red>あいうえお</color>かきく", "<color=red>あいうえ\nお</color>かきく", {}},
        {0.0f, "", "", {}},
        {10.0f, "｜漢《かん》｜字《じ》", "漢字", {{0, 0, 1, "かん"}, {1, 0, 1, "じ"}}},
    };
    for (const auto& c : cases) {
        // A new breaker for each case, so rubies holds the readings of that case alone.
        UnitBreaker unit;
        EXPECT_EQ(unit.Format(c.source, c.width), c.expected) << c.source << " at " << c.width;
        EXPECT_EQ(unit.rubies, c.rubies) << c.source;
    }
}

TEST(KinsokuLineBreakerTest, AnOpenTagStopsEveryLaterBreak) {
    UnitBreaker unit;
    // Even the break after あい, due before the tag is reached, is missing from the result. An
    // unmatched ">" is different: it counts as ordinary text and breaking goes on.
    EXPECT_EQ(unit.Format("あいう<えおかきく", 2.5f), "あいう<えおかきく");
}

TEST(KinsokuLineBreakerTest, TagsAreNeverMeasured) {
    UnitBreaker unit;
    unit.Format("<b>あい</b>う", 10.0f);
    for (const auto& text : unit.measured) EXPECT_EQ(text.find('<'), std::string::npos) << text;
}

TEST(KinsokuLineBreakerTest, RemoveTagsKeepsUnmatchedMarks) {
    // A ">" closes the nearest "<" before it, so "<<b>c" keeps its first mark. The result is not
    // scanned again: "<a<b>>c" loses the inner tag and becomes "<a>c", although what remains looks
    // like a tag.
    const std::pair<const char*, const char*> cases[] = {
        {"<b>x</b>", "x"}, {"a>b", "a>b"}, {"a<b", "a<b"}, {"<<b>c", "<c"}, {"<a<b>>c", "<a>c"}, {"", ""}};
    for (const auto& [in, out] : cases) {
        std::u16string text = ToUtf16(in);
        KinsokuLineBreaker::RemoveTags(text);
        EXPECT_EQ(ToUtf8(text), out) << in;
    }
}

TEST(KinsokuLineBreakerTest, NeverSplitsASurrogatePair) {
    // Two characters outside the basic plane, four code units: each half is a unit wide.
    UnitBreaker unit;
    const std::string source = "\U0001F600\U0001F601";
    // The first character takes two of the 2.5 units, so the break belongs between the pairs.
    // Inside a pair it would leave two halves that are not valid characters.
    EXPECT_EQ(unit.Format(source, 2.5f), "\U0001F600\n\U0001F601");
}

TEST(KinsokuLineBreakerTest, TheSourceLineFeedTakesTheGivenTerminator) {
    KinsokuLineBreaker breaker([](std::u16string_view t) { return static_cast<float>(t.size()); }, {},
                               LineBreakOptions{.sourceLineTerminator = u"\r\n"});
    // Here う, the last character before the source's line feed, is the one that overflows, and the
    // break inserted before it takes the given terminator too. In the next check the overflow
    // comes one character earlier, and the inserted break stays a plain "\n".
    EXPECT_EQ(ToUtf8(breaker.GetFormatedText(u"あいう\nえ", 2.5f)), "あい\r\nう\r\nえ");
    EXPECT_EQ(ToUtf8(breaker.GetFormatedText(u"あいうえ\nお", 2.5f)), "あい\nうえ\r\nお");
}

}  // namespace
}  // namespace Zelt::UI
