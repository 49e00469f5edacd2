/*
 * Stores the shown part of the texture after checking it: one non-finite component throws and
 * keeps the previous rectangle, while negative sizes pass unchanged.
 */
#include "engine/ui/TextureImage.h"

#include <cmath>

#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Ui {

void TextureImage::SetUvRect(Rect uv) {
    // Non-finite texture coordinates would reach the rasteriser.
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(uv.width) || !std::isfinite(uv.height)) {
        throw ArgumentError("The uv rectangle of '" + GetNode().Name() + "' must be finite.");
    }
    m_uvRect = uv;
}

}  // namespace Zelt::Engine::Ui
