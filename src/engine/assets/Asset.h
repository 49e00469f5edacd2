#pragma once
// Loaded assets. Every asset type derives from Asset; new types join through Stowage::RegisterType.
// JsonAsset<T> is in JsonAsset.h, so that this header needs no JSON.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Key() const { return m_key; }

private:
    friend class Stowage;
    std::string m_key;
};

// What a loader gets: the key, the resolved file and its bytes.
struct AssetSource {
    std::string key;
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string sha256 = {};  // the digest the catalogue lists for the file (hex); empty when none
};

// A file's bytes as they are; Text() views them as UTF-8 text.
class TextAsset : public Asset {
public:
    explicit TextAsset(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()}; }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace Zelt::Engine
