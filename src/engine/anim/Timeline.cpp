/*
 * Reads a timeline document into a tree of tracks with clips and markers, and holds the registries
 * that make markers and mixers by name. FromJson descends through the tracks recursively and
 * carries along the latest end seen, which becomes the default duration. Marker types and track
 * kinds should be registered before a document is read, because marker objects and default output
 * types are looked up during the read. Mixers are made later, on a call to CreateMixer.
 */
#include "engine/anim/Timeline.h"

#include <algorithm>

#include "engine/anim/JsonRead.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

constexpr const char* kWhat = "Timeline";

struct TrackFactory {
    std::string outputType;
    std::function<std::unique_ptr<ITrackMixer>()> make;
};

std::map<std::string, std::function<std::shared_ptr<Marker>()>, std::less<>>& MarkerFactories() {
    static std::map<std::string, std::function<std::shared_ptr<Marker>()>, std::less<>> factories;
    return factories;
}

std::map<std::string, TrackFactory, std::less<>>& TrackFactories() {
    static std::map<std::string, TrackFactory, std::less<>> factories;
    return factories;
}

// Matching is exact and case-sensitive. An unknown name is no error here: it becomes Custom, and
// the track keeps the name itself for finding its mixer.
TrackKind KindOf(std::string_view name) {
    if (name == "group") return TrackKind::Group;
    if (name == "activation") return TrackKind::Activation;
    if (name == "animation") return TrackKind::Animation;
    if (name == "control") return TrackKind::Control;
    if (name == "marker") return TrackKind::Marker;
    return TrackKind::Custom;
}

std::string DefaultClipKind(const std::string& trackKind) {
    if (trackKind == "camera") return "cameraShot";
    return trackKind;
}

}  // namespace

// --- Track ---

bool Track::IsMuted() const {
    // Muting is worked out on demand by climbing to the root, so one muted ancestor silences the
    // whole branch without any flag being copied to the children.
    for (const Track* t = this; t; t = t->m_parent) {
        if (t->m_muted) return true;
    }
    return false;
}

std::shared_ptr<Marker> Track::CreateMarker(std::string_view type, double time) {
    auto marker = TimelineRegistry::CreateMarker(type, time);
    AddMarker(marker);
    return marker;
}

void Track::AddMarker(std::shared_ptr<Marker> marker) {
    if (!marker) throw ArgumentError("Track::AddMarker needs a marker.");
    // Markers stay in the order they were added, not in time order, and the timeline's duration is
    // not recomputed.
    m_markers.push_back(std::move(marker));
}

bool Track::DeleteMarker(const Marker& marker) {
    // Compares addresses, so another marker with the same type and time does not match. Erasing
    // may drop the last owner, after which the caller's reference is dangling.
    auto it = std::find_if(m_markers.begin(), m_markers.end(), [&](const auto& m) { return m.get() == &marker; });
    if (it == m_markers.end()) return false;
    m_markers.erase(it);
    return true;
}

// --- Timeline ---

namespace {

// latest is read and raised, never lowered, so one variable can collect the end over several
// calls.
void ReadMarkers(const nlohmann::json& owner, std::vector<std::shared_ptr<Marker>>& out,
                 double& latest) {
    for (const auto& m : AnimDetail::ArrayField(owner, "markers", kWhat)) {
        const double time = AnimDetail::DoubleField(m, "time", 0.0, kWhat);
        auto marker = TimelineRegistry::CreateMarker(AnimDetail::StringField(m, "type", "", kWhat), time, m);
        latest = std::max(latest, time);
        out.push_back(std::move(marker));
    }
}

}  // namespace

std::shared_ptr<Timeline> Timeline::FromJson(std::string_view text) {
    return FromJson(AnimDetail::ParseOrThrow(text, kWhat));
}

std::shared_ptr<Timeline> Timeline::FromJson(const nlohmann::json& json) {
    using namespace AnimDetail;
    if (!json.is_object()) throw FormatError("Timeline: the document must be an object.");
    auto timeline = std::make_shared<Timeline>();
    double latest = 0.0;

    // A std::function rather than auto, because the lambda has to call itself for the children.
    std::function<std::unique_ptr<Track>(const nlohmann::json&, Track*)> readTrack;
    readTrack = [&](const nlohmann::json& t, Track* parent) {
        // The track lives on the heap, so the parent pointers held by its children stay valid when
        // the vector around it grows or the unique_ptr is moved.
        auto track = std::make_unique<Track>();
        track->m_name = RequiredString(t, "name", kWhat);
        track->m_kindName = StringField(t, "kind", "", kWhat);
        // A missing, null or empty kind all end up here.
        if (track->m_kindName.empty()) throw FormatError("Timeline: track '" + track->m_name + "' has no kind.");
        track->m_kind = KindOf(track->m_kindName);
        // The default is fixed at this moment; registering the kind later does not change tracks
        // already read.
        track->m_outputType =
            StringField(t, "output", TimelineRegistry::DefaultOutputType(track->m_kindName), kWhat);
        track->m_muted = BoolField(t, "muted", false, kWhat);
        track->m_parent = parent;
        track->m_payload = t;
        for (const auto& c : ArrayField(t, "clips", kWhat)) {
            TimelineClip clip;
            clip.start = DoubleField(c, "start", 0.0, kWhat);
            clip.duration = DoubleField(c, "duration", 0.0, kWhat);
            if (clip.start < 0.0 || clip.duration < 0.0) {
                throw FormatError("Timeline: a clip of '" + track->m_name + "' has a negative time.");
            }
            clip.displayName = StringField(c, "name", "", kWhat);
            // The default applies to an absent or null field only, so an explicit "" stays empty
            // and marks a clip without asset.
            clip.kind = StringField(c, "kind", DefaultClipKind(track->m_kindName), kWhat);
            clip.exposedName = StringField(c, "exposed", "", kWhat);
            // Falls back to the display name, which must therefore be read first.
            clip.state = StringField(c, "state", clip.displayName, kWhat);
            clip.payload = c;
            // Must come before the move below, which empties the clip. Clips on muted tracks count
            // as well.
            latest = std::max(latest, clip.End());
            track->m_clips.push_back(std::move(clip));
        }
        ReadMarkers(t, track->m_markers, latest);
        for (const auto& child : ArrayField(t, "children", kWhat)) {
            track->m_children.push_back(readTrack(child, track.get()));
        }
        return track;
    };

    for (const auto& t : ArrayField(json, "tracks", kWhat)) timeline->m_tracks.push_back(readTrack(t, nullptr));
    // The key's presence alone creates the track, even for an empty list; without the key
    // MarkerTrack() stays nullptr.
    if (json.contains("markers")) {
        Track& own = timeline->GetOrCreateMarkerTrack();
        ReadMarkers(json, own.m_markers, latest);
    }
    // A clip from 2 lasting 1.5 and a marker at 3 give a default of 3.5. A duration in the
    // document wins even when it is shorter than that.
    timeline->m_duration = DoubleField(json, "duration", latest, kWhat);
    if (timeline->m_duration < 0.0) throw FormatError("Timeline: negative duration.");
    return timeline;
}

Track& Timeline::GetOrCreateMarkerTrack() {
    // This track is kept apart from m_tracks, so OutputTracks does not list it. Once made it is
    // not replaced, and references to it stay valid for the timeline's life.
    if (!m_markerTrack) {
        m_markerTrack = std::make_unique<Track>();
        m_markerTrack->m_name = "Markers";
        m_markerTrack->m_kind = TrackKind::Marker;
        m_markerTrack->m_kindName = "marker";
    }
    return *m_markerTrack;
}

std::vector<Track*> Timeline::OutputTracks() const {
    std::vector<Track*> out;
    std::function<void(const std::vector<std::unique_ptr<Track>>&)> walk = [&](const auto& tracks) {
        for (const auto& t : tracks) {
            // A group is left out of the result, but its children are still visited. The pointers
            // remain owned by the timeline.
            if (t->Kind() != TrackKind::Group) out.push_back(t.get());
            walk(t->Children());
        }
    };
    walk(m_tracks);
    return out;
}

std::vector<TimelineOutput> Timeline::Outputs() const {
    std::vector<TimelineOutput> outputs;
    for (Track* t : OutputTracks()) outputs.push_back({t, t->Name(), t->OutputType()});
    return outputs;
}

// --- TimelineRegistry ---

void TimelineRegistry::RegisterMarkerFactory(std::string type, std::function<std::shared_ptr<Marker>()> factory) {
    MarkerFactories()[std::move(type)] = std::move(factory);
}

void TimelineRegistry::RegisterTrackFactory(std::string kind, std::string outputType,
                                            std::function<std::unique_ptr<ITrackMixer>()> factory) {
    TrackFactories()[std::move(kind)] = {std::move(outputType), std::move(factory)};
}

void TimelineRegistry::UnregisterMarker(std::string_view type) {
    auto it = MarkerFactories().find(type);
    if (it != MarkerFactories().end()) MarkerFactories().erase(it);
}

void TimelineRegistry::UnregisterTrack(std::string_view kind) {
    auto it = TrackFactories().find(kind);
    if (it != TrackFactories().end()) TrackFactories().erase(it);
}

std::shared_ptr<Marker> TimelineRegistry::CreateMarker(std::string_view type, double time,
                                                       const nlohmann::json& entry) {
    std::shared_ptr<Marker> marker;
    auto it = MarkerFactories().find(type);
    // An unknown type, an empty factory and a factory returning null all lead to a plain Marker,
    // which still keeps the type name and entry from the document.
    if (it != MarkerFactories().end() && it->second) marker = it->second();
    if (!marker) marker = std::make_shared<Marker>();
    marker->m_type = std::string(type);
    marker->m_time = time;
    marker->m_payload = entry;
    // Read runs last so that an override can already use the type, time and payload. Markers made
    // at run time have a null entry and skip it.
    if (!entry.is_null()) marker->Read(entry);
    return marker;
}

std::unique_ptr<ITrackMixer> TimelineRegistry::CreateMixer(std::string_view kind) {
    auto it = TrackFactories().find(kind);
    if (it == TrackFactories().end() || !it->second.make) return nullptr;
    return it->second.make();
}

std::string TimelineRegistry::DefaultOutputType(std::string_view kind) {
    auto it = TrackFactories().find(kind);
    // A registration beats the built-in names even when its output type is empty: registering
    // "camera" without one gives "" instead of "CameraBrain".
    if (it != TrackFactories().end()) return it->second.outputType;
    if (kind == "activation") return "SceneNode";
    if (kind == "animation") return "Animator";
    if (kind == "camera") return "CameraBrain";
    return {};
}

}  // namespace Zelt::Engine
