#pragma once
// Gradient: a colour over 0..1 from colour keys and alpha keys, blended linearly between keys, or in
// Fixed mode stepped (a key's value holds from the previous key's time up to its own).
//
// JSON: {"mode":"Blend"|"Fixed", "colorKeys":[{"time","color":[r,g,b]}], "alphaKeys":[{"time","alpha"}]}

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode mode = GradientMode::Blend);
    static Gradient FromJson(const nlohmann::json& json);  // broken content: FormatError

    // time is clamped to 0..1. No colour keys: white; no alpha keys: opaque.
    Color Evaluate(float time) const;

    const std::vector<GradientColorKey>& ColorKeys() const { return m_colors; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return m_alphas; }
    // Keys are sorted by time (stable for equal times).
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    GradientMode Mode() const { return m_mode; }
    void SetMode(GradientMode mode) { m_mode = mode; }

private:
    std::vector<GradientColorKey> m_colors;
    std::vector<GradientAlphaKey> m_alphas;
    GradientMode m_mode = GradientMode::Blend;
};

}  // namespace Zelt::Engine
