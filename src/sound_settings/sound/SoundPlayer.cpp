/*
 * Passes the game's sound requests on to the sound system; requests to start, stop, pause or
 * resume music do nothing while there is no main sound object. PlaySE and PlayVoice meet in
 * PlayGroup, which starts the sound, records it and ties the completion to its voice. Music is
 * addressed by playlist name, turned into a controller name, and the music fades wrap the plain
 * stop, pause and resume calls in a volume ramp. Effect and voice volumes live in one static
 * PlayerState, while the music volume is the playlist master volume itself. InitializeTask or
 * InitializeWith must have run before effects or voices from a creator can sound.
 */
#include "sound_settings/sound/SoundPlayer.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/SoundComponents.h"
#include "engine/audio/SoundSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundRecorder.h"

namespace Zelt::App::Sound {

namespace SS = Engine::SoundSystem;

namespace {

// Holds no music volume, because that is read back from the sound system. The defaults are what
// OnDidReloads returns to.
struct PlayerState {
    bool initialized = false;
    float seVolume = 1.0f;
    float voiceVolume = 1.0f;
};

PlayerState& P() {
    static PlayerState state;
    return state;
}

// Only `text` is lowered, so `part` must be given in lower case: "se" finds "SE", but "SE" would
// find nothing.
bool ContainsLower(std::string_view text, std::string_view part) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

// Matches a bus by the mixer it outputs to, not by its own name, so several buses behind "SE" all
// get the volume. The comparison is exact, including case.
template <std::size_t N>
void SetMixerBuses(const std::array<std::string_view, N>& mixers, float volume) {
    for (const auto& bus : SS::Buses()) {
        if (bus.output.empty()) continue;  // no mixer behind it
        if (std::find(mixers.begin(), mixers.end(), bus.output) != mixers.end()) SS::SetBusVolume(bus.name, volume);
    }
}

// Plays the group and ties the completion to the voice's end; a voice that cannot be followed ends at
// once, so a wait on it never hangs.
void PlayGroup(SoundRecorder::Kind kind, std::string_view cueName, float volume, std::function<void()> completedAction) {
    // An empty result means that nothing started. It is then not recorded, and the completion runs
    // below without a voice to wait for.
    auto result = SS::PlaySound(cueName, volume);
    if (result && SoundRecorder::IsRecording()) SoundRecorder::Record(kind, cueName, SS::GroupBus(cueName), volume);
    if (!completedAction) return;
    if (!result) {
        completedAction();
        return;
    }
    try {
        // The action is passed without being moved, because it is still needed here when the voice
        // has already ended and false comes back. In that case it runs inside this call, so a
        // caller must be ready for its completion before PlaySE or PlayVoice returns.
        if (!SS::OnVoiceFinished(result->voice, completedAction)) {
            Engine::Log::Warning("SoundPlayer: the voice of '" + std::string(cueName) + "' ended before its completion could be attached.");
            completedAction();
        }
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

// Linear over scaled time from the current playlist master volume to `to`; cancellable between frames.
Engine::Task<> FadeBgmVolumeTask(float to, float sec, Engine::CancellationToken ct) {
    const float from = SS::PlaylistMasterVolume();
    ct.ThrowIfCancellationRequested();
    // With a zero or negative duration the loop below would not run at all, so the target is set
    // here directly.
    if (sec <= 0.0f) {
        SS::SetPlaylistMasterVolume(to);
        co_return;
    }
    float elapsed = 0.0f;
    while (elapsed < sec) {
        co_await Engine::NextFrame(ct);
        elapsed += Engine::Time::DeltaTime();
        // The cap at 1 makes the last step land on `to` even when a frame overshoots. Fading from
        // 0.8 to 0 over 0.5 s, a first frame of 0.1 s gives t = 0.2 and a volume of 0.64; a frame
        // that takes elapsed to 0.55 still gives t = 1 and volume 0.
        const float t = std::min(elapsed / sec, 1.0f);
        SS::SetPlaylistMasterVolume(from + (to - from) * t);
    }
}

// Fades out, then runs `end` and puts the volume back; a cut fade only puts the volume back.
template <class End>
Engine::Task<> FadeOutThen(float sec, Engine::CancellationToken ct, End end) {
    if (!SS::HasMainObject()) co_return;
    // Must be read before the fade starts, since the fade overwrites the only place where the
    // music volume is kept.
    const float remembered = SoundPlayer::RuntimeBGMVolume();
    std::exception_ptr cut;
    try {
        co_await FadeBgmVolumeTask(0.0f, sec, ct);
    } catch (...) {
        // The exception is held rather than dropped, so that the volume goes back first and the
        // awaiting caller still sees the cancellation.
        cut = std::current_exception();
    }
    if (cut) {
        SoundPlayer::SetRuntimeBGMVolume(remembered);
        std::rethrow_exception(cut);
    }
    // Runs while the volume is still at 0. Putting the volume back first would let the music be
    // heard at full level just before it stops or pauses. A stop recorded from here therefore
    // carries the faded volume, not the remembered one.
    end();
    SoundPlayer::SetRuntimeBGMVolume(remembered);
}

// Mirror of FadeOutThen: silences the playlists, resumes them and ramps up to the volume found at
// the start. A cut fade leaves the music running at that full volume, as the resume is not undone.
template <class Resume>
Engine::Task<> ResumeThenFadeIn(float sec, Engine::CancellationToken ct, Resume resume) {
    if (!SS::HasMainObject()) co_return;
    const float remembered = SoundPlayer::RuntimeBGMVolume();
    // Has to come before resume(), or the music would sound at its old level until the first fade
    // step.
    SoundPlayer::SetRuntimeBGMVolume(0.0f);
    resume();
    std::exception_ptr cut;
    try {
        co_await FadeBgmVolumeTask(remembered, sec, ct);
    } catch (...) {
        cut = std::current_exception();
    }
    SoundPlayer::SetRuntimeBGMVolume(remembered);
    if (cut) std::rethrow_exception(cut);
}

}  // namespace

// ---- start-up and volumes ----

Engine::Task<> SoundPlayer::InitializeTask(Engine::SceneNode& addToObject) {
    // The node can be destroyed while the asset loads, so the reference must not be used after the
    // await without asking this handle.
    Engine::Handle<Engine::SceneNode> host(&addToObject);
    auto handle = co_await Engine::Stowage::LoadAsync<Engine::TextAsset>(k_SoundPrefabAddress);
    auto setup = Engine::SoundSetup::FromJson(handle->Text());
    if (!host) throw Engine::InvalidOperationError("SoundPlayer: the sound set-up's host was destroyed while it loaded.");
    InitializeWith(*host, std::move(setup));
}

// The order matters: the component brings in the set-up first, because SetupVolume needs the main
// object and the buses to apply the saved volumes to. The flag comes last, so PlaySE cannot pass
// its check before the volumes are in place.
void SoundPlayer::InitializeWith(Engine::SceneNode& addToObject, Engine::SoundSetup setup) {
    auto& node = Engine::SceneNode::Create("Sound", &addToObject);
    node.AddComponent<Engine::SoundSetupHost>(std::move(setup));
    SetupVolume();
    P().initialized = true;
}

bool SoundPlayer::IsInitialized() { return P().initialized; }

// Without saved sound data the volumes stay as they are.
void SoundPlayer::SetupVolume() {
    const auto& sound = Save::UserData::Instance().Sound().Data();
    if (!sound) return;
    ChangeBgmVolume(sound->BgmVolume());
    ChangeSEVolume(sound->SEVolume());
    ChangeVoiceVolume(sound->VoiceVolume());
}

void SoundPlayer::ChangeBgmVolume(float volume) {
    if (SS::HasMainObject()) SetRuntimeBGMVolume(volume);
}

// The volume goes to two places: the buses of the effect mixers, and the state from which PlaySE
// takes the volume it hands over with a cue.
void SoundPlayer::ChangeSEVolume(float volume) {
    SetMixerBuses(k_seMixerNames, volume);
    P().seVolume = volume;
}

void SoundPlayer::ChangeVoiceVolume(float volume) {
    SetMixerBuses(k_voiceMixerNames, volume);
    P().voiceVolume = volume;
}

// Takes the volumes in use at the moment of the call, so changes made through the Change or
// SetRuntime methods count alike. Without sound data nothing is written.
void SoundPlayer::SaveVolume() {
    auto& slot = Save::UserData::Instance().Sound();
    const auto& sound = slot.Data();
    if (!sound) return;
    sound->SetBgmVolume(RuntimeBGMVolume());
    sound->SetSEVolume(RuntimeSEVolume());
    sound->SetVoiceVolume(RuntimeVoiceVolume());
    slot.Save();
}

// There is no separate copy of the music volume, so during a fade this returns the value the fade
// has reached.
float SoundPlayer::RuntimeBGMVolume() { return SS::PlaylistMasterVolume(); }
void SoundPlayer::SetRuntimeBGMVolume(float volume) { SS::SetPlaylistMasterVolume(volume); }
float SoundPlayer::RuntimeSEVolume() { return P().seVolume; }
// Changes only the number used for effects played from now on; unlike ChangeSEVolume it leaves the
// buses alone.
void SoundPlayer::SetRuntimeSEVolume(float volume) { P().seVolume = volume; }
float SoundPlayer::RuntimeVoiceVolume() { return P().voiceVolume; }
void SoundPlayer::SetRuntimeVoiceVolume(float volume) { P().voiceVolume = volume; }

// Resets the flag and the two stored volumes only; the sound system and its playlist master volume
// are not touched.
void SoundPlayer::OnDidReloads() { P() = PlayerState{}; }

// ---- music ----

std::string SoundPlayer::ControllerNameFromPlaylistName(std::string_view playlistName) {
    return "Playlist_" + std::string(playlistName);
}

// With Ignore, a song that is already current keeps going instead of starting over; OverWrite
// starts it regardless. The playlist name "BGM" leads to the controller "Playlist_BGM". A start
// that throws is logged and not passed on, and only a successful start is recorded.
void SoundPlayer::PlayBgm(std::string_view playlistName, std::string_view clipName, EqualBgmMode equalBgmMode) {
    if (!SS::HasMainObject()) return;
    if (equalBgmMode == EqualBgmMode::Ignore && IsCurrentPlayBGM(clipName)) return;
    try {
        if (SS::StartPlaylist(ControllerNameFromPlaylistName(playlistName), playlistName, clipName))
            SoundRecorder::Record(SoundRecorder::Kind::Bgm, clipName, playlistName, RuntimeBGMVolume());
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

// Looks through all controllers, so a song current on another playlist counts too. Controllers
// without a song are skipped, which keeps an empty clip name from matching them.
bool SoundPlayer::IsCurrentPlayBGM(std::string_view clipName) {
    if (!SS::HasMainObject()) return false;
    for (const auto& controller : SS::Controllers()) {
        if (!controller.currentSong.empty() && controller.currentSong == clipName) return true;
    }
    return false;
}

void SoundPlayer::StopBgm() {
    if (!SS::HasMainObject()) return;
    SS::StopAllPlaylists();
    SoundRecorder::Record(SoundRecorder::Kind::BgmStop, "", "", RuntimeBGMVolume());
}

void SoundPlayer::StopBgm(std::string_view playlistName) {
    // Without a set-up there is no controller to stop.
    if (!SS::HasMainObject()) return;
    SS::StopPlaylist(ControllerNameFromPlaylistName(playlistName));
    SoundRecorder::Record(SoundRecorder::Kind::BgmStop, playlistName, "", RuntimeBGMVolume());
}

// Stops the controller only if it is playing exactly this song, and returns true only then. An
// unknown controller is logged as an error, a different song as a warning.
bool SoundPlayer::StopBgm(std::string_view playlistName, std::string_view clipName) {
    if (!SS::HasMainObject()) return false;
    const std::string controller = ControllerNameFromPlaylistName(playlistName);
    if (!SS::FindController(controller)) {
        Engine::Log::Error("SoundPlayer: no playlist controller is named '" + controller + "'.");
        return false;
    }
    if (SS::IsSongPlaying(controller, clipName)) {
        SS::StopPlaylist(controller);
        return true;
    }
    Engine::Log::Warning("SoundPlayer: '" + std::string(clipName) + "' is not playing on '" + controller + "'.");
    return false;
}

void SoundPlayer::PauseBgm() {
    if (SS::HasMainObject()) SS::PauseAllPlaylists();
}
void SoundPlayer::PauseBgm(std::string_view playlistName) {
    if (SS::HasMainObject()) SS::PausePlaylist(ControllerNameFromPlaylistName(playlistName));
}
void SoundPlayer::ResumeBgm() {
    if (SS::HasMainObject()) SS::UnpauseAllPlaylists();
}
void SoundPlayer::ResumeBgm(std::string_view playlistName) {
    if (SS::HasMainObject()) SS::UnpausePlaylist(ControllerNameFromPlaylistName(playlistName));
}
void SoundPlayer::MuteBgm(bool isMute) {
    if (SS::HasMainObject()) SS::MuteAllPlaylists(isMute);
}
void SoundPlayer::BGMCustomEvent(std::string_view eventName) {
    if (SS::HasMainObject()) SS::FireCustomEvent(eventName);
}

Engine::Task<> SoundPlayer::FadeBgmStop(float sec, Engine::CancellationToken ct) {
    co_await FadeOutThen(sec, ct, [] { StopBgm(); });
}

// The name is taken by value because the coroutine outlives the caller's expression. The lambda
// may refer to it, since this frame stays alive until FadeOutThen has finished.
Engine::Task<> SoundPlayer::FadeBgm(std::string playlistName, float sec, Engine::CancellationToken ct) {
    co_await FadeOutThen(sec, ct, [&playlistName] { StopBgm(playlistName); });
}

Engine::Task<> SoundPlayer::FadeBgmPause(float sec, Engine::CancellationToken ct) {
    co_await FadeOutThen(sec, ct, [] { PauseBgm(); });
}

Engine::Task<> SoundPlayer::FadeBgmPause(std::string playlistName, float sec, Engine::CancellationToken ct) {
    co_await FadeOutThen(sec, ct, [&playlistName] { PauseBgm(playlistName); });
}

Engine::Task<> SoundPlayer::FadeBgmResume(float sec, Engine::CancellationToken ct) {
    co_await ResumeThenFadeIn(sec, ct, [] { ResumeBgm(); });
}

Engine::Task<> SoundPlayer::FadeBgmResume(std::string playlistName, float sec, Engine::CancellationToken ct) {
    co_await ResumeThenFadeIn(sec, ct, [&playlistName] { ResumeBgm(playlistName); });
}

// ---- sound effects ----

void SoundPlayer::PlaySE(std::string_view cueName, std::function<void()> completedAction) {
    // An empty std::function throws when called, hence the test before each direct call of the
    // action.
    if (!IsInitialized() || !SS::IsReady()) {
        // Nothing can play yet; the caller's wait still ends.
        if (completedAction) completedAction();
        return;
    }
    if (!SS::HasGroup(cueName)) {
        Engine::Log::Warning("読み込まれていない、または存在しないSEを再生: " + std::string(cueName));
        if (completedAction) completedAction();
        return;
    }
    PlayGroup(SoundRecorder::Kind::SE, cueName, RuntimeSEVolume(), std::move(completedAction));
}

void SoundPlayer::StopSE() {
    for (const auto& voice : SS::PlayingVoices()) {
        if (ContainsLower(voice.outputGroup, "se")) SS::StopGroup(voice.group);
    }
}

void SoundPlayer::StopSE(std::string_view cueName) {
    if (SS::HasGroup(cueName)) SS::StopGroup(cueName);
}

// The group fades run inside the sound system; this task only waits out the same time and then
// stops the effects.
Engine::Task<> SoundPlayer::FadeSEStop(float sec, bool resetVolume, Engine::CancellationToken ct) {
    for (const auto& voice : SS::PlayingVoices()) SS::FadeGroup(voice.group, 0.0f, sec, true, resetVolume);
    co_await Engine::Delay(sec, ct);
    StopSE();
}

Engine::Task<> SoundPlayer::FadeSEStop(std::string cueName, float sec, bool resetVolume, Engine::CancellationToken ct) {
    // An unknown group ends the task at once, without waiting `sec`.
    if (!SS::HasGroup(cueName)) co_return;
    SS::FadeGroup(cueName, 0.0f, sec, true, resetVolume);
    co_await Engine::Delay(sec, ct);
    StopSE(cueName);
}

void SoundPlayer::PauseSE() { SS::PauseMixer(); }
void SoundPlayer::ResumeSE() { SS::UnpauseMixer(); }
void SoundPlayer::PauseSE(std::string_view cueName) { SS::PauseGroup(cueName); }
void SoundPlayer::ResumeSE(std::string_view cueName) { SS::UnpauseGroup(cueName); }
void SoundPlayer::MuteSE(bool isMute) { SS::MuteMixer(isMute); }

// ---- voices ----

void SoundPlayer::PlayVoice(const Engine::DynamicSoundGroupCreator& dsgc, std::string_view cueName,
                            std::function<void()> completedAction) {
    if (!IsInitialized() || !SS::IsReady()) {
        if (completedAction) completedAction();
        return;
    }
    // The first group whose name contains the cue is taken and the search ends there, so the order
    // of the groups decides between several matches. Returning right after the move also keeps the
    // moved-from action from being used again.
    for (const auto& group : dsgc.Groups()) {
        if (group.name.find(cueName) != std::string::npos) {
            PlayVoice(group, cueName, std::move(completedAction));
            return;
        }
    }
    if (completedAction) completedAction();
}

void SoundPlayer::PlayVoice(const Engine::SoundGroupDefinition& dynamicSoundGroup, std::string_view cueName,
                            std::function<void()> completedAction) {
    // The group has to be created before HasGroup is asked, as a voice may not be registered until
    // now. The definition's address serves as its number, so the same definition object gives the
    // same value on each call.
    SS::CreateGroupFromDefinition(dynamicSoundGroup, reinterpret_cast<std::uintptr_t>(&dynamicSoundGroup), false);
    if (!SS::HasGroup(cueName)) {
        // The definition's name only contains the voice ID; nothing of that name can play.
        Engine::Log::Warning("SoundPlayer: no voice group is named '" + std::string(cueName) + "'.");
        if (completedAction) completedAction();
        return;
    }
    PlayGroup(SoundRecorder::Kind::Voice, cueName, RuntimeVoiceVolume(), std::move(completedAction));
}

void SoundPlayer::StopVoice() {
    for (const auto& voice : SS::PlayingVoices()) {
        if (ContainsLower(voice.outputGroup, "voice")) SS::StopGroup(voice.group);
    }
}

// The age limit is applied by the sound system, not here.
void SoundPlayer::StopVoice(std::string_view cueName, float minimumPlayTime) {
    SS::StopGroupOlderThan(cueName, minimumPlayTime);
}

}  // namespace Zelt::App::Sound
