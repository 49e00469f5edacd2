/*
 * Folds the enabled lights that FindAll returns into one colour product.
 */
#include "engine/render/Light.h"

#include "engine/scene/Find.h"

namespace Zelt::Engine {

Color Light::Tint() {
    Color tint = Color::White();
    for (Light* light : FindAll<Light>()) {
        if (!light->Enabled()) continue;
        const Color c = light->m_color;
        const float i = light->m_intensity;
        // Nothing is clamped: two white lights of intensity 2 give rgb 4.
        tint = Color(tint.r * c.r * i, tint.g * c.g * i, tint.b * c.b * i, tint.a);
    }
    return tint;
}

}  // namespace Zelt::Engine
