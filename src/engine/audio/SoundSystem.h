#pragma once
// SoundSystem: the sound middleware. It holds the set-up (buses, sound groups, playlists and their
// controllers), the playing voices and every volume, runs fades and ends voices in the operations
// step by the unscaled frame time, and hands the sounding itself to a backend (SDL2_mixer, or the
// silent one for headless runs and tests).
//
// Volumes multiply: a voice sounds at play volume x variation x group (fades included) x bus x
// master; a song at song x controller (fades included) x playlist master x master. Muting gives 0.
// Finished callbacks and ended streams fire in the operations step, never inside the call that stops.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundSetup.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

namespace Zelt::Engine {

class AudioClip;

using VoiceId = std::uint64_t;  // 0: none

struct PlayOptions {
    std::optional<float> pitch{};  // default 1; the voice lasts length / pitch
    float delay = 0.0f;            // seconds before it sounds (its age counts from then)
    std::string variation{};       // a variation by name; empty: one at random (the cosmetics stream)
};

struct PlayResult {
    VoiceId voice = 0;
    std::string variation;
};

struct VoiceInfo {
    VoiceId voice = 0;
    std::string group;
    std::string bus;
    std::string output;       // the bus's output mixer
    std::string outputGroup;  // the bus's mixer group
    float age = 0.0f;         // seconds played
};

struct BusInfo {
    std::string name;
    std::string output;
    std::string outputGroup;
    float volume = 1.0f;
};

struct ControllerInfo {
    std::string name;
    std::string playlist;
    std::string currentSong;  // alias; empty when nothing plays
    VoiceId voice = 0;        // the current song's voice
    bool paused = false;
};

// A weak handle on one playing voice; every call on an ended voice does nothing.
class SoundHandle {
public:
    SoundHandle() = default;
    explicit SoundHandle(VoiceId voice) : m_voice(voice) {}
    VoiceId Id() const { return m_voice; }
    bool IsPlaying() const;
    void Stop() const;
    // One value, then completion, when the voice ends (stopped or played out); at once when it has.
    Observable<Unit> Ended() const;

private:
    VoiceId m_voice = 0;
};

namespace SoundSystem {

// The backend (nullptr: a silent one). Hooks Update() into the operations step; calling again replaces
// the backend and the hook, after stopping everything that plays.
void Install(std::unique_ptr<IAudioBackend> backend = nullptr);
bool IsInstalled();
IAudioBackend& Backend();
// Advances ages and fades by seconds, ends voices, advances playlists and runs finished callbacks.
void Update(float seconds);
// For tests: unhooks, stops everything silently and forgets the set-up, groups and volumes.
void Reset();

// ---- set-up ----
// Adds the buses, groups, playlists and controllers (a name already there: replaced, and logged).
// From then on the main object exists until UnloadSetup().
void LoadSetup(const SoundSetup& setup);
void UnloadSetup();
bool HasMainObject();
// Ready to play: installed with a set-up.
bool IsReady();
// Clips come from the catalogue ("AudioClip" entries) by key; a key that is missing or unreadable is
// logged once and plays silent for the definition's length. Replaceable for tests.
using ClipResolver = std::function<std::shared_ptr<const AudioClip>(const std::string& key)>;
void SetClipResolver(ClipResolver resolver);

// ---- sound groups ----
bool HasGroup(std::string_view name);
// The bus a group plays through; empty for the master output or an unknown group.
std::string GroupBus(std::string_view name);
std::vector<std::string> GroupNames();
// Adds a group on behalf of creator (any non-zero identity). An existing name: false, and a warning
// only when errorOnExisting.
bool CreateGroupFromDefinition(const SoundGroupDefinition& definition, std::uintptr_t creator,
                               bool errorOnExisting = false);
// Stops and removes the groups the creator added.
void RemoveGroupsOf(std::uintptr_t creator);
bool RemoveGroup(std::string_view name);

// A group that does not exist, or has no variation: nullopt (logged).
std::optional<PlayResult> PlaySound(std::string_view group, float volume = 1.0f,
                                    const PlayOptions& options = {});
// fn runs once when the voice ends, in the operations step. A voice that is not playing: false.
bool OnVoiceFinished(VoiceId voice, std::function<void()> fn);
bool IsPlaying(VoiceId voice);
void StopVoice(VoiceId voice);
// The playing voices of the sound groups (songs are the controllers'), oldest first.
std::vector<VoiceInfo> PlayingVoices();
void StopGroup(std::string_view group);
// Stops the group's voices that have played at least minimumSeconds.
void StopGroupOlderThan(std::string_view group, float minimumSeconds);
// Moves the group's volume to `to` over seconds (0: at once). stopAfter stops its voices at the end;
// resetAfter puts the set-up volume back at the end. A new fade replaces a running one.
void FadeGroup(std::string_view group, float to, float seconds, bool stopAfter = false,
               bool resetAfter = false);
float GroupVolume(std::string_view group);  // 0 for an unknown group
void PauseGroup(std::string_view group);
void UnpauseGroup(std::string_view group);
// The mixer: every sound group (not the playlists).
void PauseMixer();
void UnpauseMixer();
void MuteMixer(bool mute);
bool IsMixerMuted();

// ---- buses and master ----
std::vector<BusInfo> Buses();
// An unknown bus: false.
bool SetBusVolume(std::string_view bus, float volume);
float BusVolume(std::string_view bus);  // 1 for an unknown bus
void SetMasterVolume(float volume);
float MasterVolume();

// ---- playlists ----
float PlaylistMasterVolume();
void SetPlaylistMasterVolume(float volume);
void MuteAllPlaylists(bool mute);
bool ArePlaylistsMuted();
// Starts playlist on controller at the song with that alias (empty: the first). Unknown controller,
// playlist or song: false (logged). fadeIn: the controller's volume rises from 0.
bool StartPlaylist(std::string_view controller, std::string_view playlist, std::string_view song = {},
                   float fadeIn = 0.0f);
// fadeOut: the controller fades to 0 first and then stops (its volume is put back).
void StopPlaylist(std::string_view controller, float fadeOut = 0.0f);
void StopAllPlaylists();
void PausePlaylist(std::string_view controller);
void PauseAllPlaylists();
void UnpausePlaylist(std::string_view controller);
void UnpauseAllPlaylists();
// Moves a controller's own volume over seconds.
void FadeController(std::string_view controller, float to, float seconds);
float ControllerVolume(std::string_view controller);
std::vector<ControllerInfo> Controllers();
std::optional<ControllerInfo> FindController(std::string_view name);
bool IsSongPlaying(std::string_view controller, std::string_view alias);
// Skips to the next song of the controller's playlist.
void NextSong(std::string_view controller);

// Logged only: the stand-in has no events.
void FireCustomEvent(std::string_view name);

// The volume the backend was last given for a voice (tests and diagnostics); -1 when it is not playing.
float EffectiveVolume(VoiceId voice);
// One value, then completion, when the voice ends; at once for one that is not playing.
Observable<Unit> VoiceEnded(VoiceId voice);

}  // namespace SoundSystem

}  // namespace Zelt::Engine
