#pragma once
// Timeline: tracks of clips and markers, read from JSON and shared by the directors that play it. It is
// mutable: markers can be added and deleted at run time.
//   {"duration": 3,                                   // else the end of the last clip or marker
//    "markers": [{"time": 1, "type": "LoopStart"}],   // the timeline's own marker track
//    "tracks": [{"name": "Main", "kind": "group", "muted": false, "children": [...]},
//               {"name": "ch", "kind": "animation", "output": "Animator",
//                "clips": [{"start": 0, "duration": 1, "name": "attack", "state": "attack"}]},
//               {"name": "fx", "kind": "control",
//                "clips": [{"start": 0.5, "duration": 1, "name": "Hit", "exposed": "hitFx"}]},
//               {"name": "Rumble", "kind": "rumble", "clips": [{"start": 0, "duration": 1, ...}],
//                "markers": [...]}]}
// Built-in kinds: group, activation, animation, control, marker; every other kind (camera included) is
// served by the mixer registered for it. A clip's kind defaults from its track ("control", "animation",
// "activation", "cameraShot" on camera tracks, else the track's kind); "" means a clip without asset.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zelt::Engine {

class ClipDirector;
class Track;

class Marker {
public:
    virtual ~Marker() = default;

    double Time() const { return m_time; }
    void SetTime(double time) { m_time = time; }
    const std::string& TypeName() const { return m_type; }
    // The marker's JSON entry (empty for markers made at run time).
    const nlohmann::json& Payload() const { return m_payload; }
    // Whether passing it notifies the receivers.
    virtual bool IsNotification() const { return true; }

protected:
    // Registered kinds read their own fields from the entry here.
    virtual void Read(const nlohmann::json& entry) { (void)entry; }

private:
    friend class Track;
    friend class TimelineRegistry;
    double m_time = 0.0;
    std::string m_type;
    nlohmann::json m_payload;
};

enum class TrackKind { Group, Activation, Animation, Control, Marker, Custom };

struct TimelineClip {
    double start = 0.0;
    double duration = 0.0;
    std::string displayName;
    std::string kind;         // the clip asset's kind; empty: no asset
    std::string exposedName;  // the object it drives, looked up in the director's exposed table
    std::string state;        // animation clips: the state played (default: the display name)
    nlohmann::json payload;   // the clip's JSON entry, for mixers
    double End() const { return start + duration; }
};

struct WeightedClip {
    const TimelineClip* clip = nullptr;
    float weight = 0.0f;  // 1 while the time is inside the clip, else 0
};

// Drives a track of a registered kind while a director's graph exists; one instance per track and graph.
class ITrackMixer {
public:
    virtual ~ITrackMixer() = default;
    virtual void ProcessFrame(ClipDirector& director, const Track& track, double time,
                              std::span<const WeightedClip> clips) = 0;
    virtual void OnGraphStop(ClipDirector& director, const Track& track) { (void)director, (void)track; }
};

class Track {
public:
    const std::string& Name() const { return m_name; }
    TrackKind Kind() const { return m_kind; }
    const std::string& KindName() const { return m_kindName; }
    // The type of object its output takes ("Animator", "SceneNode", ...); empty when none.
    const std::string& OutputType() const { return m_outputType; }
    bool MutedSelf() const { return m_muted; }
    // Muted itself or below a muted group.
    bool IsMuted() const;
    const Track* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Track>>& Children() const { return m_children; }
    const std::vector<TimelineClip>& Clips() const { return m_clips; }
    const std::vector<std::shared_ptr<Marker>>& Markers() const { return m_markers; }
    const nlohmann::json& Payload() const { return m_payload; }

    // A marker of a registered type (a plain Marker for others) at the time, added to this track.
    std::shared_ptr<Marker> CreateMarker(std::string_view type, double time);
    void AddMarker(std::shared_ptr<Marker> marker);
    // False when the marker is not on this track.
    bool DeleteMarker(const Marker& marker);

private:
    friend class Timeline;
    std::string m_name;
    TrackKind m_kind = TrackKind::Custom;
    std::string m_kindName;
    std::string m_outputType;
    bool m_muted = false;
    Track* m_parent = nullptr;
    std::vector<std::unique_ptr<Track>> m_children;
    std::vector<TimelineClip> m_clips;
    std::vector<std::shared_ptr<Marker>> m_markers;
    nlohmann::json m_payload;
};

struct TimelineOutput {
    const Track* track = nullptr;  // the binding key
    std::string streamName;        // the track's name
    std::string targetType;
};

class Timeline {
public:
    // Bad JSON, a track without name, an unknown built-in field type or a negative duration: FormatError.
    static std::shared_ptr<Timeline> FromJson(std::string_view text);
    static std::shared_ptr<Timeline> FromJson(const nlohmann::json& json);
    static std::shared_ptr<Timeline> FromJson(const char* text) { return FromJson(std::string_view(text)); }

    double Duration() const { return m_duration; }
    const std::vector<std::unique_ptr<Track>>& Tracks() const { return m_tracks; }
    // Every non-group track, depth first in order.
    std::vector<Track*> OutputTracks() const;
    std::vector<TimelineOutput> Outputs() const;
    // The timeline's own marker track, or nullptr.
    Track* MarkerTrack() const { return m_markerTrack.get(); }
    // Makes the own marker track if there is none.
    Track& GetOrCreateMarkerTrack();

private:
    std::vector<std::unique_ptr<Track>> m_tracks;
    std::unique_ptr<Track> m_markerTrack;
    double m_duration = 0.0;
};

// Marker types and track kinds that content names.
class TimelineRegistry {
public:
    template <class T>
    static void RegisterMarker(std::string type) {
        RegisterMarkerFactory(std::move(type), [] { return std::make_shared<T>(); });
    }
    template <class T>
    static void RegisterTrack(std::string kind, std::string outputType = {}) {
        RegisterTrackFactory(std::move(kind), std::move(outputType), [] { return std::make_unique<T>(); });
    }
    static void RegisterMarkerFactory(std::string type, std::function<std::shared_ptr<Marker>()> factory);
    static void RegisterTrackFactory(std::string kind, std::string outputType,
                                     std::function<std::unique_ptr<ITrackMixer>()> factory);
    static void UnregisterMarker(std::string_view type);
    static void UnregisterTrack(std::string_view kind);

    // A marker of the type filled from the entry (a plain Marker for unregistered types).
    static std::shared_ptr<Marker> CreateMarker(std::string_view type, double time,
                                                const nlohmann::json& entry = {});
    // nullptr when no mixer is registered for the kind.
    static std::unique_ptr<ITrackMixer> CreateMixer(std::string_view kind);
    static std::string DefaultOutputType(std::string_view kind);
};

}  // namespace Zelt::Engine
