#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Errors.h"
#include "engine/text/HtmlColor.h"
#include "engine/text/NumberParse.h"
#include "engine/text/Unicode.h"
#include "engine/ui/FontAsset.h"

namespace Zelt::Engine::Ui {

namespace {

constexpr float kFitSlack = 1e-4f;
constexpr char32_t kEllipsis = U'\u2026';

struct Glyph {
    char32_t cp = 0;
    int index = 0;
    int units = 1;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
    Color color;
    float advance = 0.0f;
    bool held = false;  // inside a short quotation or a Japanese word: no line begins here while another break will do
    bool lone = false;  // a Chinese word's last ideograph or a Japanese particle: no line begins here while a
                        // break before keeps two on the line
    bool listed = false;  // inside a word the game listed: no line begins here while a break before keeps two
};

// The tags RichText knows, with the same rules: a closing tag with nothing open, an unknown name or a
// bad value is literal text.
struct TagState {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

bool ApplyTag(std::string_view tag, TagState& s) {
    const auto pop = [](auto& stack) {
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    };
    if (tag == "b") return ++s.bold, true;
    if (tag == "i") return ++s.italic, true;
    if (tag == "/b") return s.bold > 0 ? (--s.bold, true) : false;
    if (tag == "/i") return s.italic > 0 ? (--s.italic, true) : false;
    if (tag == "/color") return pop(s.colors);
    if (tag == "/size") return pop(s.sizes);
    if (tag.starts_with("color=")) {
        Rgba c;
        if (!TryParseHtmlColor(Unquote(tag.substr(6)), c)) return false;
        s.colors.push_back({c.r, c.g, c.b, c.a});
        return true;
    }
    if (tag.starts_with("size=")) {
        float size = 0.0f;
        if (!TryParseFloat(Unquote(tag.substr(5)), size, NumberStyles::AllowDecimalPoint)) return false;
        s.sizes.push_back(size);
        return true;
    }
    return false;
}

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\u3000'; }

// Scripts written without spaces may break between any two characters.
bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Japanese and Chinese line rules: closing marks and quotes, small kana, iteration and prolonged sound
// marks, dashes and the wave dash never begin a line, opening brackets and quotes never end one; a break
// there moves the neighbour along.
bool NoLineStart(char32_t cp) {
    if (cp >= 0x31F0 && cp <= 0x31FF) return true;  // small katakana for Ainu
    switch (cp) {
        // closing marks and punctuation
        case U'\u3001': case U'\u3002': case U'\uFF0C': case U'\uFF0E': case U'\u30FB': case U'\uFF1A':
        case U'\uFF1B': case U'\uFF1F': case U'\uFF01': case U'\u2026': case U'\u2025': case U'\u2019':
        case U'\u201D': case U'\u301F': case U'\u226B': case U'\uFF09': case U'\u300D': case U'\u300F':
        case U'\u3011': case U'\u3015': case U'\u3009': case U'\u300B': case U'\uFF5D': case U'\uFF3D':
        case U'!': case U'?': case U')': case U']': case U'}': case U'.': case U',': case U':': case U';':
        // small kana
        case U'\u3041': case U'\u3043': case U'\u3045': case U'\u3047': case U'\u3049': case U'\u3063':
        case U'\u3083': case U'\u3085': case U'\u3087': case U'\u308E': case U'\u3095': case U'\u3096':
        case U'\u30A1': case U'\u30A3': case U'\u30A5': case U'\u30A7': case U'\u30A9': case U'\u30C3':
        case U'\u30E3': case U'\u30E5': case U'\u30E7': case U'\u30EE': case U'\u30F5': case U'\u30F6':
        // prolonged sound, iteration and sound marks, dashes, the wave dash
        case U'\u30FC': case U'\u3005': case U'\u3003': case U'\u309D': case U'\u309E': case U'\u30FD':
        case U'\u30FE': case U'\u309B': case U'\u309C': case U'\u2010': case U'\u2015': case U'\u301C':
        case U'\uFF5E':
            return true;
        default:
            return false;
    }
}

// Katakana words (loanwords, names) keep together like words of Latin letters.
bool IsKatakana(char32_t cp) { return (cp >= 0x30A1 && cp <= 0x30FA) || cp == U'\u30FC' || (cp >= 0xFF66 && cp <= 0xFF9F); }

bool NoLineEnd(char32_t cp) {
    switch (cp) {
        case U'\uFF08': case U'\u300C': case U'\u300E': case U'\u3010': case U'\u3014': case U'\u3008':
        case U'\u300A': case U'\uFF5B': case U'\uFF3B': case U'\u301D': case U'\u2018': case U'\u201C':
        case U'\u226A': case U'(': case U'[': case U'{':
            return true;
        default:
            return false;
    }
}

struct Scanned {
    std::vector<Glyph> glyphs;
    int totalUnits = 0;
};

Scanned Scan(std::string_view text, const TextSettings& settings, const FontAsset& font) {
    Scanned out;
    TagState tags;
    std::size_t pos = 0;
    int index = 0;
    while (pos < text.size()) {
        if (settings.richText && text[pos] == '<') {
            const std::size_t close = text.find('>', pos + 1);
            if (close != std::string_view::npos) {
                const std::string_view body = text.substr(pos + 1, close - pos - 1);
                if (body.find('<') == std::string_view::npos && ApplyTag(body, tags)) {
                    index += static_cast<int>(Utf16Length(text.substr(pos, close - pos + 1)));
                    pos = close + 1;
                    continue;
                }
            }
        }
        Glyph g;
        g.cp = DecodeUtf8(text, pos);
        g.index = index;
        g.units = g.cp > 0xFFFF ? 2 : 1;
        g.size = tags.sizes.empty() ? settings.fontSize : tags.sizes.back();
        g.bold = tags.bold > 0;
        g.italic = tags.italic > 0;
        g.color = tags.colors.empty() ? settings.color : tags.colors.back();
        g.advance = g.cp == U'\n' ? 0.0f : font.Advance(g.cp, g.size, g.bold, g.italic);
        index += g.units;
        out.glyphs.push_back(g);
    }
    out.totalUnits = index;
    return out;
}

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;  // exclusive
};

bool IsFullWidthDigit(char32_t cp) { return cp >= 0xFF10 && cp <= 0xFF19; }

// A line may begin at `i`, between two characters of which one is written without spaces. A number is
// never broken, in full-width digits either.
bool BreaksBetween(char32_t before, char32_t cp) {
    return (IsCjk(cp) || IsCjk(before)) && !NoLineStart(cp) && !NoLineEnd(before) &&
           !(IsKatakana(before) && IsKatakana(cp)) && !(IsFullWidthDigit(before) && IsFullWidthDigit(cp));
}

bool IsCjkBreak(const std::vector<Glyph>& glyphs, std::size_t i) {
    const char32_t before = glyphs[i - 1].cp, cp = glyphs[i].cp;
    return BreaksBetween(before, cp) && !glyphs[i].held && !glyphs[i].listed && !IsSpace(cp) &&
           !IsSpace(before) && before != U'\n';
}

char32_t ClosingMarkOf(char32_t open) {
    switch (open) {
        case U'\u300C': return U'\u300D';  // 「」
        case U'\u300E': return U'\u300F';  // 『』
        case U'\u3010': return U'\u3011';  // 【】
        case U'\uFF08': return U'\uFF09';  // （）
        case U'\u3008': return U'\u3009';  // 〈〉
        case U'\u300A': return U'\u300B';  // 《》
        case U'\u201C': return U'\u201D';  // “”
        default: return 0;
    }
}

// A short quotation (a card's or a charm's name) keeps to one line: the break goes before its
// opening mark instead; a longer one breaks as any text.
void HoldShortQuotations(std::vector<Glyph>& glyphs) {
    constexpr std::size_t kQuoteReach = 8;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t close = ClosingMarkOf(glyphs[i].cp);
        if (close == 0) continue;
        for (std::size_t j = i + 1; j < glyphs.size() && j <= i + kQuoteReach + 1 && glyphs[j].cp != U'\n'; ++j) {
            if (glyphs[j].cp != close) continue;
            for (std::size_t k = i + 1; k <= j; ++k) glyphs[k].held = true;
            i = j;
            break;
        }
    }
}

bool IsKanji(char32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF) || cp == U'\u3005' || cp == U'\u3006';  // with 々 and 〆
}

bool IsHiragana(char32_t cp) { return cp >= 0x3041 && cp <= 0x309F; }

bool IsDigit(char32_t cp) { return (cp >= U'0' && cp <= U'9') || (cp >= 0xFF10 && cp <= 0xFF19); }

// Chinese is written without kana, so kana tell a Japanese text.
bool HasKana(const std::vector<Glyph>& glyphs) {
    return std::any_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return IsHiragana(g.cp) || IsKatakana(g.cp); });
}

// Japanese has no spaces between words, so a kanji stem and the hiragana after it (来る, 決定します), a
// short compound (除外) with the number after it, a number and its counter (1枚) and a short run of
// hiragana alone (すべての) keep together: the break goes before them instead. Only a few digits, the last few kanji of a long run and
// the first few hiragana are held, so a long compound or a long kana run still breaks inside.
void HoldJapaneseWords(std::vector<Glyph>& glyphs) {
    constexpr std::size_t kDigitReach = 3;
    constexpr std::size_t kKanjiReach = 4;
    constexpr std::size_t kKanaReach = 4;
    const std::size_t n = glyphs.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t digitEnd = i;
        while (digitEnd < n && IsDigit(glyphs[digitEnd].cp)) ++digitEnd;
        std::size_t kanjiEnd = digitEnd;
        while (kanjiEnd < n && IsKanji(glyphs[kanjiEnd].cp)) ++kanjiEnd;
        std::size_t kanaEnd = kanjiEnd;
        while (kanaEnd < n && IsHiragana(glyphs[kanaEnd].cp)) ++kanaEnd;
        if (kanaEnd == i) {
            ++i;
            continue;
        }
        const std::size_t kanji = kanjiEnd - digitEnd;
        const bool counted = digitEnd > i && kanji > 0 && kanji <= kKanjiReach && digitEnd - i <= kDigitReach;
        const bool inflected = kanji > 0 && kanaEnd > kanjiEnd;
        std::size_t first = i, last = i;  // the held word is [first, last)
        if (counted || inflected || (kanji > 0 && kanji <= kKanjiReach)) {
            first = counted ? i : kanjiEnd - std::min(kanji, kKanjiReach);
            last = inflected ? std::min(kanaEnd, kanjiEnd + kKanaReach) : kanjiEnd;
            // A status's amount stays with its name (効果防御1).
            std::size_t amountEnd = last;
            while (!inflected && amountEnd < n && IsDigit(glyphs[amountEnd].cp)) ++amountEnd;
            if (amountEnd - last <= kDigitReach) last = amountEnd;
        } else if (kanjiEnd == i && kanaEnd - i <= kKanaReach) {
            last = kanaEnd;  // hiragana alone
        }
        for (std::size_t k = first + 1; k < last; ++k) glyphs[k].held = true;
        i = kanaEnd;
    }
}

// Particles, and the first kana of the longer ones (まで, より, ずつ, ごと, だけ) and of a counter (つ):
// they belong to the word before them.
bool IsParticle(char32_t cp) {
    switch (cp) {
        case U'\u3092': case U'\u304C': case U'\u306F': case U'\u306B': case U'\u3078': case U'\u3067':  // をがはにへで
        case U'\u3068': case U'\u306E': case U'\u3082': case U'\u3084': case U'\u304B': case U'\u306A':  // とのもやかな
        case U'\u3088': case U'\u307E': case U'\u305A': case U'\u3054': case U'\u3060': case U'\u3064':  // よまずごだつ
            return true;
        default:
            return false;
    }
}

bool IsLatinLetter(char32_t cp) {
    return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z') || (cp >= 0xFF21 && cp <= 0xFF3A) ||
           (cp >= 0xFF41 && cp <= 0xFF5A);
}

bool IsClosingBracket(char32_t cp) {
    switch (cp) {
        case U'\u300D': case U'\u300F': case U'\u3011': case U'\uFF09': case U'\u3009': case U'\u300B':
        case U'\u3015': case U'\uFF5D': case U'\uFF3D': case U'\u201D': case U'\u2019': case U'\u301F':
        case U')': case U']': case U'}':
            return true;
        default:
            return false;
    }
}

// A particle right after a word of kanji, katakana, digits or Latin letters, or after a closing bracket
// ("守り2" / "を得る。", "ダメージ" / "を与える"), goes down with the word's last character while the line
// above keeps two, as a mark that may not begin a line does.
void MarkJapaneseParticles(std::vector<Glyph>& glyphs) {
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
        const char32_t before = glyphs[i - 1].cp;
        if (!IsParticle(glyphs[i].cp)) continue;
        glyphs[i].lone = IsKanji(before) || IsKatakana(before) || IsDigit(before) || IsLatinLetter(before) ||
                         IsClosingBracket(before) || before == U'%' || before == U'\uFF05';
    }
}

// Chinese breaks between any two ideographs, but a number keeps its measure word (1點, 3层): the break
// goes before the number while another break will do.
void HoldChineseCounts(std::vector<Glyph>& glyphs) {
    for (std::size_t i = 1; i < glyphs.size(); ++i)
        if (IsDigit(glyphs[i - 1].cp) && IsKanji(glyphs[i].cp)) glyphs[i].held = true;
}

// Chinese words that close the word before them: the possessive, postpositions and particles.
bool ClosesChineseWord(char32_t cp) {
    switch (cp) {
        case U'\u7684': case U'\u4E2D': case U'\u65F6': case U'\u6642': case U'\u4E86': case U'\u5417':  // 的中时時了吗
        case U'\u55CE': case U'\u5462': case U'\u5427': case U'\u7740': case U'\u8457':  // 嗎呢吧着著
            return true;
        default:
            return false;
    }
}

// One-character function words of Chinese: joining words, an adverb before a figure (再+1) and the closing
// words. The ideograph before one ends a word, and one after one begins a word.
bool IsChineseFunctionWord(char32_t cp) {
    switch (cp) {
        case U'\u4E0E': case U'\u8207': case U'\u5E76': case U'\u4E26': case U'\u548C': case U'\u53CA':  // 与與并並和及
        case U'\u6216': case U'\u4E4B': case U'\u518D':  // 或之再
            return true;
        default:
            return ClosesChineseWord(cp);
    }
}

bool IsChineseWordChar(char32_t cp) { return IsKanji(cp) && !IsChineseFunctionWord(cp); }

// Most Chinese words are two ideographs, so one that a break would leave alone at the start of a line,
// before punctuation, a sign, a Latin word, a particle or the end of the text, is the tail of a word
// begun on the line before ("造成14点伤" / "害。", "攻击力下" / "降与"): the break goes one ideograph back.
// A digit after it starts a count, and a function word before it ends the word before, so those stay.
// A word that closes the word before it (伤害的, 战斗中) goes along with it the same way.
void MarkLoneChineseTails(std::vector<Glyph>& glyphs) {
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
        if (IsKanji(glyphs[i - 1].cp) && ClosesChineseWord(glyphs[i].cp)) {
            glyphs[i].lone = true;
            continue;
        }
        if (!IsChineseWordChar(glyphs[i - 1].cp) || !IsChineseWordChar(glyphs[i].cp)) continue;
        const char32_t next = i + 1 < glyphs.size() ? glyphs[i + 1].cp : U'\n';
        glyphs[i].lone = !IsChineseWordChar(next) && !IsDigit(next);
    }
}

// The game's words (names) keep to one line: the longest listed word from each character on, left to
// right. A line too narrow for one breaks it where the script's rules would, but not before a held
// character, nor before the last character of a word of three or more ("燃えさしの呪い" / "+").
void HoldListedWords(std::vector<Glyph>& glyphs, const UnbrokenWords& words) {
    const std::size_t n = glyphs.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t length = 0;
        for (const std::u32string& word : words.StartingWith(glyphs[i].cp)) {
            if (word.size() > n - i) continue;
            std::size_t k = 1;
            while (k < word.size() && glyphs[i + k].cp == word[k]) ++k;
            if (k == word.size()) {
                length = k;
                break;
            }
        }
        if (length == 0) {
            ++i;
            continue;
        }
        for (std::size_t k = i + 1; k < i + length; ++k) glyphs[k].listed = true;
        if (length > 2) glyphs[i + length - 1].held = true;
        i += length;
    }
}

// Characters a reader counts on a line: closing marks and spaces ride along with their neighbours.
int CountedChars(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) {
    int n = 0;
    for (std::size_t k = begin; k < end; ++k) {
        const char32_t cp = glyphs[k].cp;
        if (cp != U'\n' && !IsSpace(cp) && !NoLineStart(cp)) ++n;
    }
    return n;
}

float SpanAdvance(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) {
    while (end > begin && (IsSpace(glyphs[end - 1].cp) || glyphs[end - 1].cp == U'\n')) --end;
    float width = 0.0f;
    for (std::size_t k = begin; k < end; ++k) width += glyphs[k].advance;
    return width;
}

bool EndsClause(char32_t cp) {
    switch (cp) {
        case U'\u3001': case U'\u3002': case U'\uFF0C': case U'\uFF0E': case U'\uFF01': case U'\uFF1F':
        case U'\uFF1A': case U'\uFF1B':
            return true;
        default:
            return false;
    }
}

// The last line of a paragraph broken between ideographs that would hold one or two characters takes
// the text after the previous line's last break point with it ("…卡牌抽1" / "張。" becomes "…卡牌抽" /
// "1張。"), or after a comma or full stop a few characters further back ("このターン、攻撃力" / "+3。"
// becomes "このターン、" / "攻撃力+3。"), when that fits and leaves the line before more than two. A last
// line that begins a clause stays, and so does a Chinese one of two ideographs, most likely a word of its
// own, unless a clause end is near ("将无法" / "返回。" becomes "将无法返回。"): the ideograph before it
// would most likely leave its own word. A space further back is as far as the text goes back.
std::size_t PullBackShortLastLine(const std::vector<Glyph>& glyphs, LineSpan before, std::size_t start,
                                  std::size_t end, float maxWidth, bool chinese) {
    constexpr int kShortLine = 2;
    constexpr std::size_t kClauseReach = 4;
    // A clause of its own ("…ダメージ。" / "除外。") is no stray ending. A number that went down with its
    // measure word ("…，抽" / "1張卡。") is none either, but the few characters of its clause come along.
    const bool number = IsDigit(glyphs[start].cp);
    // A Chinese particle rides with its word as a mark does (继续吗？).
    int counted = CountedChars(glyphs, start, end);
    for (std::size_t k = start; chinese && k < end; ++k) counted -= ClosesChineseWord(glyphs[k].cp) ? 1 : 0;
    if ((!number && counted > kShortLine) || EndsClause(glyphs[start - 1].cp)) return start;
    const bool word =
        chinese && start + 1 < end && IsChineseWordChar(glyphs[start].cp) && IsChineseWordChar(glyphs[start + 1].cp);
    const auto takes = [&](std::size_t k) {
        return SpanAdvance(glyphs, k, end) <= maxWidth + kFitSlack && CountedChars(glyphs, before.begin, k) > kShortLine;
    };
    std::size_t nearest = start;
    for (std::size_t k = start - 1; k > before.begin; --k) {
        // A space is the break a reader expects: the line goes down from there, never from further back
        // ("第1章 霧の" / "窪地 …" split the name the space set apart).
        const bool afterSpace = IsSpace(glyphs[k - 1].cp);
        if (!afterSpace && (!IsCjkBreak(glyphs, k) || glyphs[k].lone)) continue;
        if (nearest == start) nearest = k;
        if (afterSpace || k + kClauseReach < start) break;
        if (EndsClause(glyphs[k - 1].cp) && takes(k)) return k;
    }
    return !number && !word && nearest != start && takes(nearest) ? nearest : start;
}

std::vector<LineSpan> BreakLines(const std::vector<Glyph>& glyphs, float maxWidth, bool chinese) {
    constexpr int kKeptBeforeLone = 2;
    std::vector<LineSpan> lines;
    const bool wrap = std::isfinite(maxWidth) && maxWidth > 0.0f;
    std::size_t start = 0;
    std::size_t lastBreak = 0;  // a line may start here; 0 = none inside the line
    std::size_t lastHeldBreak = 0;  // the same inside a short quotation
    std::size_t lastLoneBreak = 0;  // the same before a word's lone last ideograph
    std::size_t lastListedBreak = 0;  // the same inside a listed word
    bool startsAtCjkBreak = false;  // the line was wrapped between ideographs
    float run = 0.0f;           // advances of [start, i)
    const auto endParagraph = [&](std::size_t end) {
        if (startsAtCjkBreak) {
            const std::size_t at = PullBackShortLastLine(glyphs, lines.back(), start, end, maxWidth, chinese);
            lines.back().end = at;
            start = at;
        }
        lines.push_back({start, end});
        start = end;
        startsAtCjkBreak = false;
    };
    std::size_t i = 0;
    while (i < glyphs.size()) {
        const Glyph& g = glyphs[i];
        if (g.cp == U'\n') {
            endParagraph(i + 1);
            lastBreak = lastHeldBreak = lastLoneBreak = lastListedBreak = 0;
            run = 0.0f;
            ++i;
            continue;
        }
        if (i > start && BreaksBetween(glyphs[i - 1].cp, g.cp)) {
            if (g.held) lastHeldBreak = i;
            else if (g.listed) lastListedBreak = i;
            else if (g.lone) lastLoneBreak = i;
            else lastBreak = i;
        }
        // Spaces hang past the edge, so only other characters wrap.
        if (wrap && !IsSpace(g.cp) && i > start && run + g.advance > maxWidth + kFitSlack) {
            // A lone last ideograph begins the line when a break before it would keep fewer than two on the
            // line, and a listed word breaks inside then or when the next line could not hold it either; a
            // quotation wider than the line breaks inside after all, not by character.
            const bool loneAfter = lastLoneBreak > start && lastLoneBreak > lastBreak;
            bool listedInside = false;
            if (lastBreak > start && lastListedBreak > lastBreak) {
                std::size_t wordEnd = i;
                while (wordEnd < glyphs.size() && glyphs[wordEnd].listed) ++wordEnd;
                // The marks after it go along.
                while (wordEnd < glyphs.size() && NoLineStart(glyphs[wordEnd].cp)) ++wordEnd;
                listedInside = CountedChars(glyphs, start, lastBreak) < kKeptBeforeLone ||
                               SpanAdvance(glyphs, lastBreak, wordEnd) > maxWidth + kFitSlack;
            }
            std::size_t at = i;
            if (listedInside) at = lastListedBreak;
            else if (lastBreak > start && !(loneAfter && CountedChars(glyphs, start, lastBreak) < kKeptBeforeLone)) at = lastBreak;
            else if (lastLoneBreak > start) at = lastLoneBreak;
            else if (lastListedBreak > start) at = lastListedBreak;
            else if (lastHeldBreak > start) at = lastHeldBreak;
            lines.push_back({start, at});
            run = 0.0f;
            for (std::size_t k = at; k < i; ++k) run += glyphs[k].advance;
            startsAtCjkBreak = (at == lastBreak || at == lastLoneBreak) && IsCjkBreak(glyphs, at);
            start = at;
            lastBreak = lastHeldBreak = lastLoneBreak = lastListedBreak = 0;
            continue;  // the glyph is tested again on the new line
        }
        run += g.advance;
        if (IsSpace(g.cp)) lastBreak = i + 1;
        ++i;
    }
    endParagraph(glyphs.size());
    return lines;
}

float LineWidth(const std::vector<Glyph>& glyphs, LineSpan span) {
    std::size_t end = span.end;
    while (end > span.begin && (IsSpace(glyphs[end - 1].cp) || glyphs[end - 1].cp == U'\n')) --end;
    float width = 0.0f;
    for (std::size_t k = span.begin; k < end; ++k) width += glyphs[k].advance;
    return width;
}

float HorizontalFactor(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return 0.0f;
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
    }
    throw ArgumentOutOfRangeError("Unknown text anchor.");
}

float VerticalFactor(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return 0.0f;
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
    }
    throw ArgumentOutOfRangeError("Unknown text anchor.");
}

const FontAsset& RequireFont(const TextSettings& settings) {
    if (!settings.font) throw InvalidOperationError("The text has no font.");
    return *settings.font;
}

UnbrokenWordsSource& WordsSource() {
    static UnbrokenWordsSource source;
    return source;
}

std::shared_ptr<const UnbrokenWords> CurrentUnbrokenWords() {
    const UnbrokenWordsSource& source = WordsSource();
    return source ? source() : nullptr;
}

}  // namespace

UnbrokenWords::UnbrokenWords(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        std::u32string decoded;
        for (std::size_t pos = 0; pos < word.size();) decoded.push_back(DecodeUtf8(word, pos));
        // Breaks fall only beside a character written without spaces: a word of none holds none.
        if (decoded.size() >= 2 && std::any_of(decoded.begin(), decoded.end(), IsCjk)) m_words.push_back(std::move(decoded));
    }
    std::sort(m_words.begin(), m_words.end(), [](const std::u32string& a, const std::u32string& b) {
        if (a.front() != b.front()) return a.front() < b.front();
        if (a.size() != b.size()) return a.size() > b.size();
        return a < b;
    });
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
}

std::span<const std::u32string> UnbrokenWords::StartingWith(char32_t first) const {
    const auto before = [](const std::u32string& word, char32_t c) { return word.front() < c; };
    const auto after = [](char32_t c, const std::u32string& word) { return c < word.front(); };
    const auto from = std::lower_bound(m_words.begin(), m_words.end(), first, before);
    return {from, std::upper_bound(from, m_words.end(), first, after)};
}

void SetUnbrokenWordsSource(UnbrokenWordsSource source) { WordsSource() = std::move(source); }

TextLayoutResult LayOutText(std::string_view text, const TextSettings& settings, Rect rect) {
    const FontAsset& font = RequireFont(settings);
    Scanned scanned = Scan(text, settings, font);
    std::vector<Glyph>& glyphs = scanned.glyphs;
    HoldShortQuotations(glyphs);
    const bool japanese = HasKana(glyphs);
    if (japanese) {
        HoldJapaneseWords(glyphs);
        MarkJapaneseParticles(glyphs);
    } else {
        HoldChineseCounts(glyphs);
        MarkLoneChineseTails(glyphs);
    }
    if (const std::shared_ptr<const UnbrokenWords> words = CurrentUnbrokenWords(); words && words->Count() > 0)
        HoldListedWords(glyphs, *words);
    const std::vector<LineSpan> spans = BreakLines(glyphs, settings.wrapping ? rect.width : INFINITY, !japanese);

    TextLayoutResult result;
    std::vector<float> ascents;
    std::vector<float> descents;
    float top = 0.0f;
    for (std::size_t li = 0; li < spans.size(); ++li) {
        const LineSpan span = spans[li];
        float ascent = 0.0f, descent = 0.0f, height = 0.0f;
        if (span.begin == span.end) {
            ascent = font.Ascent(settings.fontSize);
            descent = font.Descent(settings.fontSize);
            height = font.LineHeight(settings.fontSize);
        }
        for (std::size_t k = span.begin; k < span.end; ++k) {
            ascent = std::max(ascent, font.Ascent(glyphs[k].size));
            descent = std::max(descent, font.Descent(glyphs[k].size));
            height = std::max(height, font.LineHeight(glyphs[k].size));
        }
        TextLineInfo line;
        line.firstChar = li == 0 ? 0 : (span.begin < glyphs.size() ? glyphs[span.begin].index : scanned.totalUnits);
        if (li > 0 && spans[li - 1].end > spans[li - 1].begin) {
            const Glyph& last = glyphs[spans[li - 1].end - 1];
            line.firstChar = last.index + last.units;
        }
        line.top = top;
        line.baseline = top - ascent;
        line.height = height;
        line.width = LineWidth(glyphs, span);
        result.lines.push_back(line);
        ascents.push_back(ascent);
        descents.push_back(descent);
        top -= height * settings.lineSpacing;
    }
    for (std::size_t li = 0; li < result.lines.size(); ++li) {
        const int next = li + 1 < result.lines.size() ? result.lines[li + 1].firstChar : scanned.totalUnits;
        result.lines[li].length = next - result.lines[li].firstChar;
    }
    float maxWidth = 0.0f;
    for (const TextLineInfo& line : result.lines) maxWidth = std::max(maxWidth, line.width);
    result.preferredSize = {maxWidth, -top};

    // Lines that do not fit below the rectangle's top go when the overflow says so.
    std::size_t kept = result.lines.size();
    const bool cut = settings.overflow == TextOverflow::Truncate || settings.overflow == TextOverflow::Ellipsis;
    if (cut && std::isfinite(rect.height) && rect.height > 0.0f) {
        kept = 0;
        while (kept < result.lines.size() &&
               -result.lines[kept].top + result.lines[kept].height <= rect.height + kFitSlack) {
            ++kept;
        }
    }
    result.truncated = kept < result.lines.size();
    std::vector<LineSpan> keptSpans(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(kept));
    result.lines.resize(kept);

    std::vector<Glyph> ellipsisLine;
    if (result.truncated && settings.overflow == TextOverflow::Ellipsis && kept > 0) {
        LineSpan& span = keptSpans.back();
        int hiddenIndex = spans[kept].begin < glyphs.size() ? glyphs[spans[kept].begin].index : scanned.totalUnits;
        const Glyph style = span.end > span.begin ? glyphs[span.end - 1] : Glyph{};
        Glyph dots = style;
        dots.cp = kEllipsis;
        dots.units = 1;
        dots.size = span.end > span.begin ? style.size : settings.fontSize;
        dots.color = span.end > span.begin ? style.color : settings.color;
        dots.advance = font.Advance(kEllipsis, dots.size, dots.bold, dots.italic);
        const bool limited = settings.wrapping && std::isfinite(rect.width) && rect.width > 0.0f;
        while (span.end > span.begin &&
               (glyphs[span.end - 1].cp == U'\n' ||
                (limited && LineWidth(glyphs, span) + dots.advance > rect.width + kFitSlack))) {
            --span.end;
            hiddenIndex = glyphs[span.end].index;
        }
        dots.index = hiddenIndex;
        glyphs.insert(glyphs.begin() + static_cast<std::ptrdiff_t>(span.end), dots);
        ++span.end;
        result.lines.back().width = LineWidth(glyphs, span);
    }

    float blockHeight = 0.0f;
    if (kept > 0) blockHeight = -result.lines.back().top + result.lines.back().height;
    const float yTop = rect.YMax() - (rect.height - blockHeight) * VerticalFactor(settings.alignment);
    const float hFactor = HorizontalFactor(settings.alignment);
    for (std::size_t li = 0; li < kept; ++li) {
        TextLineInfo& line = result.lines[li];
        line.top += yTop;
        line.baseline += yTop;
        float x = rect.x + (rect.width - line.width) * hFactor;
        for (std::size_t k = keptSpans[li].begin; k < keptSpans[li].end; ++k) {
            const Glyph& g = glyphs[k];
            TextCharInfo c;
            c.index = g.index;
            c.codePoint = g.cp;
            c.origin = {x, line.baseline};
            c.advance = g.advance;
            c.ascent = font.Ascent(g.size);
            c.descent = font.Descent(g.size);
            c.line = static_cast<int>(li);
            c.color = g.color;
            c.size = g.size;
            c.bold = g.bold;
            c.italic = g.italic;
            result.characters.push_back(c);
            x += g.advance;
        }
    }
    return result;
}

Vector2 MeasureText(std::string_view text, const TextSettings& settings, float width) {
    TextSettings s = settings;
    s.overflow = TextOverflow::Overflow;
    const bool finite = std::isfinite(width) && width > 0.0f;
    s.wrapping = settings.wrapping && finite;
    return LayOutText(text, s, Rect(0.0f, 0.0f, finite ? width : 0.0f, 0.0f)).preferredSize;
}

}  // namespace Zelt::Engine::Ui
