/*
 * Checks the quad's size and builds its corners and triangles around the local origin.
 */
#include "engine/render/SkinnedRenderer.h"

#include <cmath>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

void SkinnedRenderer::SetSize(Vector2 size) {
    // NaN fails the comparisons and infinity fails isfinite; zero passes and bakes a collapsed
    // quad.
    if (!(size.x >= 0.0f) || !(size.y >= 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        throw ArgumentOutOfRangeError("A skinned renderer's size must be finite and not negative.");
    }
    m_size = size;
}

void SkinnedRenderer::BakeMesh(Mesh& mesh) const {
    const float hx = m_size.x * 0.5f, hy = m_size.y * 0.5f;
    // A size of 2 × 1 spans x from -1 to 1 and y from -0.5 to 0.5.
    mesh.vertices = {{-hx, -hy, 0.0f}, {-hx, hy, 0.0f}, {hx, hy, 0.0f}, {hx, -hy, 0.0f}};
    mesh.uv = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
}

}  // namespace Zelt::Engine
