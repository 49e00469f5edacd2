#pragma once
// AnimationCurve: a float over time from keyframes joined by cubic Hermite segments (each key's in
// and out slopes); an infinite slope makes a step. Outside the keys the wrap modes apply.
//
// JSON: {"keys":[{"time","value","inTangent","outTangent"}], "preWrap","postWrap"} with the wrap
// modes "Clamp", "Loop", "PingPong"; slopes default to 0.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace Zelt::Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class CurveWrap { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time; a key at a time already taken replaces it.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat slopes at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Broken content: FormatError.
    static AnimationCurve FromJson(const nlohmann::json& json);

    // No keys: 0; one key: its value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return m_keys; }
    int Length() const { return static_cast<int>(m_keys.size()); }
    // Index of the added key.
    int AddKey(Keyframe key);
    void RemoveKey(int index);  // out of range: ArgumentOutOfRangeError
    CurveWrap PreWrap() const { return m_pre; }
    CurveWrap PostWrap() const { return m_post; }
    void SetPreWrap(CurveWrap wrap) { m_pre = wrap; }
    void SetPostWrap(CurveWrap wrap) { m_post = wrap; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> m_keys;
    CurveWrap m_pre = CurveWrap::Clamp;
    CurveWrap m_post = CurveWrap::Clamp;
};

}  // namespace Zelt::Engine
