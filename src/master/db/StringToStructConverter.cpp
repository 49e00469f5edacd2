#include "master/db/StringToStructConverter.h"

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

}  // namespace

bool TryParseInt32Text(std::string_view raw, std::int32_t& out) {
    std::string trimmed = Engine::Trim(raw);
    std::string_view text = trimmed;
    std::string_view digits;
    if (StartsWithIgnoreCase(text, "#")) {
        digits = text.substr(1);
    } else if (StartsWithIgnoreCase(text, "0x") || StartsWithIgnoreCase(text, "&h")) {
        digits = text.substr(2);
    } else {
        return Engine::TryParseInt32(text, out);
    }
    // Hexadecimal is the 32-bit pattern: "FFFFFFFF" is -1.
    if (digits.empty() || digits.size() > 8) return false;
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
    return Engine::TryParseFloat(text, out,
                                 Engine::NumberStyles::Float | Engine::NumberStyles::AllowThousands);
}

bool TryParseDoubleText(std::string_view text, double& out) {
    return Engine::TryParseDouble(text, out,
                                  Engine::NumberStyles::Float | Engine::NumberStyles::AllowThousands);
}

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
