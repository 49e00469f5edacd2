#pragma once
// The bundle cipher's settings and key. The scheme only keeps bundles from being read casually: the
// password is the product name (or a fixed default) and ships with the game, so it is obfuscation,
// not protection. Writers and readers must share every value here.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ZeltKit {

struct BundleCryptoSettings {
    // The password used until the boot installs the product-name source.
    std::string defaultPassword = "lanterns";
    int iterations = 1000;
    // Block number of the file's first 16 bytes.
    std::uint64_t counterStart = 1;
    // Bytes 8 to 15 of every counter block.
    std::array<std::uint8_t, 8> counterHigh = {0x5A, 0x42, 0x4E, 0x44, 0x4C, 0x4B, 0x45, 0x59};

    // The process-wide settings the provider and the tool start from.
    static BundleCryptoSettings& Current();
};

using BundleKey = std::array<std::uint8_t, 16>;

// PBKDF1 with SHA-1 (RFC 8018, 5.1): T1 = SHA1(password || salt), Ti = SHA1(Ti-1); the first 16 bytes
// of T(iterations). Iterations below 1: Zelt::Engine::ArgumentOutOfRangeError.
BundleKey DeriveBundleKey(std::string_view password, std::span<const std::uint8_t> salt, int iterations);

// The salt of a bundle: its location's file name without directory and extension ("a/b/Ui.bundle" ->
// "Ui"; a query or fragment of a web address is not part of it).
std::string BundleNameOf(std::string_view location);

}  // namespace ZeltKit
