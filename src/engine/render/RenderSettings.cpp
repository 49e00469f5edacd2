/*
 * Keeps the scene settings in one process-wide record that the getters and setters read and write
 * directly, with no range checks. The fog values meet in FogFactor, which turns a distance into a
 * share, and ApplyFog mixes the two colours by that share.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/render/Material.h"

namespace Zelt::Engine::RenderSettings {

namespace {

struct State {
    std::shared_ptr<Material> skybox;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::Linear;
    float density = 0.01f;
    float start = 0.0f;
    float end = 300.0f;
};

// Built on the first call, so other statics may use the settings while they are still being
// initialised.
State& S() {
    static State state;
    return state;
}

}  // namespace

// The reference follows later SetSkybox and Reset calls; copy the pointer to hold on to a
// material.
const std::shared_ptr<Material>& Skybox() { return S().skybox; }
void SetSkybox(std::shared_ptr<Material> material) { S().skybox = std::move(material); }
Color AmbientLight() { return S().ambient; }
void SetAmbientLight(Color color) { S().ambient = color; }

bool Fog() { return S().fog; }
void SetFog(bool enabled) { S().fog = enabled; }
Color FogColor() { return S().fogColor; }
void SetFogColor(Color color) { S().fogColor = color; }
FogMode GetFogMode() { return S().mode; }
void SetFogMode(FogMode mode) { S().mode = mode; }
float FogDensity() { return S().density; }
void SetFogDensity(float density) { S().density = density; }
float FogStartDistance() { return S().start; }
void SetFogStartDistance(float distance) { S().start = distance; }
float FogEndDistance() { return S().end; }
void SetFogEndDistance(float distance) { S().end = distance; }

float FogFactor(float d) {
    const State& s = S();
    if (!s.fog) return 1.0f;
    float f = 1.0f;
    switch (s.mode) {
        case FogMode::Linear:
            // A zero-length band fogs everything at or past it.
            f = s.end > s.start ? (s.end - d) / (s.end - s.start) : (d < s.end ? 1.0f : 0.0f);
            break;
        case FogMode::Exponential:
            f = std::exp(-s.density * d);
            break;
        case FogMode::ExponentialSquared: {
            const float x = s.density * d;
            f = std::exp(-(x * x));
            break;
        }
    }
    // With the default band, d = 75 gives (300 - 75) / 300 = 0.75. The finite check comes first so
    // that a NaN ends as full fog and does not reach the colour mix.
    return std::isfinite(f) ? Math::Clamp01(f) : 0.0f;
}

Color ApplyFog(Color color, float distance) {
    const float f = FogFactor(distance);
    if (f >= 1.0f) return color;
    const Color fog = S().fogColor;
    // Red 1.0 with fog red 0.5 at f = 0.75 gives 0.5 + 0.5 · 0.75 = 0.875.
    return Color(fog.r + (color.r - fog.r) * f, fog.g + (color.g - fog.g) * f, fog.b + (color.b - fog.b) * f, color.a);
}

void Reset() { S() = State{}; }

}  // namespace Zelt::Engine::RenderSettings
