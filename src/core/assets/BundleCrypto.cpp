/*
 * Holds the process-wide cipher settings and derives a bundle's key from the password and a salt,
 * which BundleNameOf takes from the bundle's location.
 */
#include "core/assets/BundleCrypto.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Digest.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {

BundleCryptoSettings& BundleCryptoSettings::Current() {
    static BundleCryptoSettings settings;
    return settings;
}

BundleKey DeriveBundleKey(std::string_view password, std::span<const std::uint8_t> salt, int iterations) {
    if (iterations < 1)
        throw Zelt::Engine::ArgumentOutOfRangeError("The key derivation needs one iteration or more.");
    std::vector<std::uint8_t> block(password.begin(), password.end());
    block.insert(block.end(), salt.begin(), salt.end());
    auto digest = Zelt::Engine::Digest::Sha1(block);
    // Starts at 1 because the hash above is the first iteration: 1000 means that one and 999 more.
    for (int i = 1; i < iterations; ++i) digest = Zelt::Engine::Digest::Sha1(digest);
    BundleKey key{};
    // SHA-1 yields 20 bytes; the last 4 are dropped.
    std::copy_n(digest.begin(), key.size(), key.begin());
    return key;
}

std::string BundleNameOf(std::string_view location) {
    const auto cut = location.find_first_of("?#");
    // Only web addresses carry queries; a local file name may hold '#'.
    if (location.find("://") != std::string_view::npos && cut != std::string_view::npos) {
        location = location.substr(0, cut);
    }
    const auto slash = location.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? location : location.substr(slash + 1);
    const auto dot = name.rfind('.');
    // Only the last extension goes: "Ui.v2.bundle" gives "Ui.v2", while ".bundle" stays whole.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace ZeltKit
