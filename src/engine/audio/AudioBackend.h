#pragma once
// Where voices sound. The sound system keeps all state (what plays, volumes, fades, ages); a backend
// only starts, adjusts and stops channels. Backends run on the main loop; none calls back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Zelt::Engine {

class AudioClip;

using AudioChannel = std::uint64_t;  // 0: none

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // Starts a clip (nullptr: a clip that could not be read) at volume 0..1; 0 when it cannot.
    virtual AudioChannel Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch) = 0;
    virtual void SetVolume(AudioChannel channel, float volume) = 0;
    virtual void SetPaused(AudioChannel channel, bool paused) = 0;
    virtual void Stop(AudioChannel channel) = 0;
    // Whether the channel still sounds; nullopt when the backend cannot tell (the clip length decides).
    virtual std::optional<bool> IsSounding(AudioChannel channel) const = 0;
};

}  // namespace Zelt::Engine
