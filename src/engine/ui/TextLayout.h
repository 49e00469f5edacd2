#pragma once
// Text layout: lines and character positions of a UI text in a rectangle. Indices count UTF-16 units of the
// source text, tags included; tags produce no characters and measure 0. Positions are in the rectangle's
// local space (y up): a character's origin lies on its line's baseline.

#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::Engine::Ui {

class FontAsset;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// What happens to lines below the rectangle: kept (Overflow, Masking clips them when drawn), dropped
// (Truncate), or dropped with an ellipsis ending the last line kept (Ellipsis).
enum class TextOverflow { Overflow, Ellipsis, Truncate, Masking };

struct TextSettings {
    std::shared_ptr<FontAsset> font;
    float fontSize = 14.0f;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextOverflow overflow = TextOverflow::Overflow;
    bool wrapping = true;
    bool richText = true;
    float lineSpacing = 1.0f;  // multiplies each line's advance
};

struct TextLineInfo {
    int firstChar = 0;  // UTF-16 index in the source
    int length = 0;     // UTF-16 units up to the next line, tags and the line feed included
    float top = 0.0f;
    float baseline = 0.0f;
    float height = 0.0f;
    float width = 0.0f;  // trailing spaces excluded
};

struct TextCharInfo {
    int index = 0;  // UTF-16 index in the source; an inserted ellipsis takes the index of the first hidden char
    char32_t codePoint = 0;
    Vector2 origin;
    float advance = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    int line = 0;
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
};

struct TextLayoutResult {
    std::vector<TextLineInfo> lines;
    std::vector<TextCharInfo> characters;
    Vector2 preferredSize;  // of every line, before truncation
    bool truncated = false;
};

// Words a layout keeps on one line while a break before them will do: the names a game knows (its
// cards, statuses, keywords), which no rule of the script tells from the text around them. Only breaks
// between characters written without spaces are held; a word of one character, or of none written
// without spaces, holds nothing and is not kept.
class UnbrokenWords {
public:
    explicit UnbrokenWords(const std::vector<std::string>& words);  // UTF-8; repeats are dropped

    // The words that begin with `first`, longest first.
    std::span<const std::u32string> StartingWith(char32_t first) const;
    std::size_t Count() const { return m_words.size(); }

private:
    std::vector<std::u32string> m_words;  // by first character, then longest first
};

// Where layouts find their words: asked once per layout; no source (the default) or null holds none.
using UnbrokenWordsSource = std::function<std::shared_ptr<const UnbrokenWords>()>;
void SetUnbrokenWordsSource(UnbrokenWordsSource source);

// Lays text out in `rect`; a non-finite or non-positive width never wraps, and the same height never
// truncates.
TextLayoutResult LayOutText(std::string_view text, const TextSettings& settings, Rect rect);

// The size the text needs with wrapping at `width` (none when not positive or infinite).
Vector2 MeasureText(std::string_view text, const TextSettings& settings,
                    float width = std::numeric_limits<float>::infinity());

}  // namespace Zelt::Engine::Ui
