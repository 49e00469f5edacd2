#pragma once
// Culture-free string helpers: ASCII-only case folding, Unicode white space, trimming, splitting.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::Engine {

char ToLowerAscii(char c);
char ToUpperAscii(char c);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);

// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool IsWhiteSpace(char32_t c);
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);

enum class SplitOptions { KeepEmpty, RemoveEmpty };

// Cuts at the earliest occurrence of any separator; when several match at the same position the
// one listed first wins. Pieces are never trimmed. Empty separators are ignored.
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               SplitOptions options = SplitOptions::KeepEmpty);
std::vector<std::string> Split(std::string_view text, std::initializer_list<std::string_view> separators,
                               SplitOptions options = SplitOptions::KeepEmpty);
std::vector<std::string> Split(std::string_view text, std::span<const std::string_view> separators,
                               SplitOptions options = SplitOptions::KeepEmpty);

// Letters and digits of any script (glibc's C.UTF-8 tables) and '_'. Falls back to ASCII when the
// locale is missing.
bool IsWordChar(char32_t c);

}  // namespace Zelt::Engine
