/*
 * Runs sounds, songs, fades and volumes over one shared State and passes the results to the
 * installed backend. PlaySound and StartSong add voices; the frame hook calls Update, which
 * advances fades and ages, ends voices through Finish and has Sync send what changed. Finish only
 * queues the end callbacks, and RunPending calls them at the start and end of Update, outside the
 * loops over voices. Voices refer to their group or controller by name and are found again by id,
 * because the vectors may move or drop elements.
 */
#include "engine/audio/SoundSystem.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/assets/AssetKey.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Signal.h"
#include "engine/runtime/Time.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {
namespace {

// Frame deltas are floats summed in doubles; this keeps "after n frames" exact.
constexpr double kTimeSlack = 1e-6;

// A linear volume ramp in seconds. Update reads stopAfter and resetAfter for groups only;
// controllers use their own stopAtFadeEnd.
struct Fade {
    bool active = false;
    float from = 0.0f;
    float to = 0.0f;
    double elapsed = 0.0;
    double duration = 0.0;
    bool stopAfter = false;
    bool resetAfter = false;
};

// def.volume stays as defined while volume is the live value, so a fade can return to the
// definition. A creator of 0 means the group belongs to nobody.
struct Group {
    SoundGroupDefinition def;
    float volume = 1.0f;
    Fade fade;
    bool paused = false;
    std::uintptr_t creator = 0;
};

// song is an index into the named playlist; -1 there and 0 in voice mean that nothing plays.
// volumeBeforeStop counts only while stopAtFadeEnd is set.
struct Controller {
    PlaylistControllerDefinition def;
    float volume = 1.0f;
    Fade fade;
    bool stopAtFadeEnd = false;
    float volumeBeforeStop = 1.0f;
    std::string playlist;
    int song = -1;
    VoiceId voice = 0;
    bool paused = false;
};

// Channel 0 means the backend plays nothing for this voice. sentVolume and sentPaused hold what
// the backend was last told, so that Sync can send differences only.
struct Voice {
    VoiceId id = 0;
    std::string group;  // or the controller of a song
    bool isSong = false;
    float playVolume = 1.0f;
    float variationVolume = 1.0f;
    double age = 0.0;
    double duration = 0.0;
    double delayLeft = 0.0;
    float pitch = 1.0f;
    std::shared_ptr<const AudioClip> clip;
    AudioChannel channel = 0;
    bool started = false;
    bool sentPaused = false;
    float sentVolume = -1.0f;
    std::vector<std::function<void()>> finished;
    std::map<std::uint64_t, Observer<Unit>> observers;
};

// The callbacks of an ended voice, moved out of it so that they can run after the voice is gone.
struct Ending {
    std::vector<std::function<void()>> finished;
    std::vector<Observer<Unit>> observers;
};

struct State {
    std::unique_ptr<IAudioBackend> backend;
    Connection hook;
    bool hasSetup = false;
    std::vector<SoundBusDefinition> buses;  // volume: the live one
    std::vector<Group> groups;
    std::vector<PlaylistDefinition> playlists;
    std::vector<Controller> controllers;
    // A delayed voice takes its place here when it is requested, not when its channel starts.
    std::vector<Voice> voices;  // start order
    float master = 1.0f;
    float playlistMaster = 1.0f;
    bool mixerPaused = false;
    bool mixerMuted = false;
    bool playlistsMuted = false;
    SoundSystem::ClipResolver resolver;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    VoiceId nextVoice = 1;
    std::uint64_t nextObserver = 1;
    std::vector<Ending> pending;
};

State& S() {
    static State state;
    return state;
}

template <class T>
T* FindByName(std::vector<T>& items, std::string_view name) {
    for (auto& item : items) {
        // Groups and controllers carry their name inside def; buses and playlists carry it
        // themselves. The result points into the vector and is void once that vector grows or
        // shrinks.
        if constexpr (requires { item.def; }) {
            if (item.def.name == name) return &item;
        } else {
            if (item.name == name) return &item;
        }
    }
    return nullptr;
}

Group* FindGroup(std::string_view name) { return FindByName(S().groups, name); }
Controller* FindCtrl(std::string_view name) { return FindByName(S().controllers, name); }
SoundBusDefinition* FindBus(std::string_view name) { return FindByName(S().buses, name); }
PlaylistDefinition* FindPlaylist(std::string_view name) { return FindByName(S().playlists, name); }

// Null means that the voice has ended or never existed. The pointer holds only until voices
// changes.
Voice* FindVoice(VoiceId id) {
    for (auto& v : S().voices) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

std::shared_ptr<const AudioClip> ReadCatalogued(const std::string& key) {
    if (!Stowage::Locate(key, "AudioClip")) {
        Log::Warning("SoundSystem: no audio clip is catalogued under '" + key + "'; it plays silent.");
        return nullptr;
    }
    try {
        const auto path = AssetKeys::ResolveUnder(Stowage::Root(), key);
        std::ifstream in(path, std::ios::binary);
        // Thrown inside the try, so an unreadable file takes the same path as a failed load: one
        // warning and a null clip.
        if (!in) throw AssetLoadError("cannot read " + path.string());
        AssetSource source{
            key, path.string(), {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
        return AudioClip::Load(source);
    } catch (const std::exception& e) {
        Log::Warning("SoundSystem: the audio clip '" + key + "' cannot be read (" + e.what() +
                     "); it plays silent.");
        return nullptr;
    }
}

// An empty key is silent on purpose and gives no warning. A resolver, when set, replaces the
// catalogue lookup entirely.
std::shared_ptr<const AudioClip> Clip(const std::string& key) {
    if (key.empty()) return nullptr;
    auto& s = S();
    if (auto it = s.clips.find(key); it != s.clips.end()) return it->second;
    auto clip = s.resolver ? s.resolver(key) : ReadCatalogued(key);
    s.clips.emplace(key, clip);  // failures too, so each key warns once
    return clip;
}

// Songs heed only their controller's flag; the mixer-wide pause covers group sounds alone.
bool IsPaused(const Voice& v) {
    auto& s = S();
    if (v.isSong) {
        const Controller* c = FindCtrl(v.group);
        return c && c->paused;
    }
    const Group* g = FindGroup(v.group);
    return s.mixerPaused || (g && g->paused);
}

// Multiplies every volume that applies and treats a missing group, bus or controller as 1. A sound
// at 1.0 with variation 0.5, group 0.8, bus 0.5 and master 1 comes to 0.2. The product may exceed
// 1, so the callers clamp it.
float VolumeOf(const Voice& v) {
    auto& s = S();
    if (v.isSong) {
        if (s.playlistsMuted) return 0.0f;
        const Controller* c = FindCtrl(v.group);
        return v.playVolume * (c ? c->volume : 1.0f) * s.playlistMaster * s.master;
    }
    if (s.mixerMuted) return 0.0f;
    const Group* g = FindGroup(v.group);
    const SoundBusDefinition* bus = g ? FindBus(g->def.bus) : nullptr;
    return v.playVolume * v.variationVolume * (g ? g->volume : 1.0f) * (bus ? bus->volume : 1.0f) * s.master;
}

void StartChannel(Voice& v) {
    v.started = true;
    // Noting the volume here keeps the next Sync from sending it again. A pause is not sent here;
    // the Sync that follows finds it and sends it.
    v.sentVolume = std::clamp(VolumeOf(v), 0.0f, 1.0f);
    v.channel = SoundSystem::Backend().Start(v.clip, v.sentVolume, v.pitch);
}

// Gives the backend the volumes and pause states that changed.
void Sync() {
    auto& backend = SoundSystem::Backend();
    for (auto& v : S().voices) {
        // Voices still waiting out a delay, and those the backend gave no channel, have nothing to
        // update.
        if (!v.started || v.channel == 0) continue;
        const float volume = std::clamp(VolumeOf(v), 0.0f, 1.0f);
        if (volume != v.sentVolume) {
            v.sentVolume = volume;
            backend.SetVolume(v.channel, volume);
        }
        const bool paused = IsPaused(v);
        if (paused != v.sentPaused) {
            v.sentPaused = paused;
            backend.SetPaused(v.channel, paused);
        }
    }
}

void StartSong(Controller& c, int index);

Controller MakeController(const PlaylistControllerDefinition& def) {
    Controller c;
    c.def = def;
    c.volume = def.volume;
    return c;
}

// Ends one voice: its channel stops, its callbacks wait for the operations step.
void Finish(VoiceId id, bool playedOut) {
    auto& s = S();
    auto it = std::find_if(s.voices.begin(), s.voices.end(), [id](const Voice& v) { return v.id == id; });
    // An id that has already ended is ignored, so stopping twice does nothing.
    if (it == s.voices.end()) return;
    // The voice leaves the list before anything else happens, because the song branch below may
    // push a new voice onto the same vector.
    Voice voice = std::move(*it);
    s.voices.erase(it);
    if (voice.started && voice.channel != 0) SoundSystem::Backend().Stop(voice.channel);
    Ending ending{std::move(voice.finished), {}};
    for (auto& [key, observer] : voice.observers) ending.observers.push_back(observer);
    if (!ending.finished.empty() || !ending.observers.empty()) s.pending.push_back(std::move(ending));
    if (voice.isSong) {
        Controller* c = FindCtrl(voice.group);
        // The controller is touched only if this voice is still its current one.
        if (c && c->voice == id) {
            c->voice = 0;
            const PlaylistDefinition* list = FindPlaylist(c->playlist);
            if (playedOut && list && !list->songs.empty()) {
                const bool again = c->song >= 0 && c->song < static_cast<int>(list->songs.size()) &&
                                   list->songs[static_cast<std::size_t>(c->song)].loop;
                // After the last of three songs (index 2) next is 3, which becomes 0 in a looping
                // playlist and -1 otherwise. A song with its own loop flag keeps its index.
                int next = again ? c->song : c->song + 1;
                if (next >= static_cast<int>(list->songs.size())) next = list->loop ? 0 : -1;
                if (next >= 0) {
                    StartSong(*c, next);
                    return;
                }
            }
            c->song = -1;
        }
    }
}

void StartSong(Controller& c, int index) {
    const PlaylistDefinition* list = FindPlaylist(c.playlist);
    if (!list || index < 0 || index >= static_cast<int>(list->songs.size())) return;
    const SongDefinition& song = list->songs[static_cast<std::size_t>(index)];
    // Ending with false picks no follow-up song, so this cannot call back into StartSong. It also
    // sets c.song to -1, which is why the new index is stored afterwards.
    if (c.voice != 0) Finish(c.voice, false);
    Voice v;
    v.id = S().nextVoice++;
    v.group = c.def.name;
    v.isSong = true;
    v.playVolume = song.volume;
    v.clip = Clip(song.clip);
    // The defined length wins over the clip's. With neither, the duration is 0, and a voice whose
    // backend cannot tell if it sounds is over at the next unpaused update.
    v.duration = song.length > 0.0f ? song.length : (v.clip ? v.clip->Length() : 0.0f);
    c.song = index;
    c.voice = v.id;
    S().voices.push_back(std::move(v));
    StartChannel(S().voices.back());
}

void RunPending() {
    auto& s = S();
    while (!s.pending.empty()) {
        // Callbacks may end further voices and so add to pending. Taking the batch out first keeps
        // this loop's vector still, and the outer loop picks up the additions in the same call.
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& ending : batch) {
            for (auto& fn : ending.finished) {
                // Each callback has its own try, so one that throws is logged and the rest still
                // run.
                try {
                    fn();
                } catch (...) {
                    Log::Exception(std::current_exception());
                }
            }
            for (auto& observer : ending.observers) {
                observer.OnNext(Unit{});
                observer.OnCompleted();
            }
        }
    }
}

// Returns ids rather than pointers, since callers end voices while going through the result.
std::vector<VoiceId> VoicesOf(std::string_view group, bool songs) {
    std::vector<VoiceId> ids;
    for (const auto& v : S().voices) {
        if (v.isSong == songs && v.group == group) ids.push_back(v.id);
    }
    return ids;
}

void StopGroupNow(std::string_view group) {
    for (VoiceId id : VoicesOf(group, false)) Finish(id, false);
}

// Returns true only in the step that completes the fade. From 1 to 0 over 2 seconds, 0.5 seconds
// in, t is 0.25 and the volume 0.75.
bool AdvanceFade(Fade& fade, float& volume, double seconds) {
    if (!fade.active) return false;
    fade.elapsed += seconds;
    const bool done = fade.elapsed + kTimeSlack >= fade.duration;
    const float t = done ? 1.0f : static_cast<float>(fade.elapsed / fade.duration);
    volume = fade.from + (fade.to - fade.from) * t;
    if (done) fade.active = false;
    return done;
}

void StopController(Controller& c) {
    c.fade.active = false;
    // A stop by fade has taken the volume down towards 0; without restoring it the next playlist
    // on this controller would start silent.
    if (c.stopAtFadeEnd) {
        c.stopAtFadeEnd = false;
        c.volume = c.volumeBeforeStop;
    }
    if (c.voice != 0) Finish(c.voice, false);
    c.song = -1;
    c.paused = false;
}

template <class Fn>
void ForControllers(std::string_view name, Fn fn) {
    if (Controller* c = FindCtrl(name)) {
        fn(*c);
        // Whatever fn changed reaches the backend at once instead of at the next update.
        Sync();
    } else {
        Log::Warning("SoundSystem: no playlist controller is named '" + std::string(name) + "'.");
    }
}

void Clear(bool withCallbacks) {
    // Voices end with playedOut false; otherwise a looping playlist would start a new song each
    // time and the list would not empty.
    auto& s = S();
    while (!s.voices.empty()) Finish(s.voices.front().id, false);
    if (withCallbacks) {
        RunPending();
    } else {
        s.pending.clear();
    }
}

}  // namespace

// ---- SoundHandle ----

bool SoundHandle::IsPlaying() const { return SoundSystem::IsPlaying(m_voice); }
void SoundHandle::Stop() const { SoundSystem::StopVoice(m_voice); }
Observable<Unit> SoundHandle::Ended() const { return SoundSystem::VoiceEnded(m_voice); }

namespace SoundSystem {

// Nothing sounding, fading or waiting to report its end: an update would only repeat the last sync.
static int IdleFrames() {
    const auto& s = S();
    // Paused and delayed voices count as well, so updates go on while one exists.
    if (!s.voices.empty() || !s.pending.empty()) return 0;
    for (const auto& g : s.groups) {
        if (g.fade.active) return 0;
    }
    for (const auto& c : s.controllers) {
        if (c.fade.active) return 0;
    }
    return kIdleForever;
}

void Install(std::unique_ptr<IAudioBackend> backend) {
    auto& s = S();
    // The running voices end first, because Finish stops their channels on the backend that is
    // still in place.
    Clear(false);
    s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    AudioClip::RegisterAssetType();
    s.hook = FrameLoop::AddHook(FrameStep::Operations, [] { Update(Time::UnscaledDeltaTime()); },
                                [] { return IdleFrames(); });
}

bool IsInstalled() { return S().hook.IsConnected(); }

IAudioBackend& Backend() {
    auto& s = S();
    // Calls made before Install get a silent backend instead of a null one; Install replaces it
    // later.
    if (!s.backend) s.backend = std::make_unique<SilentAudioBackend>();
    return *s.backend;
}

void Update(float seconds) {
    auto& s = S();
    // Endings queued since the last update are reported before fades and ages move on.
    RunPending();
    const double dt = seconds;
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        Group& g = s.groups[i];
        const Fade fade = g.fade;
        if (AdvanceFade(g.fade, g.volume, dt)) {
            // With both flags the voices stop first, then the group returns to its defined volume
            // for the next play.
            if (fade.stopAfter) StopGroupNow(g.def.name);
            if (fade.resetAfter) s.groups[i].volume = s.groups[i].def.volume;
        }
    }
    for (auto& c : s.controllers) {
        // AdvanceFade stands first because it must run for each controller, not only for those
        // about to stop.
        if (AdvanceFade(c.fade, c.volume, dt) && c.stopAtFadeEnd) StopController(c);
    }
    // Works on a copy of the ids: Finish erases from voices, and an ended song may add its
    // successor. That successor is not in the copy, so it starts ageing at the next update.
    std::vector<VoiceId> ids;
    for (const auto& v : s.voices) ids.push_back(v.id);
    for (VoiceId id : ids) {
        Voice* v = FindVoice(id);
        // A paused voice neither ages nor counts down its delay, and it is not asked whether it
        // has ended.
        if (!v || IsPaused(*v)) continue;
        if (!v->started) {
            // With a delay of 0.1 and steps of 0.04 the rest is 0.06, 0.02, then -0.02, so the
            // third update starts the channel. The overshoot is not added to age.
            v->delayLeft -= dt;
            if (v->delayLeft <= kTimeSlack) StartChannel(*v);
            continue;
        }
        v->age += dt;
        // The backend's own answer decides when it has one. A silent backend, or a voice without a
        // channel, gives nullopt, and then age against duration decides.
        const auto sounding = v->channel != 0 ? Backend().IsSounding(v->channel) : std::nullopt;
        const bool over = sounding ? !*sounding : v->age + kTimeSlack >= v->duration;
        if (over) Finish(id, true);
    }
    // Runs after fades, starts and endings, so their combined result goes out once; the callbacks
    // after it see a settled state.
    Sync();
    RunPending();
}

void Reset() {
    auto& s = S();
    // The hook goes first so that no update runs on the emptied state. Voices end before the
    // backend is destroyed, since ending them stops their channels.
    s.hook.Dispose();
    Clear(false);
    s.backend.reset();
    s = State{};
}

// ---- set-up ----

void LoadSetup(const SoundSetup& setup) {
    // Merges into what is already loaded: a known name is replaced in place and a new one is
    // appended.
    auto& s = S();
    for (const auto& bus : setup.buses) {
        if (SoundBusDefinition* old = FindBus(bus.name)) {
            Log::Warning("SoundSystem: the bus '" + bus.name + "' is defined twice; the later one counts.");
            *old = bus;
        } else {
            s.buses.push_back(bus);
        }
    }
    for (const auto& group : setup.groups) {
        if (Group* old = FindGroup(group.name)) {
            Log::Warning("SoundSystem: the sound group '" + group.name +
                         "' is defined twice; the later one counts.");
            // Voices find their group by name, so any still sounding would take on the new
            // definition's volume.
            StopGroupNow(group.name);
            *old = Group{group, group.volume, {}, false, 0};
        } else {
            s.groups.push_back(Group{group, group.volume, {}, false, 0});
        }
        // Reading the clips now puts them in the cache, so the first play does not wait for the
        // file and a missing clip is warned about at load time.
        for (const auto& variation : group.variations) Clip(variation.clip);
    }
    for (const auto& list : setup.playlists) {
        if (PlaylistDefinition* old = FindPlaylist(list.name)) {
            Log::Warning("SoundSystem: the playlist '" + list.name +
                         "' is defined twice; the later one counts.");
            *old = list;
        } else {
            s.playlists.push_back(list);
        }
    }
    for (const auto& def : setup.controllers) {
        if (Controller* old = FindCtrl(def.name)) {
            Log::Warning("SoundSystem: the playlist controller '" + def.name +
                         "' is defined twice; the later one counts.");
            // The replacement controller starts with voice 0; a song left running would have no
            // controller that knows its id.
            StopController(*old);
            *old = MakeController(def);
        } else {
            s.controllers.push_back(MakeController(def));
        }
    }
    s.hasSetup = true;
}

void UnloadSetup() {
    auto& s = S();
    // Pending callbacks are dropped, not run. The master volumes, mute flags, clip cache and
    // resolver outlast the set-up.
    Clear(false);
    s.buses.clear();
    s.groups.clear();
    s.playlists.clear();
    s.controllers.clear();
    s.hasSetup = false;
}

bool HasMainObject() { return S().hasSetup; }
bool IsReady() { return S().hasSetup && IsInstalled(); }

void SetClipResolver(ClipResolver resolver) {
    S().resolver = std::move(resolver);
    // Cached results, failures included, came from the previous source and must be looked up
    // again. Voices already playing keep their clip through the shared pointer.
    S().clips.clear();
}

// ---- sound groups ----

bool HasGroup(std::string_view name) { return FindGroup(name) != nullptr; }

std::string GroupBus(std::string_view name) {
    const Group* group = FindGroup(name);
    // The empty result stands both for an unknown group and for one without a bus.
    return group ? group->def.bus : std::string();
}

std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    for (const auto& g : S().groups) names.push_back(g.def.name);
    return names;
}

// The first definition of a name wins here, whereas LoadSetup lets the later one replace it.
bool CreateGroupFromDefinition(const SoundGroupDefinition& definition, std::uintptr_t creator,
                               bool errorOnExisting) {
    if (FindGroup(definition.name)) {
        if (errorOnExisting)
            Log::Warning("SoundSystem: the sound group '" + definition.name + "' already exists.");
        return false;
    }
    S().groups.push_back(Group{definition, definition.volume, {}, false, creator});
    for (const auto& variation : definition.variations) Clip(variation.clip);
    return true;
}

void RemoveGroupsOf(std::uintptr_t creator) {
    // 0 marks groups without a creator, such as those from LoadSetup, which must not be swept away
    // together.
    if (creator == 0) return;
    // The names are copied because RemoveGroup erases from the vector being searched.
    std::vector<std::string> names;
    for (const auto& g : S().groups) {
        if (g.creator == creator) names.push_back(g.def.name);
    }
    for (const auto& name : names) RemoveGroup(name);
}

bool RemoveGroup(std::string_view name) {
    if (!FindGroup(name)) return false;
    // Voices left without their group would play on with group and bus volume taken as 1.
    StopGroupNow(name);
    std::erase_if(S().groups, [name](const Group& g) { return g.def.name == name; });
    return true;
}

// Each refusal comes before any voice is stopped or made. Once a variation is chosen a voice is
// created even if its clip cannot be read, so callbacks and timing still work.
std::optional<PlayResult> PlaySound(std::string_view name, float volume, const PlayOptions& options) {
    Group* group = FindGroup(name);
    if (!group) {
        Log::Warning("SoundSystem: no sound group is named '" + std::string(name) + "'.");
        return std::nullopt;
    }
    const auto& variations = group->def.variations;
    if (variations.empty()) {
        Log::Warning("SoundSystem: the sound group '" + std::string(name) + "' has no variation.");
        return std::nullopt;
    }
    std::size_t index = 0;
    if (!options.variation.empty()) {
        auto it = std::find_if(variations.begin(), variations.end(),
                               [&](const SoundVariation& v) { return v.name == options.variation; });
        if (it == variations.end()) {
            Log::Warning("SoundSystem: the sound group '" + std::string(name) + "' has no variation '" +
                         options.variation + "'.");
            return std::nullopt;
        }
        index = static_cast<std::size_t>(it - variations.begin());
    } else if (variations.size() > 1) {
        // A lone variation keeps index 0 and draws no random number.
        index = static_cast<std::size_t>(Random::Stream(RandomStream::Cosmetics).Range(0, static_cast<int>(variations.size())));
    }
    const SoundVariation variation = variations[index];
    const int limit = group->def.voiceLimit;
    const std::string groupName = group->def.name;
    if (limit > 0) {
        auto ids = VoicesOf(groupName, false);
        // The ids run oldest first. With a limit of 3 and 3 voices, only i = 0 meets 0 + 3 <= 3,
        // so one ends and two remain beside the new one. Delayed voices count too.
        for (std::size_t i = 0; i + static_cast<std::size_t>(limit) <= ids.size(); ++i) Finish(ids[i], false);
    }
    Voice v;
    v.id = S().nextVoice++;
    v.group = groupName;
    v.playVolume = volume;
    v.variationVolume = variation.volume;
    // The pitch divides the length below, so zero and negative values fall back to 1.
    v.pitch = options.pitch && *options.pitch > 0.0f ? *options.pitch : 1.0f;
    v.clip = Clip(variation.clip);
    const float length = variation.length > 0.0f ? variation.length : (v.clip ? v.clip->Length() : 0.0f);
    // A 3-second clip at pitch 1.5 lasts 2 seconds; age is counted in unscaled playing time, so
    // the duration has to shrink.
    v.duration = static_cast<double>(length) / static_cast<double>(v.pitch);
    v.delayLeft = std::max(0.0f, options.delay);
    const VoiceId id = v.id;
    S().voices.push_back(std::move(v));
    // A delayed voice waits in the list for Update to start it, and IsPlaying is already true for
    // it.
    if (options.delay <= 0.0f) StartChannel(S().voices.back());
    // If the group or mixer is paused, this pauses the channel that has just started.
    Sync();
    return PlayResult{id, variation.name};
}

// False means that fn will not be called. It runs after a stop as well as a natural end, but not
// when Install, UnloadSetup or Reset clears the voices.
bool OnVoiceFinished(VoiceId voice, std::function<void()> fn) {
    Voice* v = FindVoice(voice);
    if (!v || !fn) return false;
    v->finished.push_back(std::move(fn));
    return true;
}

bool IsPlaying(VoiceId voice) { return FindVoice(voice) != nullptr; }

void StopVoice(VoiceId voice) { Finish(voice, false); }

std::vector<VoiceInfo> PlayingVoices() {
    std::vector<VoiceInfo> result;
    for (const auto& v : S().voices) {
        if (v.isSong) continue;
        VoiceInfo info{v.id, v.group, {}, {}, {}, static_cast<float>(std::max(0.0, v.age))};
        if (const Group* g = FindGroup(v.group)) {
            info.bus = g->def.bus;
            if (const SoundBusDefinition* bus = FindBus(g->def.bus)) {
                info.output = bus->output;
                // FromJson fills outputGroup in, but a set-up built in code may leave it empty.
                info.outputGroup = bus->outputGroup.empty() ? bus->output : bus->outputGroup;
            }
        }
        result.push_back(std::move(info));
    }
    return result;
}

void StopGroup(std::string_view group) { StopGroupNow(group); }

void StopGroupOlderThan(std::string_view group, float minimumSeconds) {
    for (VoiceId id : VoicesOf(group, false)) {
        const Voice* v = FindVoice(id);
        // Voices still waiting out their delay are spared, even with a minimum of 0.
        if (v && v->started && v->age + kTimeSlack >= minimumSeconds) Finish(id, false);
    }
}

void FadeGroup(std::string_view name, float to, float seconds, bool stopAfter, bool resetAfter) {
    Group* g = FindGroup(name);
    if (!g) {
        Log::Warning("SoundSystem: no sound group is named '" + std::string(name) + "' to fade.");
        return;
    }
    if (seconds <= 0.0f) {
        g->fade.active = false;
        g->volume = to;
        if (stopAfter) StopGroupNow(name);
        if (resetAfter) FindGroup(name)->volume = FindGroup(name)->def.volume;
    } else {
        // Starts from the live volume, so a fade that interrupts another goes on without a jump.
        // The earlier fade's stop and reset flags go with it.
        g->fade = Fade{true, g->volume, to, 0.0, seconds, stopAfter, resetAfter};
    }
    Sync();
}

float GroupVolume(std::string_view group) {
    const Group* g = FindGroup(group);
    return g ? g->volume : 0.0f;
}

void PauseGroup(std::string_view group) {
    // The flag stays on the group, so sounds started later are paused too until it is lifted.
    if (Group* g = FindGroup(group)) g->paused = true;
    Sync();
}

void UnpauseGroup(std::string_view group) {
    if (Group* g = FindGroup(group)) g->paused = false;
    Sync();
}

void PauseMixer() {
    S().mixerPaused = true;
    Sync();
}

void UnpauseMixer() {
    // Groups paused by PauseGroup stay paused, since that is a separate flag.
    S().mixerPaused = false;
    Sync();
}

void MuteMixer(bool mute) {
    // Muting only brings the volume to 0; voices go on ageing and end on time.
    S().mixerMuted = mute;
    Sync();
}

bool IsMixerMuted() { return S().mixerMuted; }

// ---- buses and master ----

std::vector<BusInfo> Buses() {
    std::vector<BusInfo> result;
    for (const auto& b : S().buses) {
        result.push_back({b.name, b.output, b.outputGroup.empty() ? b.output : b.outputGroup, b.volume});
    }
    return result;
}

bool SetBusVolume(std::string_view bus, float volume) {
    SoundBusDefinition* b = FindBus(bus);
    if (!b) return false;
    b->volume = volume;
    Sync();
    return true;
}

float BusVolume(std::string_view bus) {
    const SoundBusDefinition* b = FindBus(bus);
    // An unknown bus reads as 1, matching how VolumeOf treats a missing one.
    return b ? b->volume : 1.0f;
}

void SetMasterVolume(float volume) {
    S().master = volume;
    Sync();
}

float MasterVolume() { return S().master; }

// ---- playlists ----

float PlaylistMasterVolume() { return S().playlistMaster; }

void SetPlaylistMasterVolume(float volume) {
    S().playlistMaster = volume;
    Sync();
}

void MuteAllPlaylists(bool mute) {
    S().playlistsMuted = mute;
    Sync();
}

bool ArePlaylistsMuted() { return S().playlistsMuted; }

// All checks come before the first change, so a refused call leaves the current song playing.
bool StartPlaylist(std::string_view controller, std::string_view playlist, std::string_view song,
                   float fadeIn) {
    Controller* c = FindCtrl(controller);
    if (!c) {
        Log::Warning("SoundSystem: no playlist controller is named '" + std::string(controller) + "'.");
        return false;
    }
    const PlaylistDefinition* list = FindPlaylist(playlist);
    if (!list || list->songs.empty()) {
        Log::Warning("SoundSystem: no playlist with songs is named '" + std::string(playlist) + "'.");
        return false;
    }
    int index = 0;
    if (!song.empty()) {
        auto it = std::find_if(list->songs.begin(), list->songs.end(),
                               [&](const SongDefinition& s) { return s.alias == song; });
        if (it == list->songs.end()) {
            Log::Warning("SoundSystem: the playlist '" + std::string(playlist) + "' has no song '" +
                         std::string(song) + "'.");
            return false;
        }
        index = static_cast<int>(it - list->songs.begin());
    }
    // Cancels a stop in progress and takes back the volume from before it. A controller at 0.8
    // that had faded to 0.3 fades in to 0.8 again.
    if (c->stopAtFadeEnd) {
        c->stopAtFadeEnd = false;
        c->volume = c->volumeBeforeStop;
    }
    c->fade.active = false;
    c->paused = false;
    c->playlist = list->name;
    if (fadeIn > 0.0f) {
        const float target = c->volume;
        // Set before StartSong, so the channel opens at 0 and not at the target volume.
        c->volume = 0.0f;
        c->fade = Fade{true, 0.0f, target, 0.0, fadeIn, false, false};
    }
    StartSong(*c, index);
    Sync();
    return true;
}

void StopPlaylist(std::string_view controller, float fadeOut) {
    ForControllers(controller, [fadeOut](Controller& c) {
        // Without a song there is nothing to fade, so the stop happens at once.
        if (fadeOut <= 0.0f || c.voice == 0) {
            StopController(c);
            return;
        }
        // A second stop during the fade must keep the first saved volume, not the half-faded one.
        if (!c.stopAtFadeEnd) c.volumeBeforeStop = c.volume;
        c.stopAtFadeEnd = true;
        c.fade = Fade{true, c.volume, 0.0f, 0.0, fadeOut, false, false};
    });
}

void StopAllPlaylists() {
    for (auto& c : S().controllers) StopController(c);
    Sync();
}

void PausePlaylist(std::string_view controller) {
    // A controller without a song is not marked as paused.
    ForControllers(controller, [](Controller& c) { c.paused = c.voice != 0; });
}

void PauseAllPlaylists() {
    for (auto& c : S().controllers) c.paused = c.voice != 0;
    Sync();
}

void UnpausePlaylist(std::string_view controller) {
    ForControllers(controller, [](Controller& c) { c.paused = false; });
}

void UnpauseAllPlaylists() {
    for (auto& c : S().controllers) c.paused = false;
    Sync();
}

void FadeController(std::string_view controller, float to, float seconds) {
    ForControllers(controller, [to, seconds](Controller& c) {
        if (seconds <= 0.0f) {
            c.fade.active = false;
            c.volume = to;
        } else {
            c.fade = Fade{true, c.volume, to, 0.0, seconds, false, false};
        }
    });
}

float ControllerVolume(std::string_view controller) {
    const Controller* c = FindCtrl(controller);
    return c ? c->volume : 0.0f;
}

namespace {
ControllerInfo InfoOf(const Controller& c) {
    ControllerInfo info{c.def.name, c.playlist, {}, c.voice, c.paused};
    // The index is checked again because LoadSetup may have put a shorter playlist under the same
    // name. The playlist name itself stays after a stop; only currentSong is empty then.
    if (const PlaylistDefinition* list = FindPlaylist(c.playlist);
        list && c.voice != 0 && c.song >= 0 && c.song < static_cast<int>(list->songs.size())) {
        info.currentSong = list->songs[static_cast<std::size_t>(c.song)].alias;
    }
    return info;
}
}  // namespace

std::vector<ControllerInfo> Controllers() {
    std::vector<ControllerInfo> result;
    for (const auto& c : S().controllers) result.push_back(InfoOf(c));
    return result;
}

std::optional<ControllerInfo> FindController(std::string_view name) {
    const Controller* c = FindCtrl(name);
    if (!c) return std::nullopt;
    return InfoOf(*c);
}

bool IsSongPlaying(std::string_view controller, std::string_view alias) {
    auto info = FindController(controller);
    return info && !info->currentSong.empty() && info->currentSong == alias;
}

void NextSong(std::string_view controller) {
    ForControllers(controller, [](Controller& c) {
        // Counts as playing out, so the loop flags decide what follows, just as at a natural end.
        if (c.voice != 0) Finish(c.voice, true);
    });
}

void FireCustomEvent(std::string_view name) {
    Log::Info("SoundSystem: custom event '" + std::string(name) + "' (no listeners in this build).");
}

float EffectiveVolume(VoiceId voice) {
    const Voice* v = FindVoice(voice);
    // -1 marks an unknown voice, because 0 is a real volume, for example while muted. A pause does
    // not show here.
    return v ? std::clamp(VolumeOf(*v), 0.0f, 1.0f) : -1.0f;
}

Observable<Unit> VoiceEnded(VoiceId voice) {
    // The body runs on subscription, so subscribing to a voice that has already ended gives its
    // value and completes at once.
    return Observable<Unit>::Create([voice](Observer<Unit> observer) -> DisposablePtr {
        Voice* v = FindVoice(voice);
        if (!v) {
            observer.OnNext(Unit{});
            observer.OnCompleted();
            return Disposable::Create([] {});
        }
        const std::uint64_t key = S().nextObserver++;
        v->observers.emplace(key, observer);
        // Holds the id and not a pointer, as the voice may have moved or ended by the time of
        // disposal. The key removes this observer alone.
        return Disposable::Create([voice, key] {
            if (Voice* still = FindVoice(voice)) still->observers.erase(key);
        });
    });
}

}  // namespace SoundSystem

}  // namespace Zelt::Engine
