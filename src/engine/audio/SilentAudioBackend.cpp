/*
 * Keeps a record for each started channel and makes no sound. Ids rise from 1 without reuse, so
 * the map's order is the start order and StartCount follows from m_next.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace Zelt::Engine {

AudioChannel SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    const AudioChannel id = m_next++;
    // A null clip still gets a record and a nonzero id.
    m_channels.emplace(id, Channel{clip ? clip->Name() : std::string(), volume, pitch, false});
    return id;
}

void SilentAudioBackend::SetVolume(AudioChannel channel, float volume) {
    if (auto it = m_channels.find(channel); it != m_channels.end()) it->second.volume = volume;
}

void SilentAudioBackend::SetPaused(AudioChannel channel, bool paused) {
    if (auto it = m_channels.find(channel); it != m_channels.end()) it->second.paused = paused;
}

void SilentAudioBackend::Stop(AudioChannel channel) { m_channels.erase(channel); }

}  // namespace Zelt::Engine
