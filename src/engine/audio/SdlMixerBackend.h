#pragma once
// SdlMixerBackend: SDL2_mixer. Every sound and song is a decoded chunk on a mixer channel of its own,
// so several playlists and effects sound together. Opened only where a sound device is wanted.

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace Zelt::Engine {

class SdlMixerBackend final : public IAudioBackend {
public:
    // Opens the audio device; nullptr (and a warning) when SDL cannot.
    static std::unique_ptr<SdlMixerBackend> Open(int channels = 64);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view Name() const override { return "sdl-mixer"; }
    AudioChannel Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch) override;
    void SetVolume(AudioChannel channel, float volume) override;
    void SetPaused(AudioChannel channel, bool paused) override;
    void Stop(AudioChannel channel) override;
    std::optional<bool> IsSounding(AudioChannel channel) const override;

private:
    SdlMixerBackend() = default;
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip);

    struct Playing {
        int mixChannel = -1;
        bool paused = false;
    };
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, Mix_Chunk*>> m_chunks;
    std::map<AudioChannel, Playing> m_playing;
    AudioChannel m_next = 1;
};

}  // namespace Zelt::Engine
