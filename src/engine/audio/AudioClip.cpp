/*
 * Finds a sound file's length by walking its RIFF chunks and builds clips from raw asset bytes.
 * Load accepts bytes that WavLength cannot read and gives such a clip length 0, and
 * RegisterAssetType hands Load to Stowage as the reader for the type.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <string>

#include "engine/assets/Stowage.h"

namespace Zelt::Engine {
namespace {

// Reads four bytes, lowest first: 44 AC 00 00 (hex) gives 44100. The caller must have checked that
// at + 4 bytes exist.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<float> AudioClip::WavLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return std::nullopt;
    std::uint32_t byteRate = 0;
    std::optional<std::uint64_t> dataSize;
    std::size_t at = 12;
    // Chunks are word-aligned; sizes come from outside, so every step is bounds-checked.
    while (at + 8 <= bytes.size()) {
        const std::uint64_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (Tag(bytes, at, "fmt ")) {
            // Only the byte rate at offset 8 is used, but a body shorter than 16 bytes is refused
            // as a broken header.
            if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
            byteRate = U32(bytes, body + 8);
        } else if (Tag(bytes, at, "data")) {
            // A streamed file may claim more than it holds: count what is there.
            dataSize = std::min<std::uint64_t>(size, bytes.size() - body);
        }
        // An odd size has one pad byte, so size 5 moves 6 bytes on. The cap keeps a huge claimed
        // size from wrapping the position.
        at = body + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), bytes.size()));
    }
    if (byteRate == 0 || !dataSize) return std::nullopt;
    // For example, 176400 data bytes at 88200 bytes per second last 2 seconds.
    return static_cast<float>(static_cast<double>(*dataSize) / static_cast<double>(byteRate));
}

std::shared_ptr<AudioClip> AudioClip::Load(const AssetSource& source) {
    const float length = WavLength(source.bytes).value_or(0.0f);
    return std::make_shared<AudioClip>(source.key, source.bytes, length);
}

void AudioClip::RegisterAssetType() {
    if (!Stowage::TypeName<AudioClip>().empty()) return;
    Stowage::RegisterType<AudioClip>("AudioClip", &AudioClip::Load);
}

}  // namespace Zelt::Engine
