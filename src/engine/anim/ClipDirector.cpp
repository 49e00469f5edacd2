/*
 * Plays a Timeline on scene objects. Play builds one run per usable, unmuted track; each Advance
 * then moves the time, delivers the markers it passed and evaluates the tracks, which switch
 * nodes, start animator states and drive control receivers or custom mixers. Callbacks may
 * re-enter the director, so Play, Stop and SetTime bump a version that the marker and track loops
 * compare in order to quit early. Stop takes the runs apart and gives nodes back the active state
 * saved before the graph changed them.
 */
#include "engine/anim/ClipDirector.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {
namespace {

// A bounded number of whole passes per step, so a huge delta on a short loop cannot spin.
constexpr int kMaxWrapsPerStep = 64;

// Lets a binding name either a node or a component on it. Null and other objects give null.
SceneNode* NodeOf(SceneObject* object) {
    if (!object) return nullptr;
    if (auto* node = dynamic_cast<SceneNode*>(object)) return node;
    if (auto* component = dynamic_cast<Component*>(object)) return &component->GetNode();
    return nullptr;
}

}  // namespace

// --- PlayableRef ---

PlayableRef::PlayableRef(ClipDirector* director, std::uint64_t graph) : m_director(director), m_graph(graph) {}

bool PlayableRef::IsValid() const { return Director() != nullptr; }

// Resolves only while the graph this reference was made for is still current. A reference holding
// graph 4 goes dead once a restart makes graph 5, even though the director itself still exists.
ClipDirector* PlayableRef::Director() const {
    ClipDirector* director = m_director.Get();
    if (!director || m_graph == 0 || !director->IsGraphValid() || director->m_graph != m_graph) return nullptr;
    return director;
}

// A dead reference also reads 0, so use IsValid to tell it from a director standing at 0.
double PlayableRef::Time() const {
    ClipDirector* director = Director();
    return director ? director->Time() : 0.0;
}

// --- ClipDirector ---

ClipDirector::ClipDirector(const ClipDirector& other)
    : Component(other), m_timeline(other.m_timeline), m_wrapMode(other.m_wrapMode), m_time(other.m_time),
      m_bindings(other.m_bindings), m_exposed(other.m_exposed) {}

// Only the object handles are remapped. The track keys stay, because a copy shares the timeline
// and therefore its tracks.
void ClipDirector::RemapHandles(const HandleRemapper& remapper) {
    for (auto& [track, handle] : m_bindings) remapper.Remap(handle);
    for (auto& [name, handle] : m_exposed) remapper.Remap(handle);
}

ClipDirector::~ClipDirector() { AnimDetail::Registry<ClipDirector>::Remove(this); }

void ClipDirector::OnEnable() { AnimDetail::Registry<ClipDirector>::Add(this); }

void ClipDirector::OnDisable() { AnimDetail::Registry<ClipDirector>::Remove(this); }

void ClipDirector::OnDestroy() { Stop(); }

// Stops first, because the runs point at tracks of the old timeline. Bindings are keyed by track
// address and would mean nothing for the new one; exposed names are kept.
void ClipDirector::SetTimeline(std::shared_ptr<Timeline> timeline) {
    Stop();
    m_timeline = std::move(timeline);
    m_bindings.clear();
}

PlayableRef ClipDirector::Playable() { return PlayableRef(this, IsGraphValid() ? m_graph : 0); }

// From Paused this keeps the graph and its runs; only a stopped director builds a new graph. The
// time is not reset, so playback starts wherever it stands.
void ClipDirector::Play() {
    if (!m_timeline) return;
    if (m_state == DirectorState::Playing) return;
    if (m_state == DirectorState::Stopped) {
        // One counter for all directors. It hands out 1 first, which leaves 0 free to mean no
        // graph.
        static std::uint64_t nextGraph = 0;
        m_graph = ++nextGraph;
        BuildGraph();
        // Lets the first step deliver a marker lying exactly at the start time, such as one at 0.
        m_inclusiveNext = true;
    }
    ++m_version;
    m_state = DirectorState::Playing;
    m_played.Invoke(*this);
}

// Leaves the version alone, so pausing from a marker receiver does not cut off the markers still
// due in that step.
void ClipDirector::Pause() {
    if (m_state == DirectorState::Playing) m_state = DirectorState::Paused;
}

void ClipDirector::Resume() {
    if (m_state == DirectorState::Paused) m_state = DirectorState::Playing;
}

// State and version change before any callback runs: a nested Stop returns at once, and loops
// further up the call stack see that they are outdated. The time stays where it was.
void ClipDirector::Stop() {
    if (m_state == DirectorState::Stopped) return;
    m_state = DirectorState::Stopped;
    ++m_version;
    // The runs move to a local, so a callback that calls Play can fill m_runs without disturbing
    // this loop.
    auto runs = std::move(m_runs);
    m_runs.clear();
    for (auto& run : runs) {
        // Caught per run, so one throwing receiver does not keep the other tracks from being
        // restored.
        try {
            for (std::size_t i = 0; i < run.clips.size(); ++i) {
                if (run.track->Kind() == TrackKind::Control && run.clips[i].inside) {
                    StopControlClip(run.track->Clips()[i], run.clips[i]);
                }
            }
            if (SceneNode* node = run.activationNode.Get()) node->SetActive(run.activationBefore);
            if (run.mixer) run.mixer->OnGraphStop(*this, *run.track);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    m_stopped.Invoke(*this);
}

// NaN is refused because every ordering test against it is false, so no clip would match and the
// end test in Advance would misfire. After a jump to 2, a step of 0.1 covers 2 to 2.1 with both
// ends included; markers jumped over are not delivered.
void ClipDirector::SetTime(double time) {
    if (std::isnan(time)) throw ArgumentError("A director's time cannot be NaN.");
    m_time = time;
    m_inclusiveNext = true;
    ++m_version;
}

// Animation tracks look the binding up on each evaluation, but activation tracks do so once, in
// BuildGraph, so rebinding one of those takes effect with the next graph.
void ClipDirector::Bind(const Track& track, SceneObject* object) { m_bindings[&track] = Handle<SceneObject>(object); }

SceneObject* ClipDirector::GetBinding(const Track& track) const {
    auto it = m_bindings.find(&track);
    return it == m_bindings.end() ? nullptr : it->second.Get();
}

void ClipDirector::SetExposed(const std::string& name, SceneObject* object) {
    m_exposed[name] = Handle<SceneObject>(object);
}

SceneObject* ClipDirector::GetExposed(const std::string& name) const {
    auto it = m_exposed.find(name);
    return it == m_exposed.end() ? nullptr : it->second.Get();
}

void ClipDirector::BuildGraph() {
    m_runs.clear();
    for (Track* track : m_timeline->OutputTracks()) {
        if (track->IsMuted()) continue;
        TrackRun run;
        run.track = track;
        // Clip states run parallel to the track's clips: index i means the same clip in both.
        run.clips.resize(track->Clips().size());
        if (track->Kind() == TrackKind::Custom) {
            run.mixer = TimelineRegistry::CreateMixer(track->KindName());
            // Without a mixer the track gets no run, which is why EvaluateTrack can use the mixer
            // unchecked.
            if (!run.mixer) continue;
        } else if (track->Kind() == TrackKind::Activation) {
            if (SceneNode* node = NodeOf(GetBinding(*track))) {
                run.activationNode = Handle<SceneNode>(node);
                // Saved before the track first touches the node; Stop writes it back.
                run.activationBefore = node->ActiveSelf();
            }
        }
        m_runs.push_back(std::move(run));
    }
}

// The start is included and the end is not: with clips 0 to 2 and 2 to 4, only the second is on at
// 2. At 4, if that is the whole duration, the second stays on.
bool ClipDirector::Inside(const TimelineClip& clip) const {
    if (m_time < clip.start) return false;
    if (m_time < clip.End()) return true;
    // Held at the very end, the last clip stays on.
    return m_time == clip.End() && m_time >= Duration();
}

void ClipDirector::Evaluate() {
    if (IsGraphValid()) EvaluateTracks();
}

// A callback may stop or restart the director and so replace m_runs; the changed version ends the
// loop. A track that throws is logged and the others still run.
void ClipDirector::EvaluateTracks() {
    const std::uint64_t version = m_version;
    for (std::size_t i = 0; i < m_runs.size() && m_version == version; ++i) {
        try {
            EvaluateTrack(m_runs[i]);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

// The flag is cleared first, so the clip counts as left even when its node is gone or a receiver
// throws. Receivers are told before the node gets its earlier active state back.
void ClipDirector::StopControlClip(const TimelineClip& clip, ClipRun& state) {
    state.inside = false;
    SceneNode* node = NodeOf(GetExposed(clip.exposedName));
    if (!node) return;
    for (auto* receiver : node->GetComponentsInChildren<IControlTimeReceiver>(IncludeInactive::Yes)) {
        receiver->OnControlTimeStop();
    }
    node->SetActive(state.activeBefore);
}

void ClipDirector::EvaluateTrack(TrackRun& run) {
    const Track& track = *run.track;
    const auto& clips = track.Clips();
    switch (track.Kind()) {
        case TrackKind::Activation: {
            SceneNode* node = run.activationNode.Get();
            if (!node) return;
            bool on = false;
            // Clips are combined with OR, so a gap between them switches the node off.
            for (const auto& clip : clips) on = on || Inside(clip);
            if (node->ActiveSelf() != on) node->SetActive(on);
            return;
        }
        case TrackKind::Animation: {
            SceneObject* bound = GetBinding(track);
            // The binding may be the animator itself, or a node or another component whose node
            // carries one.
            auto* animator = dynamic_cast<Animator*>(bound);
            if (!animator) {
                if (SceneNode* node = NodeOf(bound)) animator = node->GetComponent<Animator>();
            }
            for (std::size_t i = 0; i < clips.size(); ++i) {
                const bool inside = Inside(clips[i]) && !clips[i].kind.empty();
                if (inside && !run.clips[i].inside && animator) {
                    // Entered part-way (a jump): start the state as far in as the clip is.
                    const double local = m_time - clips[i].start;
                    // A clip starting at 2 and entered at 2.5 with a state of length 1 gives 0.5.
                    // The first state with this hash and a positive length decides, in layer
                    // order; with no match the state starts at 0.
                    float normalized = 0.0f;
                    const int hash = Animator::Hash(clips[i].state);
                    if (local > 0.0 && animator->Asset()) {
                        for (const auto& layer : animator->Asset()->Layers()) {
                            for (const auto& state : layer.states) {
                                if (state.nameHash == hash && state.length > 0.0f && normalized == 0.0f) {
                                    normalized = static_cast<float>(local / state.length);
                                }
                            }
                        }
                    }
                    animator->Play(clips[i].state, -1, normalized);
                }
                // Recorded even without an animator, so one bound in the middle of a clip is not
                // started until a clip is next entered.
                run.clips[i].inside = inside;
            }
            return;
        }
        case TrackKind::Control: {
            for (std::size_t i = 0; i < clips.size(); ++i) {
                const TimelineClip& clip = clips[i];
                if (clip.kind != "control") continue;
                ClipRun& state = run.clips[i];
                const bool inside = Inside(clip);
                if (!inside) {
                    if (state.inside) StopControlClip(clip, state);
                    continue;
                }
                SceneNode* node = NodeOf(GetExposed(clip.exposedName));
                // The clip is not marked as entered here, so a node exposed later still gets its
                // start call on a following evaluation.
                if (!node) continue;
                if (!state.inside) {
                    state.inside = true;
                    // Must be read before the node is switched on, or leaving the clip could not
                    // restore an inactive node.
                    state.activeBefore = node->ActiveSelf();
                    node->SetActive(true);
                    for (auto* r : node->GetComponentsInChildren<IControlTimeReceiver>(IncludeInactive::Yes)) {
                        r->OnControlTimeStart();
                    }
                }
                // Runs on the entering step too, after the start calls. Time is relative to the
                // clip: at 3.5 in a clip starting at 2, receivers get 1.5.
                for (auto* r : node->GetComponentsInChildren<IControlTimeReceiver>(IncludeInactive::Yes)) {
                    r->SetTime(m_time - clip.start);
                }
            }
            return;
        }
        case TrackKind::Custom: {
            std::vector<WeightedClip> weighted;
            weighted.reserve(clips.size());
            // Weights are only 1 or 0, and clips that are off are passed as well, so the mixer
            // sees the full list in track order.
            for (const auto& clip : clips) weighted.push_back({&clip, Inside(clip) ? 1.0f : 0.0f});
            run.mixer->ProcessFrame(*this, track, m_time, weighted);
            return;
        }
        case TrackKind::Group:
        case TrackKind::Marker: return;
    }
}

// Collects the due markers before delivering any, so receivers do not run while the timeline is
// being walked. Each entry shares ownership of its marker until delivery is over.
void ClipDirector::Notify(double from, double to, bool inclusive) {
    struct Due {
        std::shared_ptr<Marker> marker;
        const Track* track;
    };
    std::vector<Due> due;
    auto collect = [&](const Track& track) {
        for (const auto& marker : track.Markers()) {
            if (!marker->IsNotification()) continue;
            const double t = marker->Time();
            // The start is normally excluded: a marker at 1.5 fires in the step from 1 to 1.5 and
            // not again in the step from 1.5 to 2.
            if ((inclusive ? t >= from : t > from) && t <= to) due.push_back({marker, &track});
        }
    };
    for (Track* track : m_timeline->OutputTracks()) {
        if (!track->IsMuted()) collect(*track);
    }
    if (Track* own = m_timeline->MarkerTrack()) collect(*own);
    if (due.empty()) return;
    // Markers at equal times keep the order collected: output tracks first, then the timeline's
    // own marker track.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.marker->Time() < b.marker->Time(); });
    const std::uint64_t version = m_version;
    const PlayableRef origin = Playable();
    for (const Due& d : due) {
        for (IMarkerReceiver* receiver : GetNode().GetComponents<IMarkerReceiver>()) {
            try {
                receiver->OnNotify(origin, d.marker, NotifyContext{d.track});
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
            // A receiver that played, stopped or moved the director makes the remaining markers
            // outdated, so they are dropped.
            if (m_version != version) return;
        }
    }
}

void ClipDirector::Advance(float scaledDelta) {
    if (m_state != DirectorState::Playing || !m_timeline) return;
    const double from = m_time;
    // Read and cleared together, so the inclusive start applies to one step only, and a SetTime
    // made by a receiver can set it again for the next.
    const bool inclusive = std::exchange(m_inclusiveNext, false);
    const double duration = Duration();
    const double to = from + scaledDelta;
    const std::uint64_t version = m_version;
    if (to < duration) {
        // Set before Notify, so receivers that ask for the time see where the step ends.
        m_time = to;
        Notify(from, to, inclusive);
        if (IsGraphValid()) EvaluateTracks();
        return;
    }
    if (m_wrapMode == DirectorWrapMode::Loop && duration > 0.0) {
        // With duration 2, time 1.5 and a delta of 5, the rest is 4.5, which becomes 2 whole
        // passes and 0.5. Markers then fire for 1.5 to 2, twice for 0 to 2, and for 0 to 0.5.
        double rest = to - duration;
        int wraps = 0;
        while (rest >= duration && wraps < kMaxWrapsPerStep) {
            rest -= duration;
            ++wraps;
        }
        // Passes beyond the limit deliver no markers, but the position within the loop is still
        // right.
        if (rest >= duration) rest = std::fmod(rest, duration);
        m_time = rest;
        Notify(from, duration, inclusive);
        for (int i = 0; i < wraps && m_version == version; ++i) Notify(0.0, duration, true);
        if (m_version == version) Notify(0.0, rest, true);
        if (IsGraphValid()) EvaluateTracks();
        return;
    }
    // A director held at the end repeats this step with an empty range, so markers at the end do
    // not fire again.
    m_time = duration;
    Notify(from, duration, inclusive);
    if (IsGraphValid()) EvaluateTracks();
    // Stops only after the final evaluation, and not if a callback has already restarted or moved
    // the director.
    if (m_wrapMode == DirectorWrapMode::None && m_version == version) Stop();
}

}  // namespace Zelt::Engine
