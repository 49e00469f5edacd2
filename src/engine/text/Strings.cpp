/*
 * Provides ASCII case folding, trimming and splitting of UTF-8 text, and tests for white space and
 * word characters. Folding works byte by byte and leaves non-ASCII bytes alone, while trimming
 * decodes code points so that multi-byte spaces count too. The split overloads all end in the one
 * that takes a span of separators. Word characters beyond ASCII are looked up through a locale
 * object created on first need.
 */
#include "engine/text/Strings.h"

#include <locale.h>
#include <wctype.h>

#include "engine/text/Unicode.h"

namespace Zelt::Engine {
namespace {

// Start of the first code point that is not white space, or text.size().
std::size_t FirstNonWhite(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // DecodeUtf8 moves pos past the character, so its start has to be saved beforehand.
        const std::size_t start = pos;
        if (!IsWhiteSpace(DecodeUtf8(text, pos))) return start;
    }
    return text.size();
}

// End of the last code point that is not white space, or 0.
std::size_t LastNonWhiteEnd(std::string_view text) {
    // Scans forwards over the whole text, as the decoder only runs in that direction, and
    // remembers where the latest non-white character ended.
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!IsWhiteSpace(DecodeUtf8(text, pos))) end = pos;
    }
    return end;
}

// The C.UTF-8 locale object, opened once; glibc's own tables, independent of the process locale.
class Utf8Locale {
public:
    Utf8Locale() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
    ~Utf8Locale() {
        // newlocale returns null on failure, and freelocale must not be given null.
        if (m_locale) freelocale(m_locale);
    }
    // A copy would free the same locale handle twice.
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;
    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale;
};

}  // namespace

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToLowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToUpperAscii(c);
    return out;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

bool IsWhiteSpace(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string Trim(std::string_view text) {
    const std::size_t start = FirstNonWhite(text);
    if (start == text.size()) return {};
    // The second scan sees only the part from start on, so its result is relative: for "  ab " it
    // is 2, and the end becomes 4.
    const std::size_t end = start + LastNonWhiteEnd(text.substr(start));
    return std::string(text.substr(start, end - start));
}

std::string TrimStart(std::string_view text) { return std::string(text.substr(FirstNonWhite(text))); }

std::string TrimEnd(std::string_view text) { return std::string(text.substr(0, LastNonWhiteEnd(text))); }

std::vector<std::string> Split(std::string_view text, std::string_view separator, SplitOptions options) {
    // Views the parameter as a one-element span; the pieces are owned strings, so nothing refers
    // to it after the return.
    return Split(text, std::span<const std::string_view>(&separator, 1), options);
}

std::vector<std::string> Split(std::string_view text, std::initializer_list<std::string_view> separators,
                               SplitOptions options) {
    return Split(text, std::span<const std::string_view>(separators.begin(), separators.size()), options);
}

std::vector<std::string> Split(std::string_view text, std::span<const std::string_view> separators,
                               SplitOptions options) {
    std::vector<std::string> pieces;
    const auto emit = [&](std::string_view piece) {
        if (!piece.empty() || options == SplitOptions::KeepEmpty) pieces.emplace_back(piece);
    };
    std::size_t pieceStart = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t matched = 0;
        for (std::string_view sep : separators) {
            // An empty separator would match with length 0 and end the inner loop, hiding the
            // separators listed after it. Near the end of the text compare sees a shorter
            // remainder, which simply does not match.
            if (!sep.empty() && text.compare(pos, sep.size(), sep) == 0) {
                matched = sep.size();
                break;
            }
        }
        if (matched == 0) {
            // Steps by bytes, not characters. In well-formed UTF-8 a separator cannot match in the
            // middle of a character.
            ++pos;
            continue;
        }
        emit(text.substr(pieceStart, pos - pieceStart));
        pos += matched;
        pieceStart = pos;
    }
    // Runs even when nothing is left, so with KeepEmpty "a," gives "a" and "", and an empty text
    // gives one empty piece.
    emit(text.substr(pieceStart));
    return pieces;
}

bool IsWordChar(char32_t c) {
    if (c < 0x80) {
        return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    // Built when the first non-ASCII character arrives and shared by later calls; initialisation
    // of a function-local static is thread-safe.
    static const Utf8Locale locale;
    if (!locale.Get()) return false;
    return iswalnum_l(static_cast<wint_t>(c), locale.Get()) != 0;
}

}  // namespace Zelt::Engine
