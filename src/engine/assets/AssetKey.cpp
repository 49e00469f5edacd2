/*
 * Checks asset keys as text and turns them into paths below a root directory. Problem does the
 * textual checks and Validate throws on its answer. ResolveUnder runs Validate first, then
 * resolves links and compares the real paths, which catches a link that leads out of the root and
 * that no text check can see.
 */
#include "engine/assets/AssetKey.h"

#include <algorithm>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::AssetKeys {
namespace {

// Decodes each sequence and checks the code point. The bytes C3 A9 give 3, then (3 << 6) | 0x29 =
// 0xE9, which passes; C0 AF gives 0x2F, a '/' written too long, and is refused.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, which must still lie inside the
        // text.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

std::string Problem(std::string_view key) {
    if (key.empty()) return "The asset key is empty.";
    if (key.find('\0') != std::string_view::npos) return "The asset key contains NUL.";
    if (!IsValidUtf8(key)) return "The asset key is not valid UTF-8.";
    if (key.find('\\') != std::string_view::npos) return "The asset key contains a backslash.";
    if (key.front() == '/') return "The asset key starts with '/'.";
    if (key.size() >= 2 && key[1] == ':' &&
        ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'))) {
        return "The asset key starts with a drive prefix.";
    }
    std::size_t start = 0;
    // Walks the segments between slashes: "a/../b" is refused at its second segment, while "a..b"
    // passes because only a whole segment counts. At the last segment end is the key's size, so
    // start passes it and the loop ends.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        if (key.substr(start, end - start) == "..") return "The asset key contains a '..' segment.";
        start = end + 1;
    }
    return {};
}

void Validate(std::string_view key) {
    if (auto problem = Problem(key); !problem.empty()) {
        // The quoted key stops at the first NUL, which would otherwise cut the message short for
        // readers of what().
        throw InvalidKeyError(problem + " Key: '" + std::string(key.substr(0, key.find('\0'))) + "'");
    }
}

std::filesystem::path ResolveUnder(const std::filesystem::path& root, std::string_view relative) {
    namespace fs = std::filesystem;
    // Must come before the join below: joining an absolute path would replace base altogether.
    Validate(relative);
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    // Both sides are made canonical, so links in the root itself do not make a valid path look
    // foreign. A file that does not exist yet still resolves.
    const fs::path full = fs::weakly_canonical(base / fs::path(std::string(relative)), ec);
    if (ec) throw InvalidKeyError("The asset path cannot be resolved: '" + std::string(relative) + "'");
    // Component-wise prefix test, so "/a/bc" is not taken to lie under "/a/b".
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        // A root such as "/a/b/" ends in an empty component, which would not match the next real
        // one in full.
        if (b->empty() && std::next(b) == base.end()) break;  // trailing separator
        // The end test comes first, as f must not be read once full has run out of components.
        if (f == full.end() || *b != *f) {
            throw InvalidKeyError("The asset path leaves the assets root: '" + std::string(relative) + "'");
        }
    }
    return full;
}

}  // namespace Zelt::Engine::AssetKeys
