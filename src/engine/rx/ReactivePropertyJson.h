#pragma once
// How a ReactiveProperty<T> is stored in JSON records; apart from ReactiveProperty.h so that a property
// does not bring the JSON library into every file that uses one.

#include <string>
#include <utility>

#include "engine/data/JsonTraits.h"
#include "engine/rx/ReactiveProperty.h"

namespace Zelt::Engine {

// Stored as {"value": …}; reading sets the value as SetValue does.
template <class T>
struct JsonTraits<ReactiveProperty<T>> {
    static std::string TypeName() { return "ReactiveProperty<" + Json::TypeNameOf<T>() + ">"; }
    static void Write(Json::Writer& writer, const ReactiveProperty<T>& property) {
        writer.BeginObject();
        writer.PlainKey("value");
        JsonTraits<T>::Write(writer, property.Value());
        writer.EndObject();
    }
    template <class J>
    static bool Read(const J& json, ReactiveProperty<T>& property, Json::ReadContext& context) {
        if (json.is_null()) return true;
        if (!json.is_object()) return false;
        auto member = json.find("value");
        if (member == json.end()) return true;
        T value = property.Value();
        if (context.ReadMember("value", *member, value)) property.SetValue(std::move(value));
        return true;
    }
};

}  // namespace Zelt::Engine
