/*
 * Prepares bundles for shipping: CollectDirectory reads a folder into contents that
 * AssetBundle::Build accepts, and EncryptBundleBytes encrypts the built bytes in memory. The
 * bundle name must equal what BundleNameOf gives for the final location, or the reader derives
 * another key.
 */
#include "core/assets/BundleEncryptor.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/assets/SeekableAesStream.h"
#include "engine/assets/AssetKey.h"
#include "engine/platform/IoError.h"

namespace ZeltKit {

std::vector<std::uint8_t> EncryptBundleBytes(const std::vector<std::uint8_t>& plain,
                                             const std::string& bundleName, const std::string& password,
                                             const BundleCryptoSettings& settings) {
    auto memory = std::make_unique<MemoryStream>();
    // The cipher stream takes ownership of the memory stream, so this plain pointer is the way
    // back to the result. It is valid only while the cipher stream lives, which covers the return
    // below.
    MemoryStream* sink = memory.get();
    const std::span<const std::uint8_t> salt(reinterpret_cast<const std::uint8_t*>(bundleName.data()),
                                             bundleName.size());
    SeekableAesStream stream(std::move(memory), password, salt, settings);
    stream.Write(std::span<const std::uint8_t>(plain), 0, plain.size());
    return sink->Bytes();
}

AssetBundle::Contents CollectDirectory(const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(directory)) throw Zelt::Engine::IoError("Not a directory: " + directory.string());
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        // is_regular_file follows links, so a link to a file needs its own test.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        names.push_back(fs::relative(entry.path(), directory).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes equal folders give equal contents.
    std::sort(names.begin(), names.end());
    AssetBundle::Contents contents;
    for (const auto& name : names) {
        Zelt::Engine::AssetKeys::Validate(name);
        std::ifstream in(directory / name, std::ios::binary);
        if (!in) throw Zelt::Engine::IoError("Cannot read " + (directory / name).string());
        contents.emplace_back(name, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    return contents;
}

}  // namespace ZeltKit
