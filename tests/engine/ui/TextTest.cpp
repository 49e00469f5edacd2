#include "UiTestSupport.h"
#include "engine/runtime/Errors.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"

namespace Zelt::Engine::Test {
namespace {

using Ui::TextAnchor;
using Ui::TextOverflow;

struct LineExpect {
    int firstChar;
    int length;
    float width;
};

struct WrapCase {
    const char* text;
    float width;
    std::vector<LineExpect> lines;
};

// The fixed font: every glyph 1 wide, lines 1 high.
class TextTest : public UiTest {
protected:
    Ui::Text& MakeText(const std::string& text, Rect r) {
        SceneNode& node = Box("text", *canvas, r);
        auto& t = node.AddComponent<Ui::Text>();
        t.SetFont(Ui::FontAsset::FixedAdvance(1.0f));
        t.SetText(text);
        return t;
    }

    // Lays each case's text out in a box of its width and compares the lines (widths too when asked).
    void ExpectLines(const WrapCase& c, bool widths) {
        const auto& layout = MakeText(c.text, {0, 0, c.width, 100}).GetLayout();
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.text << " @" << c.width;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].firstChar, c.lines[i].firstChar) << c.text << " line " << i;
            EXPECT_EQ(layout.lines[i].length, c.lines[i].length) << c.text << " line " << i;
            if (widths) {
                EXPECT_FLOAT_EQ(layout.lines[i].width, c.lines[i].width) << c.text << " line " << i;
            }
        }
    }

    static std::vector<int> Indices(const Ui::TextLayoutResult& layout) {
        std::vector<int> out;
        for (const auto& c : layout.characters) out.push_back(c.index);
        return out;
    }
};

TEST_F(TextTest, WrapsAtSpacesAndBetweenIdeographs) {
    const WrapCase cases[] = {
        {"Hello world", 8, {{0, 6, 5}, {6, 5, 5}}},
        {"Hello world", 11, {{0, 11, 11}}},
        {"abcdefgh", 3, {{0, 3, 3}, {3, 3, 3}, {6, 2, 2}}},          // no space: broken by character
        {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a", 2,  // あいうえお
         {{0, 2, 2}, {2, 2, 2}, {4, 1, 1}}},
        {"ab\n\ncd", 10, {{0, 3, 2}, {3, 1, 0}, {4, 2, 2}}},         // the line feed ends its line
        {"ab cd ef", 5.5f, {{0, 6, 5}, {6, 2, 2}}},                  // the space hangs at the edge
        // A full stop never begins a line, an opening bracket never ends one: their neighbour moves along.
        {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x80\x82", 3, {{0, 2, 2}, {2, 2, 2}}},  // あいう。
        {"\xe3\x81\x82\xe3\x80\x8c\xe3\x81\x84\xe3\x81\x86\xe3\x80\x8d", 2,           // あ「いう」
         {{0, 1, 1}, {1, 2, 2}, {3, 2, 2}}},
        {"\xe3\x80\x82\xe3\x80\x82\xe3\x80\x82", 1, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}},    // 。。。 by character
    };
    for (const WrapCase& c : cases) {
        Ui::Text& text = MakeText(c.text, {0, 0, c.width, 100});
        const auto& layout = text.GetLayout();
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.text << " @" << c.width;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].firstChar, c.lines[i].firstChar) << c.text << " line " << i;
            EXPECT_EQ(layout.lines[i].length, c.lines[i].length) << c.text << " line " << i;
            EXPECT_FLOAT_EQ(layout.lines[i].width, c.lines[i].width) << c.text << " line " << i;
            EXPECT_FLOAT_EQ(layout.lines[i].top, 100.0f - static_cast<float>(i)) << c.text << " line " << i;
            EXPECT_FLOAT_EQ(layout.lines[i].baseline, 99.0f - static_cast<float>(i)) << c.text << " line " << i;
        }
    }
}

TEST_F(TextTest, JapaneseMarksKeepToTheirNeighbourAtABreak) {
    // "あい" and a mark that may not begin a line, two wide: the mark goes down with い, so no line
    // starts with it. A mark that may not end a line, after あ: it goes down with the い after it.
    const char* noStart[] = {"\u3063", "\u30c3", "\u3083", "\u30e7", "\u308e", "\u30ee", "\u30f5", "\u30f6", "\u3095",
                             "\u31f0", "\u30fc", "\u3005", "\u309d", "\u30fe", "\u301c", "\uff5e", "\u2015", "\u2010",
                             "\u2019", "\u201d", "\u301f", "\u3001", "\u3002", "\uff01", "\u300d", "\u2026"};
    for (const char* mark : noStart) {
        const std::string source = std::string("\u3042\u3044") + mark;
        const auto& layout = MakeText(source, {0, 0, 2, 100}).GetLayout();
        ASSERT_EQ(layout.lines.size(), 2u) << source;
        EXPECT_EQ(layout.lines[1].firstChar, 1) << source;
        EXPECT_EQ(layout.lines[1].length, 2) << source;
    }
    const char* noEnd[] = {"\u300c", "\uff08", "\u301d", "\u2018", "\u201c", "\u226a"};
    for (const char* mark : noEnd) {
        const std::string source = std::string("\u3042") + mark + "\u3044";
        const auto& layout = MakeText(source, {0, 0, 2, 100}).GetLayout();
        ASSERT_EQ(layout.lines.size(), 2u) << source;
        EXPECT_EQ(layout.lines[0].length, 1) << source;
        EXPECT_EQ(layout.lines[1].firstChar, 1) << source;
    }
    // Ordinary kana and kanji still break between any two.
    const auto& plain = MakeText("\u3042\u3044\u3093", {0, 0, 2, 100}).GetLayout();  // あいん
    ASSERT_EQ(plain.lines.size(), 2u);
    EXPECT_EQ(plain.lines[1].firstChar, 2);
}

// A paragraph broken between ideographs does not end on a line of one or two characters: the line
// takes the text after the line before's last break point along, or after a comma a few characters
// back, when it fits and leaves that line more than two. Breaks at spaces, by character and at line
// feeds stay where they fall.
TEST_F(TextTest, AShortLastLineTakesTheCharacterBeforeIt) {
    const WrapCase cases[] = {
        {"このターン", 4, {{0, 2, 2}, {2, 3, 3}}},  // この / ターン
        {"使用此卡牌抽1張。", 7, {{0, 6, 6}, {6, 3, 3}}},  // 使用此卡牌抽 / 1張。
        {"無法使用。佔據1格手牌。", 10, {{0, 5, 5}, {5, 7, 7}}},  // 無法使用。 / 佔據1格手牌。
        {"あいうえおか「き」", 6, {{0, 5, 5}, {5, 4, 4}}},  // あいうえお / か「き」
        {"このターン、攻撃力+3。", 9, {{0, 6, 6}, {6, 6, 6}}},  // このターン、 / 攻撃力+3。
        // Each paragraph of a text with line feeds ends on its own.
        {"あいう\nえおかきく", 4, {{0, 4, 3}, {4, 3, 3}, {7, 2, 2}}},
        // Kept: what it would take does not fit, the line before would keep two or fewer, or a space,
        // a word broken by character or a line feed made the break.
        {"あいうえ。。", 3, {{0, 3, 3}, {3, 3, 3}}},  // あいう / え。。
        {"あいうえお", 2, {{0, 2, 2}, {2, 2, 2}, {4, 1, 1}}},
        {"あいうえ", 3, {{0, 3, 3}, {3, 1, 1}}},
        {"Draw a card.", 10, {{0, 7, 6}, {7, 5, 5}}},
        {"あいうえ お", 5, {{0, 5, 4}, {5, 1, 1}}},
        {"abcdefg", 3, {{0, 3, 3}, {3, 3, 3}, {6, 1, 1}}},
        {"あいうえ\nお", 4, {{0, 5, 4}, {5, 1, 1}}},
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
}

// Japanese has no spaces: a kanji stem with its hiragana, a short compound, a number with its counter
// and a short run of hiragana go to the next line whole while a break before them will do; a word
// wider than the line and a long kana run break as before.
TEST_F(TextTest, JapaneseWordsKeepTogether) {
    const WrapCase cases[] = {
        // 最初の手札に必ず / 来る。カードを / 1枚引く。 (not 必ず来 / る。 nor カードを1 / 枚)
        {"最初の手札に必ず来る。カードを1枚引く。", 9, {{0, 8, 8}, {8, 7, 7}, {15, 5, 5}}},
        {"ボタンで決定します。", 7, {{0, 4, 4}, {4, 6, 6}}},  // ボタンで / 決定します。
        {"カードを１枚引く。", 7, {{0, 4, 4}, {4, 5, 5}}},      // カードを / １枚引く。
        {"ダメージ、すべての敵", 7, {{0, 5, 5}, {5, 5, 5}}},   // ダメージ、 / すべての敵
        {"ダメージと攻撃力ダウン", 6, {{0, 5, 5}, {5, 6, 6}}},  // ダメージと / 攻撃力ダウン
        {"敵に14ダメージ。除外。", 10, {{0, 9, 9}, {9, 3, 3}}},  // a short last clause stays on its own
        {"守りと効果防御1", 7, {{0, 3, 3}, {3, 5, 5}}},         // 守りと / 効果防御1 (not 効果防 / 御1)
        {"この戦闘開始時には", 7, {{0, 3, 3}, {3, 6, 6}}},      // only the last four kanji go along
        {"決定します", 3, {{0, 3, 3}, {3, 2, 2}}},              // wider than the line: by character
        {"あいうえおかき", 4, {{0, 4, 4}, {4, 3, 3}}},          // a long kana run
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
}

// Chinese breaks between any two ideographs, except between a number and the measure word after it
// ("获得1" / "点抗体" read as a stray number): the number goes down with it while a break before will do.
TEST_F(TextTest, ChineseKeepsANumberWithItsMeasureWord) {
    const WrapCase cases[] = {
        {"清除自身减益并获得1点抗体。", 10, {{0, 9, 9}, {9, 5, 5}}},  // 清除自身减益并获得 / 1点抗体。
        {"造成8点伤害", 3, {{0, 2, 2}, {2, 2, 2}, {4, 2, 2}}},       // 造成 / 8点 / 伤害, not 造成8 / 点伤害
        {"造成3點傷害並施加12層毒。", 11, {{0, 9, 9}, {9, 5, 5}}},   // …並施加 / 12層毒。
        {"对敌人造成14点伤害。", 7, {{0, 5, 5}, {5, 6, 6}}},           // 对敌人造成 / 14点伤害。
        {"12点", 2, {{0, 2, 2}, {2, 1, 1}}},  // no other break: the measure word goes down alone after all
        {"抽卡3张", 3, {{0, 2, 2}, {2, 2, 2}}},  // 抽卡 / 3张
        {"费用-1。抽1张卡。", 8, {{0, 5, 5}, {5, 5, 5}}},  // 费用-1。 / 抽1张卡。, not …。抽 / 1张卡。
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
}

// Without word data, a Chinese line never begins with one ideograph that ends its run before a mark, a
// sign, a Latin word, a function word or the end ("造成14点伤" / "害。"): it is most likely the tail of a
// two-ideograph word, so the break goes one ideograph back, while the line above keeps two. Nor does it
// begin with a word that closes the one before it (的, 中, 吗). Japanese keeps its own word rules.
TEST_F(TextTest, ChineseDoesNotLeaveAWordsLastIdeographAlone) {
    const WrapCase cases[] = {
        {"对1名敌人造成14点伤害。除外。", 10, {{0, 10, 10}, {10, 6, 6}}},  // …造成14点 / 伤害。除外。
        {"每使用1张卡获得2点守护。获得1点敏捷。", 11, {{0, 10, 10}, {10, 10, 10}}},  // …获得2点 / 守护。获得…
        {"使敌人获得2点攻击力下降与2点脆弱。", 11, {{0, 10, 10}, {10, 8, 8}}},  // …攻击力 / 下降与2点脆弱。
        {"手牌中随机1张卡费用-1。", 9, {{0, 8, 8}, {8, 5, 5}}},  // …1张卡 / 费用-1。
        {"造成10点伤害。击倒时最大HP+2。", 12, {{0, 11, 11}, {11, 7, 7}}},  // …击倒时 / 最大HP+2。
        {"攻击力下降", 4, {{0, 3, 3}, {3, 2, 2}}},  // the end of the text ends the word too
        {"下次冒险的第一场战斗中，敌人", 11, {{0, 8, 8}, {8, 6, 6}}},  // …第一场 / 战斗中，敌人
        {"造成伤害的攻击", 5, {{0, 5, 5}, {5, 2, 2}}},  // 造成伤害的 / 攻击, not 造成伤害 / 的攻击
        // One ideograph after a function word is a word of its own, and so is a function word before a
        // figure: those begin a line.
        {"此卡的毒+1。", 4, {{0, 3, 3}, {3, 4, 4}}},  // 此卡的 / 毒+1。
        {"获得力量，每次使用再+1。", 9, {{0, 9, 9}, {9, 4, 4}}},  // …每次使用 / 再+1。
        // The line above would keep one ideograph: the lone one begins the line after all.
        {"攻伤害。", 2, {{0, 2, 2}, {2, 2, 2}}},  // 攻伤 / 害。
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
    // Japanese words follow their own rules, and English is never broken between letters.
    const WrapCase kept[] = {
        {"敵1体に14ダメージ。除外。", 10, {{0, 6, 6}, {6, 8, 8}}},  // 敵1体に14 / ダメージ。除外。
        {"Deal 14 damage. Exhaust.", 16, {{0, 16, 15}, {16, 8, 8}}},
    };
    for (const WrapCase& c : kept) ExpectLines(c, true);
}

// A two-ideograph last line in Chinese is most likely a word: it stays, and takes along only a clause
// after a comma or full stop near it, which splits no word ("将无法" / "返回。" becomes a line of its
// own); a particle rides with its word there as a mark does.
TEST_F(TextTest, AChineseLastLineOfOneWordStays) {
    const WrapCase cases[] = {
        {"发动造成3点伤害的攻击。", 9, {{0, 9, 9}, {9, 3, 3}}},     // …伤害的 / 攻击。, not …伤害 / 的攻击。
        {"将1张余火微粒加入手牌。", 10, {{0, 9, 9}, {9, 3, 3}}},    // …加入 / 手牌。, not …加 / 入手牌。
        {"要离开商店吗？将无法返回。", 10, {{0, 7, 7}, {7, 6, 6}}},  // 要离开商店吗？ / 将无法返回。
        {"有中断的冒险。要继续吗？", 8, {{0, 7, 7}, {7, 5, 5}}},     // 有中断的冒险。 / 要继续吗？
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
}

// A katakana word and a short quotation (a name in brackets) are not broken while a break before
// them will do, as a word of Latin letters; a longer one breaks as other text.
TEST_F(TextTest, KatakanaWordsAndShortQuotationsKeepTogether) {
    const WrapCase cases[] = {
        {"守り8を得る。このターンはもう引けない。", 11, {{0, 9, 9}, {9, 11, 11}}},
        {"カードデッキ", 4, {{0, 4, 4}, {4, 2, 2}}},
        {"「朝の光」と「熾火の石」を持つ。", 11, {{0, 6, 6}, {6, 10, 10}}},
        {"獲得“燈火之石”。", 7, {{0, 2, 2}, {2, 7, 7}}},
        {"「あいうえおか」", 4, {{0, 4, 4}, {4, 4, 4}}},  // wider than the line: broken inside after all
        {"「あいうえおかきくけこ」", 6, {{0, 6, 6}, {6, 6, 6}}},
    };
    for (const WrapCase& c : cases) ExpectLines(c, false);
}

// A particle right after a word of kanji, katakana, digits or Latin letters, or after a closing bracket,
// never begins a line while the line above keeps two: it goes down with the character before it. After
// hiragana it is part of a kana run and breaks as before. A number in full-width digits is never broken.
TEST_F(TextTest, JapaneseParticlesGoDownWithTheWordBeforeThem) {
    const WrapCase cases[] = {
        {"守り2を得る。", 3, {{0, 2, 2}, {2, 2, 2}, {4, 3, 3}}},  // 守り / 2を / 得る。, not 守り2 / を得る。
        {"敵にダメージを与える", 6, {{0, 2, 2}, {2, 5, 5}, {7, 3, 3}}},  // 敵に / ダメージを / 与える
        {"敵のHPを", 4, {{0, 2, 2}, {2, 3, 3}}},                         // 敵の / HPを
        {"光と「灯」を", 5, {{0, 2, 2}, {2, 4, 4}}},                     // 光と / 「灯」を
        {"5以下のダメージを1にする。", 10, {{0, 9, 9}, {9, 5, 5}}},      // …ダメージを / 1にする。
        // Nothing before it would keep two: the particle begins the line after all.
        {"ダメージを与える", 4, {{0, 4, 4}, {4, 4, 4}}},  // ダメージ / を与える
        {"あいう１２３", 4, {{0, 3, 3}, {3, 3, 3}}},      // あいう / １２３, not あいう１ / ２３
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
}

// The words a game lists (its names) keep to one line while a break before them keeps two characters
// on the line above and the next line holds them; otherwise they break inside where the script's rules
// allow, not before their last character. English, which only breaks at spaces, lays out as before.
TEST_F(TextTest, ListedWordsKeepToOneLine) {
    const auto words = std::make_shared<const Ui::UnbrokenWords>(
        std::vector<std::string>{"反击架势", "挑衅者", "余烬石", "灯芯戒指", "攻击力提升", "攻击力下降无效",
                                 "攻撃力ダウン", "うつろの王", "Lantern Strike"});
    Ui::SetUnbrokenWordsSource([words] { return words; });
    const WrapCase cases[] = {
        {"获得3点反射与4点反击架势。", 10, {{0, 9, 9}, {9, 5, 5}}},  // …4点 / 反击架势。
        {"只能攻击挑衅者。", 7, {{0, 4, 4}, {4, 4, 4}}},  // 只能攻击 / 挑衅者。, not …挑 / 衅者。
        {"获得余烬石。", 4, {{0, 2, 2}, {2, 4, 4}}},      // 获得 / 余烬石。, not 获得余 / 烬石。
        {"敵に攻撃力ダウン。", 8, {{0, 2, 2}, {2, 7, 7}}},                   // 敵に / 攻撃力ダウン。
        {"获得攻击力提升，敌方全体", 6, {{0, 2, 2}, {2, 6, 6}, {8, 4, 4}}},  // 获得 / 攻击力提升， / 敌方全体
        // One character would stay above: the word breaks inside, not before its last character.
        {"抽灯芯戒指获得", 4, {{0, 3, 3}, {3, 4, 4}}},  // 抽灯芯 / 戒指获得
        // Wider than the next line with its full stop: it breaks where it stands.
        {"获得1点攻击力下降无效。", 7, {{0, 7, 7}, {7, 5, 5}}},  // 获得1点攻击力 / 下降无效。
        {"Use Lantern Strike now.", 14, {{0, 12, 11}, {12, 11, 11}}},  // a space still breaks it
        // A short last line behind a listed word takes the text back to the space before it, not past
        // it into the area name the space sets apart (第1章 霧の / 窪地 6歩目で…).
        {"第1章 霧の窪地 6歩目でうつろの王に敗北", 20, {{0, 9, 8}, {9, 12, 12}}},
    };
    for (const WrapCase& c : cases) ExpectLines(c, true);
    Ui::SetUnbrokenWordsSource(nullptr);
    // Without the list, the same texts break inside the words.
    ExpectLines({"获得3点反射与4点反击架势。", 10, {{0, 10, 10}, {10, 4, 4}}}, false);
    ExpectLines({"只能攻击挑衅者。", 7, {{0, 5, 5}, {5, 3, 3}}}, false);
}

TEST_F(TextTest, TagsMeasureNothingAndIndicesCountUtf16Units) {
    // "<b>a</b>😀<color=red>b</color><x>": the emoji is a surrogate pair, <x> is no tag.
    Ui::Text& text = MakeText("<b>a</b>\xf0\x9f\x98\x80<color=red>b</color><x>", {0, 0, 100, 10});
    const auto& layout = text.GetLayout();
    EXPECT_EQ(Indices(layout), (std::vector<int>{3, 8, 21, 30, 31, 32}));
    ASSERT_EQ(layout.characters.size(), 6u);
    for (std::size_t i = 0; i < layout.characters.size(); ++i) {
        EXPECT_FLOAT_EQ(layout.characters[i].origin.x, static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(layout.characters[i].advance, 1.0f) << i;
        EXPECT_EQ(layout.characters[i].line, 0);
    }
    EXPECT_TRUE(layout.characters[0].bold);
    EXPECT_FALSE(layout.characters[1].bold);
    EXPECT_EQ(layout.characters[2].color, Color::Red());
    EXPECT_EQ(layout.lines[0].length, 33);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 6.0f);

    text.SetRichText(false);
    EXPECT_EQ(text.GetLayout().characters.size(), 32u);  // every code point, tags too
}

TEST_F(TextTest, AColourChangeReachesTheLaidOutCharacters) {
    Ui::Text& text = MakeText("80", {0, 0, 100, 10});
    EXPECT_EQ(text.GetLayout().characters[0].color, Color::White());
    text.SetColor(Color::Red());
    EXPECT_EQ(text.GetLayout().characters[0].color, Color::Red());
    text.SetColor(Color::White());
    EXPECT_EQ(text.GetLayout().characters[1].color, Color::White());
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float firstX;
        float firstTop;
    };
    // Two lines "abc" and "d" in a 10 x 6 rectangle at (0, 0).
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 6},
        {TextAnchor::MiddleCenter, 3.5f, 4},
        {TextAnchor::LowerRight, 7, 2},
    };
    for (const Case& c : cases) {
        Ui::Text& text = MakeText("abc\nd", {0, 0, 10, 6});
        text.SetAlignment(c.anchor);
        const auto& layout = text.GetLayout();
        ASSERT_EQ(layout.lines.size(), 2u);
        // Local space: the pivot is the bottom-left corner.
        EXPECT_FLOAT_EQ(layout.characters[0].origin.x, c.firstX) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.lines[0].top, c.firstTop) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.characters[4].origin.x, c.firstX + (c.firstX == 0 ? 0 : c.firstX == 7 ? 2 : 1));
    }
}

TEST_F(TextTest, OverflowModesDecideWhatHappensBelowTheRectangle) {
    Ui::Text& text = MakeText("aaa bbb ccc", {0, 0, 3, 2.5f});
    EXPECT_EQ(text.GetLayout().lines.size(), 3u);  // Overflow keeps everything

    text.SetOverflow(TextOverflow::Truncate);
    EXPECT_EQ(text.GetLayout().lines.size(), 2u);
    EXPECT_TRUE(text.GetLayout().truncated);
    EXPECT_EQ(Indices(text.GetLayout()).back(), 7);  // the space after "bbb"

    text.SetOverflow(TextOverflow::Ellipsis);
    const auto& layout = text.GetLayout();
    ASSERT_EQ(layout.lines.size(), 2u);
    // "bb…" fits in 3: the last visible characters make room for the ellipsis.
    const auto& last = layout.characters.back();
    EXPECT_EQ(last.codePoint, U'\u2026');
    EXPECT_EQ(last.index, 6);
    EXPECT_FLOAT_EQ(layout.lines[1].width, 3.0f);

    // The whole text is still what it would need.
    EXPECT_EQ(layout.preferredSize, Vector2(3, 3));
}

TEST_F(TextTest, MeasurePreferredWrapsAtTheGivenWidth) {
    Ui::Text& text = MakeText("", {0, 0, 50, 50});
    EXPECT_EQ(text.MeasurePreferred("Hello world", 0, 0), Vector2(11, 1));
    EXPECT_EQ(text.MeasurePreferred("Hello world", 8, 0), Vector2(5, 2));
    EXPECT_EQ(text.MeasurePreferred("<size=40>ab</size>\ncd", 0, 0), Vector2(2, 2));
    text.SetOverflow(TextOverflow::Truncate);
    EXPECT_EQ(text.MeasurePreferred("a b c", 1, 2), Vector2(1, 2));
    text.SetWrapping(false);
    EXPECT_EQ(text.MeasurePreferred("Hello world", 8, 0), Vector2(11, 1));
}

TEST_F(TextTest, LayoutFollowsTheRectangle) {
    Ui::Text& text = MakeText("aa bb", {0, 0, 10, 10});
    EXPECT_EQ(text.GetLayout().lines.size(), 1u);
    text.GetRectTransform().SetSizeDelta({3, 10});
    EXPECT_EQ(text.GetLayout().lines.size(), 2u);
}

class Lift : public Component, public Ui::IGlyphModifier {
public:
    void ModifyGlyphs(const Ui::Text&, std::vector<Ui::GlyphQuad>& quads) override {
        for (auto& q : quads) {
            for (auto& corner : q.corners) corner.y += static_cast<float>(q.charIndex);
        }
    }
};

TEST_F(TextTest, GlyphModifiersReshapeOneQuadPerGlyph) {
    Ui::Text& text = MakeText("ab\nc", {0, 0, 10, 2});
    auto& lift = text.GetNode().AddComponent<Lift>();
    auto quads = text.BuildGlyphs();
    ASSERT_EQ(quads.size(), 3u);  // the line feed draws nothing
    EXPECT_EQ(quads[2].charIndex, 3);
    EXPECT_EQ(quads[1].corners[0], Vector2(1, 1 + 1));
    EXPECT_EQ(quads[2].corners[2], Vector2(1, 1 + 3));
    lift.SetEnabled(false);
    quads = text.BuildGlyphs();
    EXPECT_EQ(quads[2].corners[2], Vector2(1, 1));
}

TEST(FontAssetTest, TrueTypeMetricsScaleWithTheSize) {
    auto font = Ui::FontAsset::FromFile(Ui::FontAsset::kDefaultFontPath);
    // The fallback font's space is narrower than its ideographs.
    EXPECT_LT(font->Advance(U' ', 20), font->Advance(U'\u6F22', 20));
    EXPECT_FLOAT_EQ(font->Advance(U'\u6F22', 40), 2 * font->Advance(U'\u6F22', 20));
    EXPECT_GT(font->LineHeight(20), font->Ascent(20));
    EXPECT_THROW(Ui::FontAsset::FromFile("/nonexistent/font.ttf"), AssetLoadError);
    EXPECT_THROW(Ui::FontAsset::FixedAdvance(0), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
