/*
 * Converts byte spans to LZ4 blocks and back through the LZ4 library, keeping no state between
 * calls. A block does not record its decoded length, so a caller of Compress must keep the
 * original size and pass it to Decompress. Both functions check sizes before narrowing them to the
 * library's int parameters.
 */
#include "engine/data/Lz4Block.h"

#include <limits>
#include <string>

#include <lz4.h>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Lz4Block {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
        throw ArgumentOutOfRangeError("Lz4Block::Compress: " + std::to_string(bytes.size()) +
                                      " bytes exceed the LZ4 block limit");
    }
    int size = static_cast<int>(bytes.size());
    // The bound is LZ4's worst case, slightly above the input size, so incompressible data still
    // fits; the resize below trims the block to what was written.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(LZ4_compressBound(size)));
    int written = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()),
                                       reinterpret_cast<char*>(block.data()), size, static_cast<int>(block.size()));
    if (written <= 0) throw InvalidOperationError("Lz4Block::Compress: the LZ4 encoder failed");
    block.resize(static_cast<std::size_t>(written));
    return block;
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> block, std::size_t exactSize) {
    constexpr auto kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // exactSize must stay below the int maximum, not just reach it, because the buffer gets one
    // extra byte and its size is cast to int.
    if (block.size() > kIntMax || exactSize >= kIntMax) {
        throw FormatError("Lz4Block::Decompress: sizes above 2 GB are no LZ4 block");
    }
    // A block byte expands to at most 255 bytes; refuse sizes the block cannot reach before
    // allocating them.
    if (exactSize / 255 > block.size() + 1) {
        throw FormatError("Lz4Block::Decompress: " + std::to_string(block.size()) + " bytes cannot decode to " +
                          std::to_string(exactSize));
    }
    // One spare byte: a block that decodes to more than exactSize then fails the size check
    // instead of stopping at the buffer's end.
    std::vector<std::uint8_t> bytes(exactSize + 1);
    int read = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(bytes.data()),
                                   static_cast<int>(block.size()), static_cast<int>(bytes.size()));
    // For exactSize 100, a block decoding to 101 bytes fails the next check, while one decoding to
    // 102 overruns the buffer and ends here.
    if (read < 0) throw FormatError("Lz4Block::Decompress: corrupt LZ4 block");
    if (static_cast<std::size_t>(read) != exactSize) {
        throw FormatError("Lz4Block::Decompress: the block holds " + std::to_string(read) + " bytes, expected " +
                          std::to_string(exactSize));
    }
    bytes.resize(exactSize);
    return bytes;
}

}  // namespace Zelt::Engine::Lz4Block
