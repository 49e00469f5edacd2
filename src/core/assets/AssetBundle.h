#pragma once
// AssetBundle: the packed file assets are loaded from, read on demand from a seekable stream.
// Layout (little-endian): "ZBUNDLE1", u32 count, count entries of {u16 name length, name (an asset
// key), u64 offset from the data start, u64 size}, then the data.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assets/Stream.h"

namespace ZeltKit {

class AssetBundle {
public:
    using Contents = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

    // nullptr (with the reason in *error) when the stream holds no well-formed bundle, as when it was
    // decrypted with the wrong key.
    static std::unique_ptr<AssetBundle> Open(std::unique_ptr<Stream> stream, std::string name,
                                             std::string* error = nullptr);
    // The plain bytes of a bundle holding assets in this order. A bad asset name: InvalidKeyError; a
    // name twice: DuplicateKeyError.
    static std::vector<std::uint8_t> Build(const Contents& assets);

    const std::string& Name() const { return m_name; }
    std::vector<std::string> AssetNames() const;
    bool Contains(std::string_view assetName) const;
    // An unknown name: KeyNotFoundError; after Unload: InvalidOperationError; a short read: AssetLoadError.
    std::vector<std::uint8_t> LoadBytes(std::string_view assetName) const;
    // Closes the stream; the bundle cannot be read any more.
    void Unload();
    bool IsLoaded() const { return m_stream != nullptr; }

private:
    struct Item {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };
    AssetBundle() = default;

    std::string m_name;
    std::unique_ptr<Stream> m_stream;
    std::int64_t m_dataStart = 0;
    std::vector<std::string> m_order;
    std::map<std::string, Item, std::less<>> m_items;
};

}  // namespace ZeltKit
