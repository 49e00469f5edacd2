/*
 * Plays one shared JSON timeline through a director and checks which markers are reported in which
 * frame, what the wrap modes do at the end, and how tracks drive nodes, animators and a registered
 * mixer. The fixture registers its marker and track types, parses the timeline and attaches the
 * director to a node that also carries a log component for the notifications. Most tests start the
 * director, step whole frames through the app and compare the log. The mixer is created through
 * the registry, out of the tests' reach, so it reports through globals that the fixture clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipDirector.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Test {
namespace {

// Markers at 0, 0.5 and 1 on a timeline of 1 s; frames of 1/60 s reach 0.5 in frame 30 and 1 in 60.
constexpr const char* kTimeline = R"({"duration": 1,
  "markers": [{"time": 0, "type": "Cue", "index": 0}, {"time": 0.5, "type": "Cue", "index": 1},
              {"time": 1, "type": "Cue", "index": 2}, {"time": 0.75, "type": "Silent"}],
  "tracks": [
    {"name": "Muted", "kind": "group", "muted": true, "children": [
      {"name": "inner", "kind": "marker", "markers": [{"time": 0.25, "type": "Cue", "index": 9}]}]},
    {"name": "show", "kind": "activation", "clips": [{"start": 0.25, "duration": 0.25}]},
    {"name": "ch", "kind": "animation", "clips": [{"start": 0.5, "duration": 0.5, "name": "attack"}]},
    {"name": "fx", "kind": "control", "clips": [{"start": 0.5, "duration": 0.25, "name": "Hit", "exposed": "hitFx"}]},
    {"name": "rumble", "kind": "test-rumble", "clips": [{"start": 0, "duration": 0.5}]}]})";

// Keeps the entry's "index" so the log can tell the cues apart. Without one it stays -1, as for
// markers created in code.
class CueMarker : public Marker {
public:
    int index = -1;

protected:
    void Read(const nlohmann::json& entry) override { index = entry.value("index", -1); }
};

// Its marker at 0.75 must be passed over: delivered, it would add a -1 between 1 and 2 in the logs
// of a full run.
class SilentMarker : public Marker {
public:
    bool IsNotification() const override { return false; }
};

class CueLog : public Component, public IMarkerReceiver {
public:
    void OnNotify(const PlayableRef& origin, const std::shared_ptr<Marker>& marker, const NotifyContext&) override {
        // A marker of another type is logged as -1, the same as a cue without an index, so a stray
        // notification shows up in the compared list.
        auto* cue = dynamic_cast<CueMarker*>(marker.get());
        indices.push_back(cue ? cue->index : -1);
        EXPECT_TRUE(origin.IsValid());
        // The hook runs after the index is stored, so a marker whose handler moves the director's
        // time is still in the log.
        if (onNotify) onNotify(*marker);
    }
    std::vector<int> indices;
    std::function<void(Marker&)> onNotify;
};

class TimeLog : public Component, public IControlTimeReceiver {
public:
    void SetTime(double t) override { times.push_back(t); }
    void OnControlTimeStart() override { ++starts; }
    void OnControlTimeStop() override { ++stops; }
    std::vector<double> times;
    int starts = 0;
    int stops = 0;
};

// Outlive a single test, so the fixture's constructor must reset them before the counts mean
// anything.
int g_frames = 0;
int g_stops = 0;
std::vector<float> g_weights;

class TestMixer : public ITrackMixer {
public:
    void ProcessFrame(ClipDirector&, const Track&, double, std::span<const WeightedClip> clips) override {
        ++g_frames;
        // -1 marks a frame handed no clips, which keeps it apart from a clip present at weight 0.
        g_weights.push_back(clips.empty() ? -1.0f : clips[0].weight);
    }
    void OnGraphStop(ClipDirector&, const Track&) override { ++g_stops; }
};

class ClipDirectorTest : public AnimFixture {
protected:
    ClipDirectorTest() {
        // The JSON names Cue, Silent and test-rumble, so these are registered before FromJson
        // reads it.
        TimelineRegistry::RegisterMarker<CueMarker>("Cue");
        TimelineRegistry::RegisterMarker<SilentMarker>("Silent");
        TimelineRegistry::RegisterTrack<TestMixer>("test-rumble");
        g_frames = g_stops = 0;
        g_weights.clear();
        timeline = Timeline::FromJson(kTimeline);
        director = &node.AddComponent<ClipDirector>(timeline);
    }
    ~ClipDirectorTest() override {
        // The registry is static and outlives the fixture, so the names are taken out again before
        // the next test's constructor registers them.
        TimelineRegistry::UnregisterMarker("Cue");
        TimelineRegistry::UnregisterMarker("Silent");
        TimelineRegistry::UnregisterTrack("test-rumble");
    }

    // Throws for an unknown name because it returns a reference and has no null to give back.
    const Track& TrackNamed(const std::string& name) const {
        for (Track* t : timeline->OutputTracks()) {
            if (t->Name() == name) return *t;
        }
        throw KeyNotFoundError(name);
    }

    std::shared_ptr<Timeline> timeline;
    // Members are initialised in the order they are declared, so node has to stand above cues,
    // which is added to it. The director is added later, in the constructor body, once the
    // timeline exists.
    SceneNode& node = SceneNode::Create("director");
    CueLog& cues = node.AddComponent<CueLog>();
    ClipDirector* director = nullptr;
};

// No wrap mode is set here, so this pins the default: the time stops at 1 while the graph stays
// valid and the director still counts as playing.
TEST_F(ClipDirectorTest, HoldFiresTheFirstStepInclusivelyAndStaysAtTheEnd) {
    director->Play();
    app.StepFrames(1);
    // The first step covers 0 to 1/60 s with its start included; were the start left out, the
    // marker at 0 would be missed.
    EXPECT_EQ(cues.indices, (std::vector<int>{0}));
    app.StepFrames(28);
    EXPECT_EQ(cues.indices.size(), 1u);
    app.StepFrames(1);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1}));
    app.StepFrames(30);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1, 2}));
    // Frames spent holding at the end must not fire the marker at 1 again.
    app.StepFrames(30);
    EXPECT_EQ(cues.indices.size(), 3u);
    EXPECT_TRUE(director->IsPlaying());
    EXPECT_TRUE(director->IsGraphValid());
    EXPECT_EQ(director->Time(), 1.0);
}

TEST_F(ClipDirectorTest, LoopFiresTheTailThenTheHead) {
    director->SetWrapMode(DirectorWrapMode::Loop);
    director->Play();
    app.StepFrames(59);
    cues.indices.clear();
    app.StepFrames(1);
    // Frame 60 ends one pass and begins the next, so a single step reports the marker at 1 first
    // and the one at 0 after it.
    EXPECT_EQ(cues.indices, (std::vector<int>{2, 0}));
    EXPECT_LT(director->Time(), 0.001);
    app.StepFrames(30);
    EXPECT_EQ(cues.indices, (std::vector<int>{2, 0, 1}));
}

TEST_F(ClipDirectorTest, NoneStopsAtTheEnd) {
    int stopped = 0;
    auto connection = director->Stopped().Connect([&](ClipDirector&) { ++stopped; });
    director->SetWrapMode(DirectorWrapMode::None);
    director->Play();
    // Taken while playing, to show that an old handle turns invalid once the graph is gone,
    // although the director lives on.
    PlayableRef graph = director->Playable();
    app.StepFrames(60);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(director->IsGraphValid());
    EXPECT_EQ(director->State(), DirectorState::Stopped);
    EXPECT_FALSE(graph.IsValid());
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(g_stops, 1);
}

TEST_F(ClipDirectorTest, SetTimeFiresNothingAndTheNextStepIncludesItsStart) {
    director->Play();
    app.StepFrames(1);
    director->SetTime(0.5);  // jumps over nothing fired; the marker at 0.5 comes with the next step
    EXPECT_EQ(cues.indices, (std::vector<int>{0}));
    // This step runs from 0.5 to about 0.517 s and counts its start, as the first step after Play
    // does.
    app.StepFrames(1);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1}));
    // Ten frames from 0.9 would reach about 1.067 s, so the step that meets the end still fires
    // the marker at 1.
    director->SetTime(0.9);
    app.StepFrames(10);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1, 2}));
}

TEST_F(ClipDirectorTest, AReceiverThatMovesTheTimeEndsTheStepsNotifications) {
    // Both markers fall into the same step. If the second were delivered after the handler had
    // moved the time, the log would end in -1.
    timeline->MarkerTrack()->CreateMarker("Cue", 0.5);  // a second marker at 0.5, index -1
    cues.onNotify = [&](Marker& m) {
        if (m.Time() == 0.5) director->SetTime(0.1);  // back to the loop start
    };
    director->Play();
    app.StepFrames(30);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1}));
    // The time set by the handler survives the step and is not overwritten with the 0.5 s the step
    // had reached.
    EXPECT_NEAR(director->Time(), 0.1, 1e-9);
}

TEST_F(ClipDirectorTest, PauseHoldsTheTimeAndResumeGoesOn) {
    director->Play();
    app.StepFrames(10);
    director->Pause();
    const double at = director->Time();
    app.StepFrames(30);
    EXPECT_EQ(director->Time(), at);
    EXPECT_TRUE(director->IsGraphValid());
    EXPECT_FALSE(director->IsPlaying());
    director->Resume();
    // Ten frames before the pause and 20 after it make 30, so the last one reaches the marker at
    // 0.5. The 30 paused frames add nothing.
    app.StepFrames(20);
    EXPECT_EQ(cues.indices, (std::vector<int>{0, 1}));
}

TEST_F(ClipDirectorTest, MarkersCanBeAddedAndDeleted) {
    Track& own = *timeline->MarkerTrack();
    auto extra = own.CreateMarker("Cue", 0.25);
    ASSERT_NE(dynamic_cast<CueMarker*>(extra.get()), nullptr);
    // Slot 1 still holds the JSON's second marker, although the new one at 0.25 is earlier in
    // time: the list is not sorted by time at this point.
    EXPECT_TRUE(own.DeleteMarker(*own.Markers()[1]));  // the one at 0.5
    EXPECT_FALSE(TrackNamed("fx").Markers().size() > 0);
    director->Play();
    app.StepFrames(60);
    // The -1 is the marker added at 0.25. It fires by its time, before the one at 1, not by its
    // place in the list.
    EXPECT_EQ(cues.indices, (std::vector<int>{0, -1, 2}));
}

TEST_F(ClipDirectorTest, ActivationControlAndAnimationTracksDriveTheirObjects) {
    SceneNode& shown = SceneNode::Create("shown");
    SceneNode& fx = SceneNode::Create("fx");
    // Starts inactive so that both the switch to active inside the clip and the return afterwards
    // can be seen.
    fx.SetActive(false);
    TimeLog& fxTime = fx.AddComponent<TimeLog>();
    SceneNode& model = SceneNode::Create("model");
    auto& animator = model.AddComponent<Animator>(AnimatorAsset::FromJson(
        R"({"layers": [{"name": "L", "states": [{"name": "idle", "loop": true, "length": 1},
                                                  {"name": "attack", "length": 1}]}]})"));
    director->Bind(TrackNamed("show"), &shown);
    director->Bind(TrackNamed("ch"), &model);
    // The control clip finds its object through the exposed name in the JSON, not through a
    // binding of its track.
    director->SetExposed("hitFx", &fx);
    director->Play();
    app.StepFrames(1);
    EXPECT_FALSE(shown.ActiveSelf());  // outside its clip
    // Frame 16 is at about 0.267 s, inside the activation clip that runs from 0.25 to 0.5.
    app.StepFrames(15);
    EXPECT_TRUE(shown.ActiveSelf());
    app.StepFrames(15);  // 0.516 s: the animation and control clips have begun
    EXPECT_FALSE(shown.ActiveSelf());
    EXPECT_TRUE(animator.CurrentState(0).Matches("attack"));
    EXPECT_TRUE(fx.ActiveSelf());
    EXPECT_EQ(fxTime.starts, 1);
    ASSERT_FALSE(fxTime.times.empty());
    // The object gets the time within the clip: 31/60 s less the clip's start at 0.5 leaves 1/60.
    EXPECT_NEAR(fxTime.times.back(), 1.0 / 60.0, 1e-6);
    // Frame 46 is at about 0.767 s, past the control clip's end at 0.75.
    app.StepFrames(15);
    EXPECT_FALSE(fx.ActiveSelf());  // back as it was
    EXPECT_EQ(fxTime.stops, 1);
    director->Stop();
    EXPECT_TRUE(shown.ActiveSelf());  // reverted to its state before play
}

TEST_F(ClipDirectorTest, RegisteredTracksGetWeightedClipsEveryStep) {
    director->Play();
    app.StepFrames(31);
    EXPECT_EQ(g_frames, 31);
    EXPECT_EQ(g_weights.front(), 1.0f);
    // At 31/60 s the clip from 0 to 0.5 is over, yet it is still handed to the mixer with weight
    // 0; an empty list would have logged -1.
    EXPECT_EQ(g_weights.back(), 0.0f);
    director->Stop();
    EXPECT_EQ(g_stops, 1);
    // A second Stop finds nothing running, so the mixer must not be told twice.
    director->Stop();
    EXPECT_EQ(g_stops, 1);
}

TEST_F(ClipDirectorTest, TimelineOutputsFollowTrackOrder) {
    const auto outputs = timeline->Outputs();
    // The group gives no output of its own; its child comes first in its place and counts as muted
    // because the group is.
    ASSERT_EQ(outputs.size(), 5u);
    EXPECT_EQ(outputs[0].streamName, "inner");
    EXPECT_TRUE(outputs[0].track->IsMuted());
    EXPECT_EQ(outputs[1].targetType, "SceneNode");
    EXPECT_EQ(outputs[2].targetType, "Animator");
    EXPECT_EQ(TrackNamed("fx").Clips()[0].kind, "control");
    // The first text has a track without a name, the second a clip that starts below 0.
    EXPECT_THROW(Timeline::FromJson(R"({"tracks": [{"kind": "control"}]})"), FormatError);
    EXPECT_THROW(Timeline::FromJson(R"({"tracks": [{"name": "a", "kind": "control",
                                        "clips": [{"start": -1}]}]})"),
                 FormatError);
    // With no duration given, the end of the clip decides: 1 + 2 = 3.
    EXPECT_EQ(Timeline::FromJson(R"({"tracks": [{"name": "a", "kind": "activation",
                                     "clips": [{"start": 1, "duration": 2}]}]})")
                  ->Duration(),
              3.0);
}

TEST_F(ClipDirectorTest, AClonedDirectorBindsIntoItsOwnSubtree) {
    SceneNode& fx = SceneNode::Create("fx", &node);
    SceneNode& outside = SceneNode::Create("outside");
    director->SetExposed("hitFx", &fx);
    director->Bind(TrackNamed("show"), &outside);
    director->Play();
    // Cloned while the source plays, which shows that the running graph is not carried over.
    SceneNode& copy = node.Clone();
    auto* cloned = copy.GetComponent<ClipDirector>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_FALSE(cloned->IsGraphValid());
    // fx is a child of the cloned node, so the reference moves to the copy's own child. The other
    // bound node lies outside the clone, so both directors share it.
    EXPECT_EQ(cloned->GetExposed("hitFx"), &copy.GetTransform().GetChild(0).GetNode());
    EXPECT_EQ(cloned->GetBinding(TrackNamed("show")), &outside);
}

TEST_F(ClipDirectorTest, ADirectorWithoutTimelineDoesNotPlay) {
    auto& empty = SceneNode::Create("empty").AddComponent<ClipDirector>();
    // Without a timeline Play is a quiet no-op, not an error, and no graph is built.
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_FALSE(empty.Playable().IsValid());
}

}  // namespace
}  // namespace Zelt::Engine::Test
