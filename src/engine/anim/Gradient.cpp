/*
 * Builds a colour ramp from two independent key lists and reads it at a given time. Keys from the
 * constructor, and through it from JSON, pass through SetKeys, which sorts them, and Evaluate
 * depends on that order. Colour and alpha are sampled separately by the same template, so the two
 * lists may differ in length and in key times.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

float Number(const nlohmann::json& item, const char* key) {
    // The contains test comes first because operator[] on a const json object must not be used
    // with a missing key.
    if (!item.contains(key) || !item[key].is_number())
        throw FormatError(std::string("Gradient: a key needs a number \"") + key + "\"");
    return item[key].get<float>();
}

const nlohmann::json& List(const nlohmann::json& json, const char* key) {
    // Static because the function returns a reference, which must outlive the call.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!json.contains(key)) return empty;
    if (!json[key].is_array()) throw FormatError(std::string("Gradient: \"") + key + "\" must be a list");
    return json[key];
}

// The value at t over keys sorted by time: held before the first and after the last key.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    // front() needs a non-empty list, so Evaluate tests for that before it calls here.
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        // Two keys at the same time make a hard step: with keys A and B both at 0.5, t = 0.5 stops
        // at A, while any later t blends onwards from B.
        if (t > b.time) continue;
        if (mode == GradientMode::Fixed) return get(b);
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        if (span <= 0.0f) return get(b);
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way from a to b.
        const float f = (t - a.time) / span;
        return get(a) + (get(b) - get(a)) * f;
    }
    return get(keys.back());
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
                   GradientMode mode)
    : m_mode(mode) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    // Stability matters for equal times, since the order given decides which key ends the blend
    // before the step and which starts the one after it.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    m_colors = std::move(colors);
    m_alphas = std::move(alphas);
}

Gradient Gradient::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw FormatError("Gradient: must be an object");
    GradientMode mode = GradientMode::Blend;
    if (json.contains("mode")) {
        const auto& m = json["mode"];
        // A mode that is not a string compares unequal to both names and so ends in the error
        // below.
        if (m == "Blend") {
            mode = GradientMode::Blend;
        } else if (m == "Fixed") {
            mode = GradientMode::Fixed;
        } else {
            throw FormatError("Gradient: \"mode\" must be Blend or Fixed");
        }
    }
    std::vector<GradientColorKey> colors;
    for (const auto& key : List(json, "colorKeys")) {
        if (!key.is_object() || !key.contains("color") || !key["color"].is_array() || key["color"].size() < 3)
            throw FormatError("Gradient: a colour key needs \"color\": [r, g, b]");
        const auto& c = key["color"];
        for (int i = 0; i < 3; ++i) {
            if (!c[i].is_number()) throw FormatError("Gradient: colour parts must be numbers");
        }
        colors.push_back(
            {Engine::Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()), Number(key, "time")});
    }
    std::vector<GradientAlphaKey> alphas;
    for (const auto& key : List(json, "alphaKeys")) {
        if (!key.is_object()) throw FormatError("Gradient: an alpha key must be an object");
        alphas.push_back({Number(key, "alpha"), Number(key, "time")});
    }
    return Gradient(std::move(colors), std::move(alphas), mode);
}

Color Gradient::Evaluate(float time) const {
    // Keys outside 0..1 are kept and still shape the blend: with keys at 0 and 2, time 1 lies
    // halfway between them.
    const float t = std::clamp(time, 0.0f, 1.0f);
    Color result = Color::White();
    if (!m_colors.empty()) {
        const Vector3 rgb = Sample<GradientColorKey, Vector3>(
            m_colors, t, m_mode,
            [](const GradientColorKey& k) { return Vector3(k.color.r, k.color.g, k.color.b); });
        result = Color(rgb.x, rgb.y, rgb.z, 1.0f);
    }
    if (!m_alphas.empty()) {
        result.a = Sample<GradientAlphaKey, float>(m_alphas, t, m_mode,
                                                   [](const GradientAlphaKey& k) { return k.alpha; });
    }
    return result;
}

}  // namespace Zelt::Engine
