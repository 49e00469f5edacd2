/*
 * Tests the markup parser for bold, italic, colour and size tags, together with the colour
 * conversions its tags depend on. Strip returns the text without recognised tags, and Parse
 * returns the same text cut into runs that carry their style. Anything that isn't a valid tag
 * stays in the text as it was. The colour tests go from text to channels and back to hex digits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/RichText.h"

namespace Zelt::Engine {
namespace {

const Rgba kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Rgba kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Size comes last here although RichTextRun takes it third, which lets callers leave it out; keep
// the two orders apart when adding a field.
RichTextRun Styled(std::string text, std::optional<Rgba> color = {}, bool bold = false, bool italic = false,
                   std::optional<float> size = {}) {
    return RichTextRun{std::move(text), color, size, bold, italic};
}

TEST(RichTextTest, StripRemovesKnownTagsOnly) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // An opening tag with a bad value stays as text, and so does its closing tag, since nothing
    // was opened. An opening tag without a close is still removed. In "<<b>x</b>>" the outer
    // brackets are plain text around a valid pair, leaving "<x>".
    const Case cases[] = {
        {"<color=red>マスターデータ取得失敗</color>：カード[", "マスターデータ取得失敗：カード["},
        {"<b><i>bold</i></b> and <size=30>big</size>", "bold and big"},
        {"<color=#FF000080>a</color><color=\"blue\">b</color>", "ab"},
        {"<u>x</u>", "<u>x</u>"},
        {"a < b > c", "a < b > c"},
        {"</b>x", "</b>x"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<size=big>x</size>", "<size=big>x</size>"},
        {"<B>x</B>", "<B>x</B>"},
        {"<b>unclosed", "unclosed"},
        {"<<b>x</b>>", "<x>"},
        {"x<", "x<"},
        {"<b", "<b"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Strip(c.text), c.expected) << c.text;
}

TEST(RichTextTest, ParseGivesStyledRuns) {
    // Styles add up while tags are nested: "c" is both bold and red. A new run starts where the
    // style changes.
    EXPECT_EQ(RichText::Parse("a<b>b<color=red>c</color></b><i>d</i>"),
              (std::vector<RichTextRun>{Styled("a"), Styled("b", {}, true), Styled("c", kRed, true),
                                        Styled("d", {}, false, true)}));
    // The inner colour replaces the outer one, and closing it brings red back, so colours behave
    // like a stack.
    EXPECT_EQ(RichText::Parse("<color=red>r<color=blue>b</color>r</color>"),
              (std::vector<RichTextRun>{Styled("r", kRed), Styled("b", kBlue), Styled("r", kRed)}));
    EXPECT_EQ(RichText::Parse("<size=12.5>s</size>"),
              (std::vector<RichTextRun>{Styled("s", {}, false, false, 12.5f)}));
    // A literal tag-like text does not break the run; empty tag pairs leave no runs.
    EXPECT_EQ(RichText::Parse("<b>x<u>y</b><i></i>"), (std::vector<RichTextRun>{Styled("x<u>y", {}, true)}));
    EXPECT_EQ(RichText::Parse(""), (std::vector<RichTextRun>{}));
}

TEST(RichTextTest, HtmlColorsParse) {
    struct Case {
        std::string text;
        bool ok;
        Rgba color;
    };
    const float half = 128.0f / 255.0f;
    // Short forms double each digit, so the alpha 8 in "#F008" means 0x88 = 136. Names match in
    // full and without regard to case: "Grey" is accepted and "reddish" is not.
    const Case cases[] = {
        {"#FF0000", true, kRed},
        {"#f00", true, kRed},
        {"#F008", true, {1.0f, 0.0f, 0.0f, 0x88 / 255.0f}},
        {"#00ff0080", true, {0.0f, 1.0f, 0.0f, half}},
        {"red", true, kRed},
        {"Grey", true, {half, half, half, 1.0f}},
        {"darkblue", true, {0.0f, 0.0f, 160.0f / 255.0f, 1.0f}},
        {"orange", true, {1.0f, 165.0f / 255.0f, 0.0f, 1.0f}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"FF0000", false, {}},
        {"#", false, {}},
        {"", false, {}},
        {"reddish", false, {}},
    };
    for (const Case& c : cases) {
        // The starting grey differs from the default Rgba that failing cases expect, so the parser
        // must reset the colour on failure.
        Rgba color{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(TryParseHtmlColor(c.text, color), c.ok) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
}

TEST(RichTextTest, ColorToHtmlRoundsEachChannel) {
    EXPECT_EQ(ColorToHtmlRGBA(1.0f, 0.0f, 0.0f, 1.0f), "FF0000FF");
    EXPECT_EQ(ColorToHtmlRGBA(0.5f, 0.25f, 0.0f, 1.0f), "804000FF");  // 127.5 -> 128, 63.75 -> 64
    // Channels are clamped before scaling: 2.0 gives FF, -1.0 gives 00, and NaN also gives 00.
    EXPECT_EQ(ColorToHtmlRGBA(2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f), "FF0000FF");
    Rgba parsed;
    ASSERT_TRUE(TryParseHtmlColor("#12ABEF7F", parsed));
    // Dividing by 255 and then rounding on the way back must return the original bytes, here also
    // for the uneven 7F.
    EXPECT_EQ(ColorToHtmlRGBA(parsed), "12ABEF7F");
}

}  // namespace
}  // namespace Zelt::Engine
