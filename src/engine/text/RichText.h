#pragma once
// Rich-text tags in UI and log texts: <color=...>...</color>, <size=...>...</size>, <b>...</b>,
// <i>...</i>. Colours are "#RRGGBB"-style or names (see TryParseHtmlColor), optionally quoted;
// sizes are numbers. Tags nest; an opened tag holds to its closing tag or the end of the text.
// Anything else that looks like a tag (unknown names, bad values, a closing tag with nothing open)
// stays as literal text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/HtmlColor.h"

namespace Zelt::Engine {

struct RichTextRun {
    std::string text;
    std::optional<Rgba> color;  // innermost open <color>
    std::optional<float> size;  // innermost open <size>
    bool bold = false;
    bool italic = false;

    bool operator==(const RichTextRun&) const = default;
};

namespace RichText {

// Non-empty runs in order; neighbours always differ in style.
std::vector<RichTextRun> Parse(std::string_view text);
// The text without its tags.
std::string Strip(std::string_view text);

}  // namespace RichText
}  // namespace Zelt::Engine
