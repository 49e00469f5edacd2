#pragma once
// Records that other objects hold by identity are kept as shared_ptr; in JSON they are plain
// objects, and a missing one is written as the record's defaults.

#include <memory>

#include "engine/data/JsonTraits.h"

namespace Zelt::Engine {

template <class T>
struct JsonTraits<std::shared_ptr<T>> {
    static std::string TypeName() { return Json::TypeNameOf<T>(); }
    static void Write(Json::Writer& writer, const std::shared_ptr<T>& value) {
        if (value) {
            JsonTraits<T>::Write(writer, *value);
        } else {
            T defaults{};
            JsonTraits<T>::Write(writer, defaults);
        }
    }
    static bool Read(const nlohmann::json& json, std::shared_ptr<T>& value, Json::ReadContext& context) {
        auto item = std::make_shared<T>();
        if (!JsonTraits<T>::Read(json, *item, context)) return false;
        value = std::move(item);
        return true;
    }
};

}  // namespace Zelt::Engine
