#pragma once
// Colours written as HTML-style text: "#RRGGBBAA" and friends, and the names rich text accepts.

#include <string>
#include <string_view>

namespace Zelt::Engine {

// Channels in 0..1. A plain struct so text needs no math types.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const Rgba&) const = default;
};

// 8 upper-case hex digits, no '#'; each channel clamped to 0..1, times 255, rounded half to even.
std::string ColorToHtmlRGBA(float r, float g, float b, float a);
std::string ColorToHtmlRGBA(const Rgba& color);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case; alpha 1 when absent) or a
// colour name (any case): red cyan blue darkblue lightblue purple yellow lime fuchsia white silver
// grey black orange brown maroon green olive navy teal aqua magenta. On failure `out` is Rgba{}.
bool TryParseHtmlColor(std::string_view text, Rgba& out);

}  // namespace Zelt::Engine
