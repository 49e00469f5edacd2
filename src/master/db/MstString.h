#pragma once
// A master-data text: either absent or a view of UTF-8 characters, 16 bytes, copied freely.
//
// Texts read from a master data file view the decoded bytes of their table, which the table owns and
// every record handle keeps alive: no copy, no pool, no lock. Texts made by code from a string (tests,
// tools, authored JSON, lookup keys) are interned in one process-wide pool so that they never dangle;
// Borrow() makes a view without touching the pool (the caller keeps the characters alive). A text
// copied out of a record lives as long as its table: keep the record, or copy the characters.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace Zelt::App::Mst {

// Ordinal order of two UTF-8 texts, as their UTF-16 code units compare: bytes compare the same way
// except that a character above U+FFFF (a surrogate pair) sorts before U+E000..U+FFFF.
int OrdinalCompareUtf8(std::string_view a, std::string_view b);

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates, or code
// points above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Whether a text has a byte from 0xEE up: in UTF-8 a character from U+E000 up, where byte order and
// UTF-16 order can part.
bool HasWideCharacters(std::string_view text);

// IsValidUtf8 and HasWideCharacters in one pass; false for invalid UTF-8.
bool CheckUtf8(std::string_view text, bool& wide);

class MstString {
public:
    MstString() = default;
    MstString(std::nullptr_t) {}
    MstString(std::string_view text);  // interns
    MstString(const char* text) {      // null is absent
        if (text) *this = MstString(std::string_view(text));
    }
    MstString(const std::string& text) : MstString(std::string_view(text)) {}

    static MstString Borrow(std::string_view text);

    bool HasValue() const { return m_has; }
    bool IsEmpty() const { return !m_has || m_size == 0; }
    std::string_view View() const { return m_has ? std::string_view(m_data, m_size) : std::string_view(); }
    std::string Str() const { return std::string(View()); }
    const char* Data() const { return m_data; }

    // A text already checked as UTF-8; `wide` tells whether it has a character from U+E000 up.
    static MstString Checked(std::string_view text, bool wide);

    // Absent orders before every text; texts order by UTF-16 code units (ordinal).
    friend int Compare(const MstString& a, const MstString& b) {
        if (!a.m_has || !b.m_has) return a.m_has == b.m_has ? 0 : (a.m_has ? 1 : -1);
        // Bytes order as code units unless both texts reach into U+E000 and beyond.
        if (a.m_wide && b.m_wide) return OrdinalCompareUtf8(a.View(), b.View());
        const std::size_t n = a.m_size < b.m_size ? a.m_size : b.m_size;
        const int c = n == 0 ? 0 : std::memcmp(a.m_data, b.m_data, n);
        if (c != 0) return c < 0 ? -1 : 1;
        return a.m_size < b.m_size ? -1 : (a.m_size > b.m_size ? 1 : 0);
    }
    friend bool operator==(const MstString& a, const MstString& b) {
        return a.m_has == b.m_has && a.View() == b.View();
    }
    friend bool operator==(const MstString& a, std::string_view b) { return a.m_has && a.View() == b; }
    friend bool operator==(const MstString& a, const char* b) { return a.m_has && b && a.View() == b; }
    friend bool operator<(const MstString& a, const MstString& b) { return Compare(a, b) < 0; }

private:
    const char* m_data = nullptr;
    std::uint32_t m_size = 0;
    bool m_has = false;
    bool m_wide = false;
};


// A text from a file as it may go into a message: control characters and bytes of invalid UTF-8
// as \xNN, cut after maxBytes with "...".
std::string PrintableText(std::string_view text, std::size_t maxBytes = 80);

// Number of distinct texts in the pool (for diagnostics and tests).
std::size_t MstStringPoolSize();

}  // namespace Zelt::App::Mst

template <>
struct std::hash<Zelt::App::Mst::MstString> {
    std::size_t operator()(const Zelt::App::Mst::MstString& s) const {
        return s.HasValue() ? std::hash<std::string_view>()(s.View()) : 0x9e3779b9u;
    }
};
