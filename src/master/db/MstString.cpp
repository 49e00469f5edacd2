#include "master/db/MstString.h"

#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "engine/runtime/Errors.h"

namespace Zelt::App::Mst {
namespace {

// Lookups by view, so that interning a text that is already pooled allocates nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Pool {
    std::mutex mutex;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;  // node-based: element addresses stay put
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // never destroyed: records may outlive static destruction
    return *pool;
}

std::uint32_t CheckedSize(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw Engine::ArgumentOutOfRangeError("A master text cannot be longer than 4 GB.");
    }
    return static_cast<std::uint32_t>(size);
}

std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

}  // namespace

MstString::MstString(std::string_view text) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto it = pool.texts.find(text);
    if (it == pool.texts.end()) it = pool.texts.emplace(text).first;
    m_data = it->data();
    m_size = CheckedSize(it->size());
    m_has = true;
    m_wide = HasWideCharacters(text);
}

MstString MstString::Borrow(std::string_view text) { return Checked(text, HasWideCharacters(text)); }

MstString MstString::Checked(std::string_view text, bool wide) {
    MstString s;
    s.m_data = text.data();
    s.m_size = CheckedSize(text.size());
    s.m_has = true;
    s.m_wide = wide;
    return s;
}

bool HasWideCharacters(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        if (Load64(p + i) & kHighBits) break;
    }
    for (; i < n; ++i) {
        if (p[i] >= 0xEE) return true;
    }
    return false;
}

int OrdinalCompareUtf8(std::string_view a, std::string_view b) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t diff = Load64(pa + i) ^ Load64(pb + i);
            if (diff != 0) {
                i += static_cast<std::size_t>(std::countr_zero(diff)) / 8;
                break;
            }
        }
    }
    while (i < n && pa[i] == pb[i]) ++i;
    if (i == n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    // Equal bytes so far end on a character boundary, so a differing continuation byte means both
    // characters have the same length and bytes order them as code units do. Only lead bytes of
    // four-byte characters (0xF0..0xF4, surrogate pairs in UTF-16) against those of U+E000..U+FFFF
    // (0xEE, 0xEF) order the other way round.
    const unsigned ca = pa[i], cb = pb[i];
    if (ca >= 0xF0 && (cb == 0xEE || cb == 0xEF)) return -1;
    if (cb >= 0xF0 && (ca == 0xEE || ca == 0xEF)) return 1;
    return ca < cb ? -1 : 1;
}

bool CheckUtf8(std::string_view text, bool& wide) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    unsigned highest = 0;  // the largest lead byte seen
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            i += (i + 8 <= n && (Load64(p + i) & kHighBits) == 0) ? 8 : 1;
            continue;
        }
        highest = c > highest ? c : highest;
        if (c < 0xC2) {
            return false;  // a continuation byte first, or an overlong two-byte form
        } else if (c < 0xE0) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) return false;
            i += 2;
        } else if (c < 0xF0) {
            if (i + 2 >= n) return false;
            const unsigned c1 = p[i + 1];
            if ((c1 & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80) return false;
            if (c == 0xE0 && c1 < 0xA0) return false;   // overlong
            if (c == 0xED && c1 >= 0xA0) return false;  // a surrogate
            i += 3;
        } else if (c < 0xF5) {
            if (i + 3 >= n) return false;
            const unsigned c1 = p[i + 1];
            if ((c1 & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80) return false;
            if (c == 0xF0 && c1 < 0x90) return false;   // overlong
            if (c == 0xF4 && c1 >= 0x90) return false;  // above U+10FFFF
            i += 4;
        } else {
            return false;
        }
    }
    wide = highest >= 0xEE;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    bool wide = false;
    return CheckUtf8(text, wide);
}

std::string PrintableText(std::string_view text, std::size_t maxBytes) {
    const bool valid = IsValidUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (out.size() >= maxBytes) {
            // Cut on a character boundary, so a valid text stays valid.
            while (valid && !out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            if (valid && !out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || (!valid && c >= 0x80)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::size_t MstStringPoolSize() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    return pool.texts.size();
}

}  // namespace Zelt::App::Mst
