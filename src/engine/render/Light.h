#pragma once
// Light: a scene light with colour and intensity. World sprites take the product of every active,
// enabled light's colour × intensity (rgb; alpha untouched) as a tint; with no light they are untinted.
// Canvases are never lit.

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class Light : public Component {
public:
    Light() = default;

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }

    // The tint world sprites take from the lights live now: white when there are none.
    static Color Tint();

private:
    Color m_color = Color::White();
    float m_intensity = 1.0f;
};

}  // namespace Zelt::Engine
