/*
 * Turns two element sizes into one byte block, refusing sizes that are not positive before
 * anything is allocated.
 */
#include "engine/render/GraphicsBuffer.h"

#include <cstddef>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

GraphicsBuffer::GraphicsBuffer(int count, int stride) : m_count(count), m_stride(stride) {
    if (count <= 0 || stride <= 0) throw ArgumentOutOfRangeError("A graphics buffer needs a positive count and stride.");
    // Widened before multiplying, so the product is not computed in int.
    m_bytes.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(stride));
}

}  // namespace Zelt::Engine
