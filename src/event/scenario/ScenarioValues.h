#pragma once
// The stored form of the math values that scenario records and the stage settings carry: a colour is
// [r, g, b, a] (floats, 0 to 1), a vector [x, y] or [x, y, z] as its type has two or three parts. A
// list of another length, or one holding anything but numbers, is a mismatch.

#include <array>

#include "engine/data/JsonTraits.h"
#include "engine/data/JsonWriter.h"
#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"

namespace Zelt::App::Event::Detail {

template <std::size_t N, class J>
bool ReadFloats(const J& json, std::array<float, N>& out) {
    if (!json.is_array() || json.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!json[i].is_number()) return false;
        out[i] = json[i].template get<float>();
    }
    return true;
}

template <std::size_t N>
void WriteFloats(Engine::Json::Writer& writer, const std::array<float, N>& values) {
    writer.BeginArray();
    for (float v : values) writer.Value(v);
    writer.EndArray();
}

}  // namespace Zelt::App::Event::Detail

namespace Zelt::Engine {

template <>
struct JsonTraits<Vector2> {
    static std::string TypeName() { return "[x, y]"; }
    static void Write(Json::Writer& writer, const Vector2& v) { App::Event::Detail::WriteFloats<2>(writer, {v.x, v.y}); }
    template <class J>
    static bool Read(const J& json, Vector2& v, Json::ReadContext&) {
        std::array<float, 2> f{};
        if (!App::Event::Detail::ReadFloats(json, f)) return false;
        v = {f[0], f[1]};
        return true;
    }
};

template <>
struct JsonTraits<Vector3> {
    static std::string TypeName() { return "[x, y, z]"; }
    static void Write(Json::Writer& writer, const Vector3& v) { App::Event::Detail::WriteFloats<3>(writer, {v.x, v.y, v.z}); }
    template <class J>
    static bool Read(const J& json, Vector3& v, Json::ReadContext&) {
        std::array<float, 3> f{};
        if (!App::Event::Detail::ReadFloats(json, f)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
};

template <>
struct JsonTraits<Color> {
    static std::string TypeName() { return "[r, g, b, a]"; }
    static void Write(Json::Writer& writer, const Color& c) { App::Event::Detail::WriteFloats<4>(writer, {c.r, c.g, c.b, c.a}); }
    template <class J>
    static bool Read(const J& json, Color& c, Json::ReadContext&) {
        std::array<float, 4> f{};
        if (!App::Event::Detail::ReadFloats(json, f)) return false;
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }
};

}  // namespace Zelt::Engine
