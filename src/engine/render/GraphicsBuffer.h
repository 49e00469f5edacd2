#pragma once
// GraphicsBuffer: a block of structured data handed to effects, `count` elements of `stride` bytes.

#include <cstdint>
#include <vector>

namespace Zelt::Engine {

class GraphicsBuffer {
public:
    // A count or stride that is not positive: ArgumentOutOfRangeError. The bytes start zeroed.
    GraphicsBuffer(int count, int stride);

    int Count() const { return m_count; }
    int Stride() const { return m_stride; }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    int m_count = 0;
    int m_stride = 0;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace Zelt::Engine
