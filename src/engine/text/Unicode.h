#pragma once
// UTF-8 text seen through UTF-16 code units: lengths, positions and order count units, so results
// match the UTF-16 strings the data and layouts were authored against.

#include <cstddef>
#include <string>
#include <string_view>

namespace Zelt::Engine {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the code point at `pos` and moves `pos` past it. An ill-formed sequence yields U+FFFD and
// moves past its longest valid prefix (at least one byte), the usual "maximal subpart" rule.
// Requires pos < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
// Surrogates and values above U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

std::u16string ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
std::size_t Utf16Length(std::string_view utf8);
// Units [start, start + length) of the UTF-16 form; a cut through a surrogate pair leaves U+FFFD.
// Throws ArgumentOutOfRangeError when the range does not lie inside the text.
std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length);
std::string Utf16Substring(std::string_view utf8, std::size_t start);

// Order of the UTF-16 code units (characters above U+FFFF sort before U+E000..U+FFFF, unlike
// byte order). Texts with equal UTF-16 forms (only possible with ill-formed UTF-8) fall back to
// byte order, so distinct keys never compare equal.
int OrdinalCompare(std::string_view a, std::string_view b);
bool OrdinalLess(std::string_view a, std::string_view b);

// Comparator for ordered containers: std::map<std::string, T, OrdinalComparer>.
struct OrdinalComparer {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return OrdinalLess(a, b); }
};

}  // namespace Zelt::Engine
