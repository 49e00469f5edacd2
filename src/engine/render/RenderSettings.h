#pragma once
// RenderSettings: the process-wide scene settings: the sky material, the ambient colour (both recorded
// only) and the global fog. With fog on, world sprites blend toward the fog colour by their distance d
// from the camera along its view: the share of their own colour is, by mode, (end - d) / (end - start)
// (Linear), exp(-density · d) (Exponential) or exp(-(density · d)²) (ExponentialSquared), clamped to 0..1;
// alpha is kept. Canvases are never fogged.

#include <memory>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {

class Material;

// Numbered as content stores them; 0 is no mode.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

namespace RenderSettings {

const std::shared_ptr<Material>& Skybox();
void SetSkybox(std::shared_ptr<Material> material);
Color AmbientLight();
void SetAmbientLight(Color color);

bool Fog();
void SetFog(bool enabled);
Color FogColor();
void SetFogColor(Color color);
FogMode GetFogMode();
void SetFogMode(FogMode mode);
float FogDensity();
void SetFogDensity(float density);
float FogStartDistance();
void SetFogStartDistance(float distance);
float FogEndDistance();
void SetFogEndDistance(float distance);

// The share (0..1) of a colour left at distance d under the current fog; 1 when fog is off.
float FogFactor(float distance);
// `color` at distance d under the current fog.
Color ApplyFog(Color color, float distance);

// Defaults: no sky, ambient (0.2, 0.2, 0.2), fog off, grey (0.5, 0.5, 0.5), Linear, density 0.01, 0..300.
void Reset();

}  // namespace RenderSettings

}  // namespace Zelt::Engine
