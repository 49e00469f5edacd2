#pragma once
// How one record property of each value type is stored: MessagePack (the master data file) and
// JSON (the authored content and dumps). The JSON members are templates (J is Json): this header needs
// only json_fwd.hpp, and the files that convert include nlohmann/json.hpp.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/data/MsgPackReader.h"
#include "engine/data/MsgPackWriter.h"
#include "engine/runtime/Errors.h"
#include "engine/text/EnumNames.h"
#include "master/db/MstString.h"

namespace Zelt::App::Mst {

using Json = nlohmann::ordered_json;

// Json, named through T, for code in templates that must not need the full JSON header until it is
// instantiated.
template <class T>
struct DeferredJson {
    using type = Json;
};

template <class T>
struct FieldCodec;

template <>
struct FieldCodec<MstString> {
    static constexpr std::string_view kTypeName = "string";
    static void Write(Engine::MsgPack::Writer& w, const MstString& v) {
        if (v.HasValue()) {
            w.WriteString(v.View());
        } else {
            w.WriteNil();
        }
    }
    // Pooled, so the text outlives the bytes it was read from.
    static MstString Read(Engine::MsgPack::Reader& r) {
        if (r.TryReadNil()) return {};
        return MstString(r.ReadStringView());
    }
    template <class J = Json>
    static J ToJson(const MstString& v) {
        return v.HasValue() ? J(v.Str()) : J(nullptr);
    }
    template <class J>
    static MstString FromJson(const J& j) {
        if (j.is_null()) return {};
        if (!j.is_string()) throw Engine::FormatError("expected a text or null");
        return MstString(j.template get_ref<const std::string&>());
    }
};

template <>
struct FieldCodec<std::int32_t> {
    static constexpr std::string_view kTypeName = "int";
    static void Write(Engine::MsgPack::Writer& w, std::int32_t v) { w.WriteInt(v); }
    static std::int32_t Read(Engine::MsgPack::Reader& r) { return r.ReadInt32(); }
    template <class J = Json>
    static J ToJson(std::int32_t v) {
        return J(v);
    }
    template <class J>
    static std::int32_t FromJson(const J& j) {
        if (!j.is_number_integer()) throw Engine::FormatError("expected an integer");
        auto v = j.template get<std::int64_t>();
        if (j.is_number_unsigned() && j.template get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) {
            throw Engine::FormatError("integer out of the 32-bit range");
        }
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            throw Engine::FormatError("integer out of the 32-bit range");
        }
        return static_cast<std::int32_t>(v);
    }
};

template <>
struct FieldCodec<bool> {
    static constexpr std::string_view kTypeName = "bool";
    static void Write(Engine::MsgPack::Writer& w, bool v) { w.WriteBool(v); }
    static bool Read(Engine::MsgPack::Reader& r) { return r.ReadBool(); }
    template <class J = Json>
    static J ToJson(bool v) {
        return J(v);
    }
    template <class J>
    static bool FromJson(const J& j) {
        if (!j.is_boolean()) throw Engine::FormatError("expected true or false");
        return j.template get<bool>();
    }
};

template <>
struct FieldCodec<float> {
    static constexpr std::string_view kTypeName = "float";
    static void Write(Engine::MsgPack::Writer& w, float v) { w.WriteFloat(v); }
    static float Read(Engine::MsgPack::Reader& r) { return r.ReadFloat(); }
    template <class J = Json>
    static J ToJson(float v) {
        return J(static_cast<double>(v));
    }
    template <class J>
    static float FromJson(const J& j) {
        if (!j.is_number()) throw Engine::FormatError("expected a number");
        return static_cast<float>(j.template get<double>());
    }
};

template <>
struct FieldCodec<double> {
    static constexpr std::string_view kTypeName = "double";
    static void Write(Engine::MsgPack::Writer& w, double v) { w.WriteDouble(v); }
    static double Read(Engine::MsgPack::Reader& r) { return r.ReadDouble(); }
    template <class J = Json>
    static J ToJson(double v) {
        return J(v);
    }
    template <class J>
    static double FromJson(const J& j) {
        if (!j.is_number()) throw Engine::FormatError("expected a number");
        return j.template get<double>();
    }
};

// Stops ordinary lookup: only names declared with ZELT_MST_ENUM_TYPE_NAME take part.
void ZeltMstEnumTypeName() = delete;

template <class E>
concept HasMasterEnumTypeName = requires {
    ZeltMstEnumTypeName(static_cast<E*>(nullptr));
};

// Whether a value is a declared member of its master enumeration (enumerations without names
// accept every value).
template <class E>
bool IsMasterEnumMember(E value) {
    if constexpr (Engine::NamedEnum<E>) {
        return Engine::IsEnumDefined(value);
    } else {
        return true;
    }
}

// Master enumerations: stored as their 32-bit value. The codec itself takes any value; readers of
// files and authored content refuse values that name no member.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr std::string_view kTypeName = [] {
        if constexpr (HasMasterEnumTypeName<E>) {
            return std::string_view(ZeltMstEnumTypeName(static_cast<E*>(nullptr)));
        } else {
            return std::string_view("enum");
        }
    }();
    static void Write(Engine::MsgPack::Writer& w, E v) { w.WriteInt(static_cast<std::int64_t>(v)); }
    static E Read(Engine::MsgPack::Reader& r) { return static_cast<E>(r.ReadInt32()); }
    template <class J = Json>
    static J ToJson(E v) {
        return J(static_cast<std::int32_t>(v));
    }
    template <class J>
    static E FromJson(const J& j) {
        if (j.is_string()) {
            E value{};
            if (!Engine::TryParseEnum(j.template get_ref<const std::string&>(), value, {})) {
                throw Engine::FormatError("'" + j.template get<std::string>() + "' is no member name");
            }
            return value;
        }
        auto value = static_cast<E>(FieldCodec<std::int32_t>::FromJson(j));
        if (!IsMasterEnumMember(value)) {
            throw Engine::FormatError(std::to_string(static_cast<std::int32_t>(value)) + " names no member of " +
                                      std::string(kTypeName));
        }
        return value;
    }
};

}  // namespace Zelt::App::Mst

// The name of a master enumeration in schema descriptions; write it beside the enum's declaration.
#define ZELT_MST_ENUM_TYPE_NAME(E, text) \
    constexpr std::string_view ZeltMstEnumTypeName(E*) { return text; }
