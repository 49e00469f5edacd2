/*
 * Stores keys sorted by time and evaluates the cubic between the two that surround a given time.
 * The constructor, the factories and FromJson all add keys through AddKey, which keeps times
 * unique and ascending; Evaluate relies on that for its binary search and for dividing by the gap
 * between keys. Times outside the keys are first clamped or folded back by the wrap modes.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Math.h"

namespace Zelt::Engine {
namespace {

// A missing entry means Clamp. A value that is not a string falls through to the same error as an
// unknown name.
CurveWrap WrapOf(const nlohmann::json& json, const char* key) {
    if (!json.contains(key)) return CurveWrap::Clamp;
    const auto& v = json[key];
    if (v.is_string()) {
        const auto name = v.get<std::string>();
        if (name == "Clamp") return CurveWrap::Clamp;
        if (name == "Loop") return CurveWrap::Loop;
        if (name == "PingPong") return CurveWrap::PingPong;
    }
    throw FormatError(std::string("Animation curve: \"") + key + "\" must be Clamp, Loop or PingPong");
}

// The fallback covers only an absent optional entry; one that is present but not a number is an
// error even when optional.
float NumberOf(const nlohmann::json& key, const char* name, float fallback, bool required) {
    if (!key.contains(name)) {
        if (required) throw FormatError(std::string("Animation curve: a key lacks \"") + name + "\"");
        return fallback;
    }
    if (!key[name].is_number())
        throw FormatError(std::string("Animation curve: \"") + name + "\" must be a number");
    return key[name].get<float>();
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const auto& key : keys) AddKey(key);
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes a single key and valueEnd is
    // dropped.
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}});
    // Both facing slopes equal the line's own, which makes the cubic straight: from (0, 1) to (2,
    // 5) the slope is 2, and time 1 gives 3.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}});
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw FormatError("Animation curve: must be an object");
    AnimationCurve curve;
    if (json.contains("keys")) {
        if (!json["keys"].is_array()) throw FormatError("Animation curve: \"keys\" must be a list");
        for (const auto& key : json["keys"]) {
            if (!key.is_object()) throw FormatError("Animation curve: a key must be an object");
            curve.AddKey({NumberOf(key, "time", 0.0f, true), NumberOf(key, "value", 0.0f, true),
                          NumberOf(key, "inTangent", 0.0f, false), NumberOf(key, "outTangent", 0.0f, false)});
        }
    }
    curve.m_pre = WrapOf(json, "preWrap");
    curve.m_post = WrapOf(json, "postWrap");
    return curve;
}

int AnimationCurve::AddKey(Keyframe key) {
    // Finds the first key not earlier than the new one; it is either the key to replace or the
    // place to insert before.
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_keys.end() && it->time == key.time) {
        *it = key;
    } else {
        it = m_keys.insert(it, key);
    }
    return static_cast<int>(it - m_keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length())
        throw ArgumentOutOfRangeError("No curve key at index " + std::to_string(index));
    m_keys.erase(m_keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    // A single key has no span to wrap in, so its value holds at any time. NaN would fail every
    // comparison below, so it takes the first key's value.
    if (m_keys.size() == 1 || std::isnan(time)) return m_keys.front().value;
    const float start = m_keys.front().time;
    const float end = m_keys.back().time;
    const float span = end - start;
    // Clamp returns the final value. Loop and PingPong instead change the captured time and return
    // nothing, so evaluation goes on inside the keys: with keys at 1 and 3, Loop turns 4.5 into
    // 2.5.
    auto wrapped = [&](CurveWrap wrap, float edgeValue) -> std::optional<float> {
        switch (wrap) {
            case CurveWrap::Clamp:
                return edgeValue;
            case CurveWrap::Loop:
                time = start + Math::Repeat(time - start, span);
                return std::nullopt;
            case CurveWrap::PingPong:
                time = start + Math::PingPong(time - start, span);
                return std::nullopt;
        }
        return edgeValue;
    };
    if (time < start) {
        if (auto v = wrapped(m_pre, m_keys.front().value)) return *v;
    } else if (time > end) {
        if (auto v = wrapped(m_post, m_keys.back().value)) return *v;
    }
    // Picks the first key strictly later than time, so k0.time <= time < k1.time. At exactly the
    // last key's time there is none, and that key's value is returned.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == m_keys.end()) return m_keys.back().value;
    if (next == m_keys.begin()) return m_keys.front().value;
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float dt = k1.time - k0.time;
    // Tested before the slopes are used, as infinity would spoil the sums. The value holds at k0
    // and jumps on reaching k1.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Slopes are per unit of time, while s runs from 0 to 1 across the segment, so they are scaled
    // by its length.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // Hermite weights. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125: from (0, 0) with out slope
    // 2 to (2, 4) with in slope 0, time 1 gives 0.125 * 4 + 0.5 * 4 = 2.5.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

}  // namespace Zelt::Engine
