#pragma once
// Mesh: the triangles a world renderer draws, in its node's local space.

#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;  // one per vertex, 0..1 from the texture's bottom-left
    std::vector<int> triangles;  // three vertex indices each
};

}  // namespace Zelt::Engine
