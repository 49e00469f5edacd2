#pragma once
// Raw LZ4 blocks: no frame, no magic number, no checksum.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Zelt::Engine::Lz4Block {

// One block holding `bytes`; input beyond LZ4's limit (about 2 GB) throws ArgumentOutOfRangeError.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);

// The block must decode to exactly `exactSize` bytes; a corrupt block or another size throws
// FormatError.
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> block, std::size_t exactSize);

}  // namespace Zelt::Engine::Lz4Block
