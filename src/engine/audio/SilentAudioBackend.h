#pragma once
// SilentAudioBackend: plays nothing and remembers every channel, so headless runs and tests can see
// what would sound. The sound system ends its voices by their clip lengths.

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace Zelt::Engine {

class SilentAudioBackend final : public IAudioBackend {
public:
    struct Channel {
        std::string clip;  // the clip's key; empty for a clip that could not be read
        float volume = 0.0f;
        float pitch = 1.0f;
        bool paused = false;
    };

    std::string_view Name() const override { return "silent"; }
    AudioChannel Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch) override;
    void SetVolume(AudioChannel channel, float volume) override;
    void SetPaused(AudioChannel channel, bool paused) override;
    void Stop(AudioChannel channel) override;
    std::optional<bool> IsSounding(AudioChannel) const override { return std::nullopt; }

    // The channels started and not stopped, by start order.
    const std::map<AudioChannel, Channel>& Channels() const { return m_channels; }
    int StartCount() const { return static_cast<int>(m_next - 1); }

private:
    std::map<AudioChannel, Channel> m_channels;
    AudioChannel m_next = 1;
};

}  // namespace Zelt::Engine
