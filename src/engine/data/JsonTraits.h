#pragma once
// JsonTraits<T>: how one C++ type is written to and read from JSON. Built in: bool, every integer
// width, float, double, std::string, std::vector<T>, std::optional<T>, enums (as their integer) and
// records (ZELT_JSON_FIELDS, in JsonRecord.h). Other modules add their own specialisations:
//
//     template <class T> struct JsonTraits<Box<T>> {
//         static void Write(Json::Writer& writer, const Box<T>& value);
//         // False when `json` cannot be a Box<T> at all; `value` is then unchanged and the caller
//         // reports the mismatch. Inner values go through context.ReadMember / ReadElement, which
//         // report their own mismatches and keep their defaults.
//         static bool Read(const nlohmann::json& json, Box<T>& value, Json::ReadContext& context);
//         static std::string TypeName();   // optional: the type as debug tools show it
//     };
//
// The built-in Read members are templates over the JSON type (deduced, always nlohmann::json), so
// this header needs only json_fwd.hpp: a file that only declares records never compiles the JSON
// library. A file that reads includes nlohmann/json.hpp (engine/data/Json.h does), and so does a
// header whose own traits use the JSON value (or its Read is a template too).
//
// Maps are never stored: a record that must keep one mirrors it into lists in OnBeforeWrite and
// rebuilds it in OnAfterRead.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/JsonWriter.h"

namespace Zelt::Engine {

template <class T>
inline constexpr bool kJsonDependentFalse = false;

template <class T>
struct JsonTraits {
    static_assert(kJsonDependentFalse<T>,
                  "no JsonTraits for this type: declare ZELT_JSON_FIELDS in it or specialise JsonTraits");
};

namespace Json {

struct ReadError {
    std::string path;     // "m_deck[2].m_id"; empty for the whole value
    std::string message;  // "expected int32, found \"abc\""
};

using ReadErrorHandler = std::function<void(const ReadError&)>;

// State of one read: the path to the value being read and the optional error handler.
// A mismatch never stops the read; the value keeps what it had and reading goes on.
class ReadContext {
public:
    explicit ReadContext(ReadErrorHandler handler = {}) : m_handler(std::move(handler)) {}

    // Reads `json` into `value`; on a mismatch reports it and leaves `value` unchanged.
    template <class T>
    bool Read(const nlohmann::json& json, T& value);
    template <class T>
    bool ReadMember(std::string_view key, const nlohmann::json& json, T& value);
    template <class T>
    bool ReadElement(std::size_t index, const nlohmann::json& json, T& value);

    // Reports `message` at the current path.
    void Report(std::string message);
    void ReportMismatch(const nlohmann::json& json, const std::string& expectedType);
    std::size_t ErrorCount() const { return m_errors; }
    std::string Path() const;

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    class Scope {
    public:
        Scope(ReadContext& context, Segment segment) : m_context(context) { context.m_path.push_back(segment); }
        ~Scope() { m_context.m_path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& m_context;
    };

    ReadErrorHandler m_handler;
    std::vector<Segment> m_path;
    std::size_t m_errors = 0;
};

namespace Detail {

// The compiler's spelling of T, for types whose traits give no name.
template <class T>
std::string RawTypeName() {
    std::string_view text = __PRETTY_FUNCTION__;
    auto begin = text.find("T = ");
    if (begin == std::string_view::npos) return std::string(text);
    begin += 4;
    auto end = text.find_first_of(";]", begin);
    return std::string(text.substr(begin, end - begin));
}

template <class T>
concept HasTypeName = requires {
    { JsonTraits<T>::TypeName() } -> std::convertible_to<std::string>;
};

}  // namespace Detail

template <class T>
std::string TypeNameOf() {
    if constexpr (Detail::HasTypeName<T>)
        return std::string(JsonTraits<T>::TypeName());
    else
        return Detail::RawTypeName<T>();
}

template <class T>
bool ReadContext::Read(const nlohmann::json& json, T& value) {
    if (JsonTraits<T>::Read(json, value, *this)) return true;
    ReportMismatch(json, TypeNameOf<T>());
    return false;
}

template <class T>
bool ReadContext::ReadMember(std::string_view key, const nlohmann::json& json, T& value) {
    Scope scope(*this, {.key = key, .index = 0, .isIndex = false});
    return Read(json, value);
}

template <class T>
bool ReadContext::ReadElement(std::size_t index, const nlohmann::json& json, T& value) {
    Scope scope(*this, {.key = {}, .index = index, .isIndex = true});
    return Read(json, value);
}

}  // namespace Json

// ---- Built-in traits ----

template <>
struct JsonTraits<bool> {
    static std::string TypeName() { return "bool"; }
    static void Write(Json::Writer& writer, bool value) { writer.Value(value); }
    template <class J>
    static bool Read(const J& json, bool& value, Json::ReadContext&) {
        if (!json.is_boolean()) return false;
        value = json.template get<bool>();
        return true;
    }
};

// Integers read only from JSON integers; a value outside the target's range is a mismatch.
template <std::integral T>
    requires(!std::same_as<T, bool>)
struct JsonTraits<T> {
    static std::string TypeName() {
        std::string name = std::is_signed_v<T> ? "int" : "uint";
        return name + std::to_string(sizeof(T) * 8);
    }
    static void Write(Json::Writer& writer, T value) { writer.Value(value); }
    template <class J>
    static bool Read(const J& json, T& value, Json::ReadContext&) {
        if (json.is_number_unsigned()) {
            auto number = json.template get<std::uint64_t>();
            if (!std::in_range<T>(number)) return false;
            value = static_cast<T>(number);
            return true;
        }
        if (json.is_number_integer()) {
            auto number = json.template get<std::int64_t>();
            if (!std::in_range<T>(number)) return false;
            value = static_cast<T>(number);
            return true;
        }
        return false;
    }
};

// Floats read from any JSON number; a magnitude that would round to infinity is a mismatch.
template <std::floating_point T>
    requires(std::same_as<T, float> || std::same_as<T, double>)
struct JsonTraits<T> {
    static std::string TypeName() { return std::same_as<T, float> ? "float" : "double"; }
    static void Write(Json::Writer& writer, T value) { writer.Value(value); }
    template <class J>
    static bool Read(const J& json, T& value, Json::ReadContext&) {
        // Integers convert straight to T: going through double would round twice.
        if (json.is_number_unsigned()) {
            value = static_cast<T>(json.template get<std::uint64_t>());
            return true;
        }
        if (json.is_number_integer()) {
            value = static_cast<T>(json.template get<std::int64_t>());
            return true;
        }
        if (!json.is_number_float()) return false;
        double number = json.template get<double>();
        if constexpr (std::same_as<T, float>) {
            // The midpoint between FLT_MAX and 2^128 and beyond rounds to infinity.
            if (std::fabs(number) >= 0x1.ffffffp+127) return false;
        }
        value = static_cast<T>(number);
        return true;
    }
};

// A null string reads as "".
template <>
struct JsonTraits<std::string> {
    static std::string TypeName() { return "string"; }
    static void Write(Json::Writer& writer, const std::string& value) { writer.Value(value); }
    template <class J>
    static bool Read(const J& json, std::string& value, Json::ReadContext&) {
        if (json.is_null()) {
            value.clear();
            return true;
        }
        if (!json.is_string()) return false;
        value = json.template get_ref<const std::string&>();
        return true;
    }
};

// Enums are stored as their integer value.
template <class T>
    requires std::is_enum_v<T>
struct JsonTraits<T> {
    using Underlying = std::underlying_type_t<T>;
    static void Write(Json::Writer& writer, T value) {
        JsonTraits<Underlying>::Write(writer, static_cast<Underlying>(value));
    }
    template <class J>
    static bool Read(const J& json, T& value, Json::ReadContext& context) {
        Underlying number{};
        if (!JsonTraits<Underlying>::Read(json, number, context)) return false;
        value = static_cast<T>(number);
        return true;
    }
};

// A null list reads as []; an element of the wrong type keeps its default and keeps its place.
template <class T, class Allocator>
struct JsonTraits<std::vector<T, Allocator>> {
    static std::string TypeName() { return "list<" + Json::TypeNameOf<T>() + ">"; }
    static void Write(Json::Writer& writer, const std::vector<T, Allocator>& value) {
        writer.BeginArray();
        for (const auto& item : value) JsonTraits<T>::Write(writer, item);
        writer.EndArray();
    }
    template <class J>
    static bool Read(const J& json, std::vector<T, Allocator>& value, Json::ReadContext& context) {
        if (json.is_null()) {
            value.clear();
            return true;
        }
        if (!json.is_array()) return false;
        std::vector<T, Allocator> items;
        items.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            T item{};
            context.ReadElement(i, json[i], item);
            items.push_back(std::move(item));
        }
        value = std::move(items);
        return true;
    }
};

// null is the empty optional.
template <class T>
struct JsonTraits<std::optional<T>> {
    static std::string TypeName() { return "optional<" + Json::TypeNameOf<T>() + ">"; }
    static void Write(Json::Writer& writer, const std::optional<T>& value) {
        if (value.has_value())
            JsonTraits<T>::Write(writer, *value);
        else
            writer.Null();
    }
    template <class J>
    static bool Read(const J& json, std::optional<T>& value, Json::ReadContext& context) {
        if (json.is_null()) {
            value.reset();
            return true;
        }
        if (value.has_value()) return JsonTraits<T>::Read(json, *value, context);
        T item{};
        if (!JsonTraits<T>::Read(json, item, context)) return false;
        value = std::move(item);
        return true;
    }
};

template <class K, class V, class C, class A>
struct JsonTraits<std::map<K, V, C, A>> {
    static_assert(kJsonDependentFalse<K>,
                  "maps are never stored: mirror the map into lists in OnBeforeWrite and rebuild it in OnAfterRead");
};

template <class K, class V, class H, class E, class A>
struct JsonTraits<std::unordered_map<K, V, H, E, A>> {
    static_assert(kJsonDependentFalse<K>,
                  "maps are never stored: mirror the map into lists in OnBeforeWrite and rebuild it in OnAfterRead");
};

}  // namespace Zelt::Engine
