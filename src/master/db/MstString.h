#pragma once
// A master-data text: either absent or a view of characters. Texts made from a string_view are
// interned in one process-wide pool, so equal texts share storage and the view never dangles;
// Borrow() makes a lookup key without touching the pool (the caller keeps the characters alive).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Zelt::App::Mst {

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
    // Identity of the storage; equal pooled texts give the same pointer.
    const char* Data() const { return m_data; }

    // Absent orders before every text; texts order by UTF-16 code units.
    friend int Compare(const MstString& a, const MstString& b);
    friend bool operator==(const MstString& a, const MstString& b) {
        return a.m_has == b.m_has && a.View() == b.View();
    }
    friend bool operator==(const MstString& a, std::string_view b) { return a.m_has && a.View() == b; }
    friend bool operator==(const MstString& a, const char* b) { return a.m_has && b && a.View() == b; }
    friend bool operator<(const MstString& a, const MstString& b) { return Compare(a, b) < 0; }

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_has = false;
};

// Number of distinct texts in the pool (for diagnostics and tests).
std::size_t MstStringPoolSize();

}  // namespace Zelt::App::Mst

template <>
struct std::hash<Zelt::App::Mst::MstString> {
    std::size_t operator()(const Zelt::App::Mst::MstString& s) const {
        return s.HasValue() ? std::hash<std::string_view>()(s.View()) : 0x9e3779b9u;
    }
};
