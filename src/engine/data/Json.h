#pragma once
// JSON entry points: parse, write and read values through JsonTraits, and the field list of a
// record for debug tools.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/JsonRecord.h"
#include "engine/data/JsonTraits.h"
#include "engine/data/JsonWrite.h"
#include "engine/data/JsonWriter.h"

namespace Zelt::Engine::Json {

// nullopt when `text` is no valid JSON; never throws for bad text.
std::optional<nlohmann::json> Parse(std::string_view text);
// Same; on failure `error` describes the fault.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);

// Reads `json` over `value` (members absent from `json` keep what they had). False, with `value`
// unchanged, when `json` cannot be a T at all; mismatches further down only keep their defaults.
template <class T>
bool ReadInto(T& value, const nlohmann::json& json, const ReadErrorHandler& onError = {}) {
    ReadContext context(onError);
    return context.Read(json, value);
}

// A default-constructed T read from `text`; nullopt when `text` is no valid JSON or cannot be a T.
template <class T>
std::optional<T> FromJson(std::string_view text, const ReadErrorHandler& onError = {}) {
    std::string error;
    auto json = Parse(text, error);
    if (!json) {
        if (onError) onError(ReadError{.path = {}, .message = error});
        return std::nullopt;
    }
    T value{};
    if (!ReadInto(value, *json, onError)) return std::nullopt;
    return value;
}

// One stored field of one record instance, for debug tools. Holds a reference to the field: it
// must not outlive the record.
class Field {
public:
    template <class M>
    static Field Of(std::string_view name, M& member);

    std::string_view Name() const { return m_name; }
    const std::string& TypeName() const { return m_typeName; }
    // A string field as its plain text, any other as its JSON.
    std::string GetText() const { return m_get(); }
    // The inverse of GetText. False when the text is no valid JSON or any part of it has the wrong
    // type; the field is then unchanged (unless its type cannot be copied: then it keeps what was
    // read before the fault).
    bool SetText(std::string_view text) const { return m_set(text); }

private:
    std::string_view m_name;
    std::string m_typeName;
    std::function<std::string()> m_get;
    std::function<bool(std::string_view)> m_set;
};

using FieldVisitor = std::function<void(const Field&)>;

// Every stored field of `record`, the base's first, in declaration order.
template <class T>
void VisitFields(T& record, const FieldVisitor& visitor) {
    static_assert(JsonAccess::kIsRecord<T>, "VisitFields needs a type that declares ZELT_JSON_FIELDS");
    JsonAccess::VisitFields(record, [&visitor](std::string_view name, auto& member) {
        visitor(Field::Of(name, member));
    });
}

template <class T>
std::vector<Field> Fields(T& record) {
    std::vector<Field> fields;
    VisitFields(record, [&fields](const Field& field) { fields.push_back(field); });
    return fields;
}

template <class M>
Field Field::Of(std::string_view name, M& member) {
    Field field;
    field.m_name = name;
    field.m_typeName = TypeNameOf<M>();
    field.m_get = [&member]() -> std::string {
        if constexpr (std::is_same_v<M, std::string>)
            return member;
        else
            return ToJson(member);
    };
    field.m_set = [&member](std::string_view text) -> bool {
        if constexpr (std::is_same_v<M, std::string>) {
            member = std::string(text);
            return true;
        } else {
            auto json = Parse(text);
            if (!json) return false;
            ReadContext context;
            if constexpr (std::is_copy_constructible_v<M> && std::is_move_assignable_v<M>) {
                M copy = member;
                if (!JsonTraits<M>::Read(*json, copy, context) || context.ErrorCount() > 0) return false;
                member = std::move(copy);
                return true;
            } else {
                // Not copyable: read in place, so a partial mismatch keeps what was read.
                return JsonTraits<M>::Read(*json, member, context) && context.ErrorCount() == 0;
            }
        }
    };
    return field;
}

}  // namespace Zelt::Engine::Json
