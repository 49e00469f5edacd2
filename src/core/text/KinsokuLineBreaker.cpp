/*
 * Breaks text into lines for a given width while keeping certain characters together.
 * GetFormatedText gathers an unbreakable run in segment, and before each new character decides
 * whether a break is allowed there. If so, the run joins line when it fits, or wrap starts a new
 * line with it. Tags stay in the output but are left out of the widths, and a closed ruby reading
 * goes to the callback instead of the output.
 */
#include "core/text/KinsokuLineBreaker.h"

#include "core/text/CharacterCategory.h"

namespace Zelt::UI {
namespace {

using Cat = CharacterCategory::Categories;

// Its category is None, so in the extra last pass it joins no digit or Latin run and lets the
// final segment be placed.
constexpr char16_t k_endMark = u'\0';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

KinsokuLineBreaker::KinsokuLineBreaker(WidthFunc width, RubyFunc onRuby, LineBreakOptions options)
    : m_width(std::move(width)), m_onRuby(std::move(onRuby)), m_options(options) {}

void KinsokuLineBreaker::RemoveTags(std::u16string& text) {
    std::size_t open = std::u16string::npos;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == u'<') {
            // A later "<" replaces an earlier one, so "a<b<c>d" becomes "a<bd". A "<" that is
            // never closed stays in the text.
            open = i;
        } else if (text[i] == u'>' && open != std::u16string::npos) {
            text.erase(open, i - open + 1);
            // Continues at the character that moved into the gap; the increment is skipped so that
            // it is not missed.
            i = open;
            open = std::u16string::npos;
            continue;
        }
        ++i;
    }
}

float KinsokuLineBreaker::GetTextWidth(std::u16string_view text) const {
    if (text.empty()) return 0.0f;
    if (text.find(u'<') == std::u16string_view::npos) return m_width(text);
    std::u16string copy(text);
    RemoveTags(copy);
    return m_width(copy);
}

std::u16string KinsokuLineBreaker::GetFormatedText(std::u16string_view source, float availableWidth) const {
    if (source.empty()) return {};
    const float W = availableWidth;
    std::u16string output;
    std::u16string line;
    std::u16string segment;
    float lineWidth = 0.0f;
    Cat prevClass = Cat::None;
    bool inTag = false;
    bool inBase = false;
    bool inReading = false;
    float baseX = 0.0f;
    float baseWidth = 0.0f;
    int lineIndex = 0;

    auto wrap = [&] {
        output += line;
        line.clear();
        // prevClass describes the last character in segment, because the character that caused the
        // wrap has not been added yet.
        if (HasFlag(prevClass, Cat::Space)) {
            segment.clear();  // a space that does not fit does not begin the next line
        } else if (!segment.empty() &&
                   HasFlag(CharacterCategory::GetCategory(segment.front()), Cat::KinsFront)) {
            output += segment;  // hangs at the end of the line being ended
            segment.clear();
        }
        output += u'\n';
        ++lineIndex;
        // baseX was measured from the start of the old line, so its committed width comes off
        // before lineWidth is replaced. With lineWidth 80 and an opening bracket 10 wide held in
        // segment, baseX goes from 90 to 10.
        if (inBase) baseX -= lineWidth;
        line += segment;
        segment.clear();
        lineWidth = GetTextWidth(line);
    };

    // Runs one step past the end, with c as the end mark, so the last segment gets its width test.
    for (std::size_t i = 0; i <= source.size(); ++i) {
        const bool isEnd = i == source.size();
        const char16_t c = isEnd ? k_endMark : source[i];

        if (c == u'\n') {
            if (!segment.empty()) {
                if (lineWidth + GetTextWidth(segment) >= W) {
                    output += line;
                    output += m_options.sourceLineTerminator;
                    line.clear();
                    ++lineIndex;
                }
                line += segment;
                segment.clear();
            }
            output += line;
            output += m_options.sourceLineTerminator;
            line.clear();
            ++lineIndex;
            lineWidth = 0.0f;
            continue;
        }

        if (inReading) {
            if (c == k_readingClose) {
                // The base text is already in line by now; segment holds just the reading, which
                // is cleared so it does not reach the output.
                if (m_onRuby) m_onRuby(baseX, static_cast<float>(lineIndex), baseWidth, segment);
                segment.clear();
                inReading = false;
            } else if (!isEnd) {
                segment += c;
            }
            continue;
        }

        // Set before the break test, so no break falls right before or inside a tag.
        if (c == u'<') inTag = true;
        const Cat k = CharacterCategory::GetCategory(c);
        if (!segment.empty() && !inTag) {
            // Comparing whole flag sets keeps "12" together but allows a break between "a" and
            // "1".
            const bool digitRun = HasFlag(k, Cat::Digit) && k == prevClass;
            const bool latinRun = !HasFlag(k, Cat::Digit) && k == prevClass && HasFlag(k, Cat::Latin);
            const bool insideBase = inBase && c != k_readingOpen && c != k_readingClose && c != k_baseMark;
            // Never between the two halves of one character: a line feed there would corrupt it.
            const bool insidePair = IsLowSurrogate(c) && IsHighSurrogate(segment.back());
            const bool noBreak = digitRun || latinRun || HasFlag(k, Cat::KinsFront) ||
                                 HasFlag(prevClass, Cat::KinsBack) || insideBase || insidePair;
            if (!noBreak) {
                const float segmentWidth = GetTextWidth(segment);
                // Strictly less: with W = 100 and lineWidth 80, a segment 20 wide wraps.
                if (lineWidth + segmentWidth < W) {
                    line += segment;
                    segment.clear();
                    lineWidth += segmentWidth;
                } else {
                    wrap();
                }
            }
        }

        if (c == k_baseMark) {
            // An opening bracket may still be waiting in segment, so its width counts towards the
            // start of the base.
            baseX = lineWidth + GetTextWidth(segment);
            inBase = true;
        } else if (!inBase) {
            if (!isEnd) segment += c;
        } else if (c == k_readingOpen) {
            // The break test above lets the base move into line at the opening mark, so the line's
            // width minus baseX is the base's width.
            baseWidth = GetTextWidth(line) - baseX;
            inBase = false;
            inReading = true;
        } else if (!isEnd) {
            segment += c;
        }

        // Tag characters do not touch prevClass, so digits on both sides of a tag still count as
        // one run. The tag ends only after this, which covers ">" as well.
        if (!inTag) prevClass = k;
        if (c == u'>') inTag = false;
    }

    // Adds what the last pass could not place, such as a final opening bracket, without a width
    // test.
    line += segment;
    output += line;
    return output;
}

}  // namespace Zelt::UI
