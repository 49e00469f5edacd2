#pragma once
// SoundPlayer: the one way from the game to the sound system. Music plays as songs of playlists,
// effects and voices as sound groups; it owns the run-time volumes and applies the saved ones to the
// buses of the "SE", "JINGLE" and "VOICE" mixers and to the playlist master volume.
//
// A sound that cannot play (not initialised, no such group) counts as a sound that ended at once: its
// completion action runs, once, so every wait on it completes. A music fade that is cancelled puts the
// run-time volume back and ends with the cancellation, without its stop or pause.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/SoundSetup.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {
class DynamicSoundGroupCreator;
}

namespace Zelt::App::Sound {

class SoundPlayer {
public:
    enum class EqualBgmMode { Ignore = 0, OverWrite = 1 };

    static constexpr const char* k_SoundPrefabAddress = "Sound.prefab";
    static constexpr std::array<std::string_view, 2> k_seMixerNames{"SE", "JINGLE"};
    static constexpr std::array<std::string_view, 1> k_voiceMixerNames{"VOICE"};

    // ---- start-up and volumes ----
    // Instantiates the sound set-up under addToObject, applies the saved volumes, then marks the player
    // initialised. A set-up that cannot be loaded ends the task with that failure.
    static Engine::Task<> InitializeTask(Engine::SceneNode& addToObject);
    // The same with a set-up at hand (tools and tests).
    static void InitializeWith(Engine::SceneNode& addToObject, Engine::SoundSetup setup);
    static bool IsInitialized();
    static void SetupVolume();
    static void ChangeBgmVolume(float volume);
    static void ChangeSEVolume(float volume);
    static void ChangeVoiceVolume(float volume);
    // Stores the run-time volumes (clamped to 0..1 by the save) and saves the sound slot.
    static void SaveVolume();
    static float RuntimeBGMVolume();
    static void SetRuntimeBGMVolume(float volume);
    static float RuntimeSEVolume();
    static void SetRuntimeSEVolume(float volume);
    static float RuntimeVoiceVolume();
    static void SetRuntimeVoiceVolume(float volume);
    // Back to not initialised with the default run-time volumes (tests, reloads).
    static void OnDidReloads();

    // ---- music ----
    static std::string ControllerNameFromPlaylistName(std::string_view playlistName);
    static void PlayBgm(std::string_view playlistName, std::string_view clipName, EqualBgmMode equalBgmMode);
    static bool IsCurrentPlayBGM(std::string_view clipName);
    static void StopBgm();
    static void StopBgm(std::string_view playlistName);
    static bool StopBgm(std::string_view playlistName, std::string_view clipName);
    static void PauseBgm();
    static void PauseBgm(std::string_view playlistName);
    static void ResumeBgm();
    static void ResumeBgm(std::string_view playlistName);
    static void MuteBgm(bool isMute);
    static void BGMCustomEvent(std::string_view eventName);
    static Engine::Task<> FadeBgmStop(float sec, Engine::CancellationToken ct);
    static Engine::Task<> FadeBgm(std::string playlistName, float sec, Engine::CancellationToken ct);
    static Engine::Task<> FadeBgmPause(float sec, Engine::CancellationToken ct);
    static Engine::Task<> FadeBgmPause(std::string playlistName, float sec, Engine::CancellationToken ct);
    static Engine::Task<> FadeBgmResume(float sec, Engine::CancellationToken ct);
    static Engine::Task<> FadeBgmResume(std::string playlistName, float sec, Engine::CancellationToken ct);

    // ---- sound effects ----
    static void PlaySE(std::string_view cueName, std::function<void()> completedAction = {});
    static void StopSE();
    static void StopSE(std::string_view cueName);
    static Engine::Task<> FadeSEStop(float sec, bool resetVolume, Engine::CancellationToken ct);
    static Engine::Task<> FadeSEStop(std::string cueName, float sec, bool resetVolume, Engine::CancellationToken ct);
    static void PauseSE();
    static void ResumeSE();
    static void PauseSE(std::string_view cueName);
    static void ResumeSE(std::string_view cueName);
    static void MuteSE(bool isMute);

    // ---- voices ----
    static void PlayVoice(const Engine::DynamicSoundGroupCreator& dsgc, std::string_view cueName,
                          std::function<void()> completedAction = {});
    static void PlayVoice(const Engine::SoundGroupDefinition& dynamicSoundGroup, std::string_view cueName,
                          std::function<void()> completedAction = {});
    static void StopVoice();
    static void StopVoice(std::string_view cueName, float minimumPlayTime);
};

}  // namespace Zelt::App::Sound
