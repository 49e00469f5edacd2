/*
 * Converts between UTF-8 and UTF-16, and answers length, substring and order questions in UTF-16
 * units for text held as UTF-8. One decoder does the reading; it consumes at least one byte per
 * call, so the loops built on it end even on ill-formed input. One encoder does the writing and
 * replaces invalid values. Substrings go through a full UTF-16 copy, while length and comparison
 * work directly on decoded code points.
 */
#include "engine/text/Unicode.h"

#include <cstdint>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Key whose numeric order is the order of the code point's UTF-16 units: supplementary characters
// (high surrogates D800..DBFF) come after U+D7FF and before U+E000..U+FFFF.
std::uint32_t Utf16OrderKey(char32_t c) {
    // The offset lies above U+10FFFF, so U+FFFD gets key 0x20FFFD and sorts after U+1F600, whose
    // key is its own value.
    return (c >= 0xE000 && c <= 0xFFFF) ? static_cast<std::uint32_t>(c) + 0x200000 : c;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int trailing = 0;
    char32_t cp = 0;
    // These bounds narrow only the first trailing byte, where overlong forms, surrogates and too
    // large values show; the loop then resets them to the full range.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they fall through to the replacement
    // character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return kReplacementChar;
    }
    for (int i = 0; i < trailing; ++i) {
        if (pos >= text.size()) return kReplacementChar;
        const auto b = static_cast<unsigned char>(text[pos]);
        // Leaves the offending byte unread, as it may start the next character: E2 82 41 gives
        // U+FFFD and then 'A'.
        if (b < lo || b > hi) return kReplacementChar;
        lo = 0x80;
        hi = 0xBF;
        // Each trailing byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Must precede the length choice, so that the replacement is written in its own three-byte
    // form.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and a four-byte sequence yields
    // two.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = DecodeUtf8(utf8, pos);
        if (c >= 0x10000) {
            // The 20 bits above 0x10000 are split in halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low surrogate was used up with the high one; without this step it would be
            // written again as U+FFFD.
            ++i;
        } else {
            AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) units += DecodeUtf8(utf8, pos) >= 0x10000 ? 2 : 1;
    return units;
}

std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
    const std::u16string units = ToUtf16(utf8);
    if (start > units.size()) {
        throw ArgumentOutOfRangeError("startIndex cannot be larger than length of string.");
    }
    // Written as a subtraction because start + length could wrap; the check above keeps it from
    // going below zero. A start equal to the size is valid and gives an empty text.
    if (length > units.size() - start) {
        throw ArgumentOutOfRangeError("Index and length must refer to a location within the string.");
    }
    return ToUtf8(std::u16string_view(units).substr(start, length));
}

std::string Utf16Substring(std::string_view utf8, std::size_t start) {
    const std::u16string units = ToUtf16(utf8);
    if (start > units.size()) {
        throw ArgumentOutOfRangeError("startIndex cannot be larger than length of string.");
    }
    return ToUtf8(std::u16string_view(units).substr(start));
}

int OrdinalCompare(std::string_view a, std::string_view b) {
    std::size_t common = 0;
    const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
    while (common < shorter && a[common] == b[common]) ++common;
    if (common == a.size() && common == b.size()) return 0;
    // Restart at the last lead or ASCII byte of the shared prefix: a sequence always begins at such a
    // byte, so everything before it decodes identically in both texts and can be skipped.
    std::size_t start = common;
    while (start > 0) {
        --start;
        if (!IsContinuation(static_cast<unsigned char>(a[start]))) break;
    }
    // The first differing byte may lie inside a character: C3 A9 and C3 A8 share C3, so decoding
    // restarts there and compares U+00E9 with U+00E8.
    std::size_t pa = start;
    std::size_t pb = start;
    while (pa < a.size() && pb < b.size()) {
        const std::uint32_t ka = Utf16OrderKey(DecodeUtf8(a, pa));
        const std::uint32_t kb = Utf16OrderKey(DecodeUtf8(b, pb));
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    // All shared characters were equal, so the text with characters left over sorts later.
    if (pa < a.size()) return 1;
    if (pb < b.size()) return -1;
    // Reached when different bytes decode alike, such as a lone FF and the encoded U+FFFD. Bytes
    // compare as unsigned, so the FF sorts later.
    return a.compare(b) < 0 ? -1 : 1;
}

bool OrdinalLess(std::string_view a, std::string_view b) { return OrdinalCompare(a, b) < 0; }

}  // namespace Zelt::Engine
