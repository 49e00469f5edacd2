#pragma once
// A JSON record file loaded as an asset.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/Asset.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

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
