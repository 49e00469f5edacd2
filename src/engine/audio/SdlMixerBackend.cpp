/*
 * Plays clips through SDL_mixer, decoding each clip once and naming each started sound by an id of
 * its own. The mixer reuses its channel numbers while ids only count up, so m_playing maps ids to
 * channels and the control methods look the id up first. Open creates an instance only after both
 * SDL audio and the mixer are up, which lets the destructor close both without asking.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {
namespace {

// Clamps, scales to the mixer's range and rounds to nearest: 0.7 of 128 is 89.6, plus 0.5 is 90.1,
// so 90. A plain cast would give 89.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME) + 0.5f);
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("SdlMixerBackend: no audio device: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("SdlMixerBackend: cannot open the mixer: ") + Mix_GetError());
        // No instance exists yet whose destructor would undo the successful SDL_InitSubSystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(channels);
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels halt before their chunks are freed, and chunks are freed before the mixer closes;
    // the mixer must not read freed samples.
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : m_chunks) {
        if (entry.second) Mix_FreeChunk(entry.second);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The key is the clip's address. The entry also holds the shared pointer, so that address cannot
// pass to another clip while the entry exists.
Mix_Chunk* SdlMixerBackend::ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    auto it = m_chunks.find(clip.get());
    if (it != m_chunks.end()) return it->second.second;
    const auto bytes = clip->Bytes();
    // The stream reads the clip's own bytes without copying them; the 1 passed to Mix_LoadWAV_RW
    // makes it close the stream, also on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) Log::Warning("SdlMixerBackend: cannot decode '" + clip->Name() + "': " + Mix_GetError());
    // A clip that fails to decode is remembered too, so it warns once.
    m_chunks.emplace(clip.get(), std::make_pair(clip, chunk));
    return chunk;
}

AudioChannel SdlMixerBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    (void)pitch;  // SDL_mixer has no pitch; the voice keeps its timing
    if (!clip) return 0;
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    // The volume goes on before the chunk starts, so no buffer mixes at the channel's old volume.
    const int free = Mix_GroupAvailable(-1);
    if (free >= 0) Mix_Volume(free, MixVolume(volume));
    const int channel = free >= 0 ? Mix_PlayChannel(free, chunk, 0) : -1;
    if (channel < 0) {
        Log::Warning("SdlMixerBackend: no free channel for '" + clip->Name() + "'");
        return 0;
    }
    // A channel number may come back that an ended voice still names: that voice is over.
    std::erase_if(m_playing, [channel](const auto& p) { return p.second.mixChannel == channel; });
    // Ids start at 1, which leaves 0 free to mean that nothing was started.
    const AudioChannel id = m_next++;
    m_playing[id] = {channel, false};
    return id;
}

void SdlMixerBackend::SetVolume(AudioChannel channel, float volume) {
    if (auto it = m_playing.find(channel); it != m_playing.end())
        Mix_Volume(it->second.mixChannel, MixVolume(volume));
}

void SdlMixerBackend::SetPaused(AudioChannel channel, bool paused) {
    auto it = m_playing.find(channel);
    if (it == m_playing.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    if (paused) {
        Mix_Pause(it->second.mixChannel);
    } else {
        Mix_Resume(it->second.mixChannel);
    }
}

void SdlMixerBackend::Stop(AudioChannel channel) {
    auto it = m_playing.find(channel);
    // An ended voice's id may be gone while its mixer channel plays something else; the lookup
    // keeps a late stop from cutting that off.
    if (it == m_playing.end()) return;
    Mix_HaltChannel(it->second.mixChannel);
    m_playing.erase(it);
}

std::optional<bool> SdlMixerBackend::IsSounding(AudioChannel channel) const {
    auto it = m_playing.find(channel);
    if (it == m_playing.end()) return false;
    // A paused voice counts as sounding, so a caller polling for the end does not mistake a pause
    // for it.
    return it->second.paused || Mix_Playing(it->second.mixChannel) != 0;
}

}  // namespace Zelt::Engine
