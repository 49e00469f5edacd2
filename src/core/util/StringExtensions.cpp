/*
 * Orders dotted version strings by part count first, then by the first unequal pair of numbers.
 * VersionCheck splits both texts and hands the parts to ParsePart, which turns a failed parse into
 * one of two errors with the help of LooksLikeInteger.
 */
#include "core/util/StringExtensions.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/text/NumberParse.h"
#include "engine/text/Strings.h"

namespace ZeltKit::StringExtensions {

namespace {

// A sign and digits, white space around: well-formed, so a failed parse means overflow.
bool LooksLikeInteger(std::string_view text) {
    const std::string trimmed = Zelt::Engine::Trim(text);
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) ++i;
    // Catches empty text and a lone sign, since all_of over no characters would return true.
    if (i == trimmed.size()) return false;
    return std::all_of(trimmed.begin() + static_cast<std::ptrdiff_t>(i), trimmed.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::int32_t ParsePart(const std::string& part) {
    std::int32_t value = 0;
    if (Zelt::Engine::TryParseInt32(part, value)) return value;
    // Reached only after a failed parse: "2147483648" is all digits and overflows, while "1a" is a
    // format error.
    if (LooksLikeInteger(part)) {
        throw Zelt::Engine::OverflowError("Value was either too large or too small for an Int32.");
    }
    throw Zelt::Engine::FormatError("The input string '" + part + "' was not in a correct format.");
}

}  // namespace

std::int32_t VersionCheck(std::string_view first, std::string_view second) {
    const auto a = Zelt::Engine::Split(first, ".", Zelt::Engine::SplitOptions::KeepEmpty);
    const auto b = Zelt::Engine::Split(second, ".", Zelt::Engine::SplitOptions::KeepEmpty);
    // Returns before any part is parsed: "1.2" against "1.2.0" gives 2 - 3 = -1, and malformed
    // parts go unnoticed.
    if (a.size() != b.size()) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(a.size()) -
                                         static_cast<std::int64_t>(b.size()));
    }
    // Parts after the first unequal pair are never parsed, so "1.2.x" against "1.3.0" gives -1
    // without an error.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::int64_t x = ParsePart(a[i]);
        const std::int64_t y = ParsePart(b[i]);
        if (x != y) {
            // The difference of two int32 parts can leave the int32 range; clamp it so the sign still
            // orders the versions.
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(
                x - y, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        }
    }
    return 0;
}

}  // namespace ZeltKit::StringExtensions
