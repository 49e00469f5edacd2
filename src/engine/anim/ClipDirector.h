#pragma once
// ClipDirector: plays a Timeline on its node. The animation step advances a playing director by the
// scaled delta; markers it passes notify the IMarkerReceiver components of its node, in component
// order. The first step after Play or SetTime covers [t0, t1], later ones (t0, t1]; a Loop wrap
// notifies the tail, then the head. SetTime itself notifies nothing; a receiver that moves the time
// ends that step's notifications.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Timeline.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {

class SceneNode;

enum class DirectorWrapMode { Hold, Loop, None };
enum class DirectorState { Stopped, Playing, Paused };

// The running graph of a director: invalid once that graph has stopped or the director is gone.
class PlayableRef {
public:
    PlayableRef() = default;
    PlayableRef(ClipDirector* director, std::uint64_t graph);

    bool IsValid() const;
    // The director while the graph is valid, else nullptr.
    ClipDirector* Director() const;
    // The director's time; 0 when invalid.
    double Time() const;

private:
    Handle<ClipDirector> m_director;
    std::uint64_t m_graph = 0;
};

struct NotifyContext {
    const Track* track = nullptr;  // the track holding the marker
};

class IMarkerReceiver {
public:
    virtual ~IMarkerReceiver() = default;
    virtual void OnNotify(const PlayableRef& origin, const std::shared_ptr<Marker>& marker,
                          const NotifyContext& context) = 0;
};

// Components under a control clip's object: told the clip's local time while the clip plays.
class IControlTimeReceiver {
public:
    virtual ~IControlTimeReceiver() = default;
    virtual void SetTime(double localTime) = 0;
    virtual void OnControlTimeStart() {}
    virtual void OnControlTimeStop() {}
};

class ClipDirector : public Component {
public:
    ClipDirector() = default;
    explicit ClipDirector(std::shared_ptr<Timeline> timeline) : m_timeline(std::move(timeline)) {}
    // A copy shares the timeline and takes the wrap mode, time, bindings and exposed objects (those
    // inside a cloned subtree point at their copies); it starts stopped.
    ClipDirector(const ClipDirector& other);
    ~ClipDirector() override;

    // Stops first.
    void SetTimeline(std::shared_ptr<Timeline> timeline);
    const std::shared_ptr<Timeline>& GetTimeline() const { return m_timeline; }

    // Builds the graph and plays from the current time (a paused director resumes). Without a timeline
    // nothing happens.
    void Play();
    void Pause();
    void Resume();
    // Ends the graph: control clips stop, activations revert, mixers get OnGraphStop. The time stays.
    void Stop();
    // Applies the tracks at the current time (no markers) while the graph is valid.
    void Evaluate();

    double Time() const { return m_time; }
    void SetTime(double time);
    double Duration() const { return m_timeline ? m_timeline->Duration() : 0.0; }
    DirectorState State() const { return m_state; }
    bool IsPlaying() const { return m_state == DirectorState::Playing; }
    // From Play to Stop (or to the end under None).
    bool IsGraphValid() const { return m_state != DirectorState::Stopped; }
    DirectorWrapMode WrapMode() const { return m_wrapMode; }
    void SetWrapMode(DirectorWrapMode mode) { m_wrapMode = mode; }
    // The current graph (invalid when stopped).
    PlayableRef Playable();

    // The object a track drives: an Animator (or a node holding one) for animation tracks, a node for
    // activation tracks, whatever a registered mixer expects.
    void Bind(const Track& track, SceneObject* object);
    SceneObject* GetBinding(const Track& track) const;
    void SetExposed(const std::string& name, SceneObject* object);
    SceneObject* GetExposed(const std::string& name) const;

    Signal<ClipDirector&>& Played() { return m_played; }
    Signal<ClipDirector&>& Stopped() { return m_stopped; }

    // The animation step.
    void Advance(float scaledDelta);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    friend class PlayableRef;

    struct ClipRun {
        bool inside = false;
        bool activeBefore = false;  // control clips: the object's own active flag before the clip
    };
    struct TrackRun {
        Track* track = nullptr;
        std::vector<ClipRun> clips;
        std::unique_ptr<ITrackMixer> mixer;
        Handle<SceneNode> activationNode;  // activation tracks: the node and its flag before play
        bool activationBefore = false;
    };

    void BuildGraph();
    void EvaluateTracks();
    void EvaluateTrack(TrackRun& run);
    void StopControlClip(const TimelineClip& clip, ClipRun& state);
    void Notify(double from, double to, bool inclusive);
    bool Inside(const TimelineClip& clip) const;

    std::shared_ptr<Timeline> m_timeline;
    DirectorWrapMode m_wrapMode = DirectorWrapMode::Hold;
    DirectorState m_state = DirectorState::Stopped;
    double m_time = 0.0;
    bool m_inclusiveNext = true;
    std::uint64_t m_graph = 0;
    std::uint64_t m_version = 0;  // bumped by SetTime, Play and Stop
    std::vector<TrackRun> m_runs;
    std::map<const Track*, Handle<SceneObject>> m_bindings;
    std::map<std::string, Handle<SceneObject>> m_exposed;
    Signal<ClipDirector&> m_played;
    Signal<ClipDirector&> m_stopped;
};

}  // namespace Zelt::Engine
