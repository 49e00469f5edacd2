#pragma once
// Loaded assets. Every asset type derives from Asset; new types join through Stowage::RegisterType.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/Json.h"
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

// A JSON record file read into T (ZELT_JSON_FIELDS or JsonTraits).
template <class T>
class JsonAsset : public Asset {
public:
    explicit JsonAsset(T value) : m_value(std::move(value)) {}
    const T& Value() const { return m_value; }
    T& Value() { return m_value; }

    // The loader to register: RegisterType<JsonAsset<T>>(name, JsonAsset<T>::Load).
    static std::shared_ptr<JsonAsset> Load(const AssetSource& source) {
        std::string error;
        auto value = Json::FromJson<T>(
            std::string_view(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size()),
            [&](const Json::ReadError& e) {
                if (error.empty()) error = e.message;
            });
        if (!value) throw AssetLoadError("'" + source.key + "' is no valid JSON record: " + error);
        return std::make_shared<JsonAsset>(std::move(*value));
    }

private:
    T m_value;
};

}  // namespace Zelt::Engine
