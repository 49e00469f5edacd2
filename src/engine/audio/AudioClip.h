#pragma once
// AudioClip: the bytes of a sound file and its length. The catalogue type is "AudioClip"; the SDL
// backend decodes the bytes, the silent backend only needs the length.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Zelt::Engine {

class AudioClip : public Asset {
public:
    // length: seconds; 0 when unknown.
    AudioClip(std::string name, std::vector<std::uint8_t> bytes, float length)
        : m_name(std::move(name)), m_bytes(std::move(bytes)), m_length(length) {}

    // The key it was read under.
    const std::string& Name() const { return m_name; }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    float Length() const { return m_length; }

    // The length of a RIFF/WAVE file from its format and data chunks; nullopt for anything else or a
    // header that does not add up.
    static std::optional<float> WavLength(std::span<const std::uint8_t> bytes);
    // Any file: WAV files get their length, others 0 (the sound definition gives it).
    static std::shared_ptr<AudioClip> Load(const AssetSource& source);
    // Registers "AudioClip" with Stowage unless it is already there.
    static void RegisterAssetType();

private:
    std::string m_name;
    std::vector<std::uint8_t> m_bytes;
    float m_length;
};

}  // namespace Zelt::Engine
