#pragma once
// Writing encrypted bundles: the same cipher step as reading, applied by our own writer so the reader
// is always checked against it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/assets/AssetBundle.h"
#include "core/assets/BundleCrypto.h"

namespace ZeltKit {

// plain encrypted for a bundle named bundleName (the salt) under password.
std::vector<std::uint8_t> EncryptBundleBytes(
    const std::vector<std::uint8_t>& plain, const std::string& bundleName, const std::string& password,
    const BundleCryptoSettings& settings = BundleCryptoSettings::Current());

// Every regular file below directory, named by its relative path with '/', in ordinal name order.
// Symbolic links are not followed. A name that is no valid asset key: InvalidKeyError.
AssetBundle::Contents CollectDirectory(const std::filesystem::path& directory);

}  // namespace ZeltKit
