#pragma once
// The line-breaking pass of the text processors: Japanese break rules (kinsoku), furigana markup
// (｜base《reading》) and rich-text tags, over UTF-16 code units, with widths from the caller.

#include <functional>
#include <string>
#include <string_view>

namespace Zelt::UI {

struct LineBreakOptions {
    // Written where the source has a line feed; wraps always write U+000A.
    std::u16string_view sourceLineTerminator = u"\n";
};

class KinsokuLineBreaker {
public:
    static constexpr char16_t k_baseMark = u'\uFF5C';      // ｜
    static constexpr char16_t k_readingOpen = u'\u300A';   // 《
    static constexpr char16_t k_readingClose = u'\u300B';  // 》

    // Width of a text without tags.
    using WidthFunc = std::function<float(std::u16string_view)>;
    // One reading: x from the start of its line, the line index, the base's width, the reading.
    using RubyFunc = std::function<void(float x, float line, float width, std::u16string_view reading)>;

    KinsokuLineBreaker(WidthFunc width, RubyFunc onRuby = {}, LineBreakOptions options = {});

    // The laid-out text for the available width; readings are reported as they are met.
    std::u16string GetFormatedText(std::u16string_view source, float availableWidth) const;

    // 0 for an empty text; tags are removed from a copy before measuring.
    float GetTextWidth(std::u16string_view text) const;
    // Removes every "<...>" span in place; an unmatched "<" or ">" stays.
    static void RemoveTags(std::u16string& text);

private:
    WidthFunc m_width;
    RubyFunc m_onRuby;
    LineBreakOptions m_options;
};

}  // namespace Zelt::UI
