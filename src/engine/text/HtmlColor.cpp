/*
 * Converts between colour text and four float channels. Reading takes either a name, looked up in
 * a table of packed values, or '#' with hex digits; both routes produce channel bytes that are
 * divided by 255. Writing goes the other way, clamping and rounding each channel to a byte before
 * printing it as two hex digits.
 */
#include "engine/text/HtmlColor.h"

#include <cmath>
#include <cstdint>

#include "engine/text/NumberParse.h"
#include "engine/text/Strings.h"

namespace Zelt::Engine {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// Packed as 0xRRGGBBAA; 0xFFA500FF unpacks to 255, 165, 0 and alpha 255.
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000FF},       {"cyan", 0x00FFFFFF},    {"blue", 0x0000FFFF},   {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF},   {"white", 0xFFFFFFFF},   {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF},
    {"black", 0x000000FF},     {"orange", 0xFFA500FF},  {"brown", 0xA52A2AFF},  {"maroon", 0x800000FF},
    {"green", 0x008000FF},     {"olive", 0x808000FF},   {"navy", 0x000080FF},   {"teal", 0x008080FF},
    {"aqua", 0x00FFFFFF},      {"magenta", 0xFF00FFFF},
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float Channel(int byte) { return static_cast<float>(byte) / 255.0f; }

Rgba FromPacked(std::uint32_t rgba) {
    return {Channel(static_cast<int>(rgba >> 24)), Channel(static_cast<int>((rgba >> 16) & 0xFF)),
            Channel(static_cast<int>((rgba >> 8) & 0xFF)), Channel(static_cast<int>(rgba & 0xFF))};
}

int ToByte(float channel) {
    // The test is negated because comparisons with NaN are false; converting NaN to int would be
    // undefined.
    if (!(channel > 0.0f)) return 0;  // NaN too
    if (channel >= 1.0f) return 255;
    // 0.5 gives 127.5, which rounds to the even 128 and prints as 80.
    return static_cast<int>(RoundHalfToEven(channel * 255.0f));
}

}  // namespace

std::string ColorToHtmlRGBA(float r, float g, float b, float a) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (float channel : {r, g, b, a}) {
        const int byte = ToByte(channel);
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

std::string ColorToHtmlRGBA(const Rgba& color) { return ColorToHtmlRGBA(color.r, color.g, color.b, color.a); }

bool TryParseHtmlColor(std::string_view text, Rgba& out) {
    // Cleared first, so the failure returns below need no cleanup.
    out = Rgba{};
    if (text.empty()) return false;
    if (text[0] != '#') {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoreCaseAscii(text, named.name)) {
                out = FromPacked(named.rgba);
                return true;
            }
        }
        return false;
    }
    const std::string_view hex = text.substr(1);
    // Checking all digits here means the -1 of HexValue cannot reach the arithmetic below.
    for (char c : hex) {
        if (HexValue(c) < 0) return false;
    }
    int channels[4] = {0, 0, 0, 255};
    switch (hex.size()) {
        case 3:
        case 4:  // one digit per channel, doubled
            // Multiplying by 17 repeats the digit: 'A' is 10, and 170 is 0xAA.
            for (std::size_t i = 0; i < hex.size(); ++i) channels[i] = HexValue(hex[i]) * 17;
            break;
        case 6:
        case 8:
            for (std::size_t i = 0; i < hex.size() / 2; ++i) {
                channels[i] = HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]);
            }
            break;
        // A lone "#" ends here too, with a length of 0.
        default:
            return false;
    }
    out = {Channel(channels[0]), Channel(channels[1]), Channel(channels[2]), Channel(channels[3])};
    return true;
}

}  // namespace Zelt::Engine
