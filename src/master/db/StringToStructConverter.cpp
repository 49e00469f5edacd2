/*
 * Converts text to 32-bit integers, floats, doubles and booleans, ignoring white space around the
 * value and returning false when the text does not fit. Integers may also be written in
 * hexadecimal behind a prefix. Floating-point texts must first pass a strict check of their shape,
 * and only then reach the engine's parser.
 */
#include "master/db/StringToStructConverter.h"

#include <cmath>
#include <string>

#include "engine/text/NumberParse.h"
#include "engine/text/Strings.h"

namespace Zelt::App::Mst::Detail {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           Engine::EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number inside white space when it is a sign, digits with at most one '.', and an optional
// exponent; empty otherwise. Group separators, symbols such as "Infinity" and hexadecimal are no
// numbers here: "1,000" must not read as 1000.
std::string_view PlainDecimal(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were.
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+" do
    // not.
    if (mantissa == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
        if (digits() == 0) return {};
    }
    // Anything left over refuses the whole text: "1,000" stops at the comma with i = 1 of 5.
    return i == text.size() ? text : std::string_view();
}

}  // namespace

bool TryParseInt32Text(std::string_view raw, std::int32_t& out) {
    // The string owns the characters that text and digits view below, so it must live until the
    // end of the function.
    std::string trimmed = Engine::Trim(raw);
    std::string_view text = trimmed;
    std::string_view digits;
    if (StartsWithIgnoreCase(text, "#")) {
        digits = text.substr(1);
    } else if (StartsWithIgnoreCase(text, "0x") || StartsWithIgnoreCase(text, "&h")) {
        digits = text.substr(2);
    } else {
        // A sign before a prefix, as in "-0x10", also lands here, since the prefix must come
        // first.
        return Engine::TryParseInt32(text, out);
    }
    // Hexadecimal is the 32-bit pattern: "FFFFFFFF" is -1.
    if (digits.empty() || digits.size() > 8) return false;
    // Eight digits at most fill exactly 32 bits, so the loop cannot overflow. "#1F" gives 1, then
    // 1 * 16 + 15 = 31.
    std::uint32_t value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return false;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

bool TryParseFloatText(std::string_view text, float& out) {
    std::string_view number = PlainDecimal(text);
    // The shape check sets no limit on size, so an infinite result is refused here. The parser is
    // given out directly, so out may have changed even when this returns false.
    return !number.empty() && Engine::TryParseFloat(number, out, Engine::NumberStyles::Float) && std::isfinite(out);
}

bool TryParseDoubleText(std::string_view text, double& out) {
    std::string_view number = PlainDecimal(text);
    return !number.empty() && Engine::TryParseDouble(number, out, Engine::NumberStyles::Float) &&
           std::isfinite(out);
}

// Takes only the two words, in any case. For other texts, such as "1" or an empty one, out keeps
// its value.
bool TryParseBoolText(std::string_view raw, bool& out) {
    std::string text = Engine::Trim(raw);
    if (Engine::EqualsIgnoreCaseAscii(text, "true")) {
        out = true;
        return true;
    }
    if (Engine::EqualsIgnoreCaseAscii(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

}  // namespace Zelt::App::Mst::Detail
