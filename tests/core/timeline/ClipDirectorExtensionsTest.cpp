#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/timeline/ClipDirectorExtensions.h"
#include "core/timeline/ClipDirectorSelector.h"
#include "core/timeline/TimelineMarkers.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/AnimFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"

namespace Zelt::App {
namespace {

using namespace Zelt::Engine;
using Engine::Test::AnimFixture;
namespace Ext = ClipDirectorExtensions;

// 1 s; the marker track lists its simple markers out of time order, and a simple marker on an
// ordinary marker track comes first in time.
constexpr const char* kTimeline = R"({"duration": 1,
  "markers": [{"time": 0.8, "type": "SimpleMarker", "m_label": "late"},
              {"time": 0.25, "type": "LoopStartMarker"},
              {"time": 0.4, "type": "SimpleMarker", "m_label": "early"}],
  "tracks": [
    {"name": "cues", "kind": "marker", "markers": [{"time": 0.1, "type": "SimpleMarker", "m_label": "track"}]},
    {"name": "ch_playable", "kind": "activation"},
    {"name": "ch_playable", "kind": "animation"},
    {"name": "Muted", "kind": "group", "muted": true, "children": [
      {"name": "mutedFx", "kind": "control", "clips": [{"start": 0, "duration": 1, "name": "Hand_R", "exposed": "muted"}]}]},
    {"name": "noAsset", "kind": "control", "clips": [{"start": 0, "duration": 1, "name": "Hand_R", "exposed": "bare", "kind": ""}]},
    {"name": "fx", "kind": "control", "clips": [{"start": 0, "duration": 1, "name": "Hand_L", "exposed": "left"},
                                              {"start": 0, "duration": 1, "name": "Hand_R", "exposed": "right"}]},
    {"name": "fx2", "kind": "control", "clips": [{"start": 0, "duration": 1, "name": "Hand_R", "exposed": "second"}]}]})";

constexpr const char* kAnimator = R"({"layers": [{"name": "Base Layer", "states": [{"name": "idle", "length": 1}]}]})";

class ClipDirectorExtensionsTest : public AnimFixture {
protected:
    ClipDirectorExtensionsTest() {
        Timeline::RegisterMarkers();
        timeline = Engine::Timeline::FromJson(kTimeline);
        director = &node.AddComponent<ClipDirector>(timeline);
    }

    const Track& TrackAt(std::size_t index) const { return *timeline->OutputTracks().at(index); }

    std::shared_ptr<Engine::Timeline> timeline;
    SceneNode& node = SceneNode::Create("director");
    ClipDirector* director = nullptr;
};

TEST_F(ClipDirectorExtensionsTest, WaitEndFollowsTheWrapMode) {
    struct Case {
        DirectorWrapMode mode;
        bool play;
        double startTime;
        int framesUntilDone;  // -1: done at once
    };
    // Hold ends when the time reaches the duration (frame 60); None when the director stops there.
    const std::vector<Case> cases = {
        {DirectorWrapMode::Hold, true, 0.0, 60},
        {DirectorWrapMode::None, true, 0.0, 60},
        {DirectorWrapMode::Hold, false, 1.0, -1},
        {DirectorWrapMode::None, false, 0.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        director->Stop();
        director->SetWrapMode(c.mode);
        director->SetTime(c.startTime);
        if (c.play) director->Play();
        Task<> wait = Ext::WaitEndTask(*director);
        if (c.framesUntilDone < 0) {
            EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
            continue;
        }
        app.StepFrames(c.framesUntilDone - 1);
        EXPECT_EQ(wait.Status(), TaskStatus::Pending);
        app.StepFrames(2);
        EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
    }
}

TEST_F(ClipDirectorExtensionsTest, LoopCannotBeWaitedOnAndSwitchingToLoopEndsTheWait) {
    director->SetWrapMode(DirectorWrapMode::Loop);
    director->Play();
    Task<> refused = Ext::WaitEndTask(*director);
    EXPECT_EQ(refused.Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(app.Log().Contains("LoopのClipDirectorは待機することが出来ません"));

    director->SetWrapMode(DirectorWrapMode::Hold);
    Task<> wait = Ext::WaitEndTask(*director);
    app.StepFrames(5);
    EXPECT_EQ(wait.Status(), TaskStatus::Pending);
    director->SetWrapMode(DirectorWrapMode::Loop);
    app.StepFrames(1);
    EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
}

TEST_F(ClipDirectorExtensionsTest, APausedHeldTimelineWaitsUntilTheTokenFires) {
    director->Play();
    app.StepFrames(10);
    director->Pause();
    CancellationTokenSource cts;
    Task<> wait = Ext::WaitEndTask(*director, FramePhase::LateUpdate, cts.Token());
    app.StepFrames(100);
    EXPECT_EQ(wait.Status(), TaskStatus::Pending);
    cts.Cancel();
    app.StepFrames(1);
    EXPECT_EQ(wait.Status(), TaskStatus::Canceled);
}

TEST_F(ClipDirectorExtensionsTest, ADestroyedDirectorEndsTheWait) {
    director->Play();
    Task<> wait = Ext::WaitEndTask(*director);
    Destroy(node);
    app.StepFrames(2);
    EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
}

TEST_F(ClipDirectorExtensionsTest, FindFirstMarkerReadsOnlyTheMarkerTrackInItsListingOrder) {
    auto first = Ext::FindFirstMarker<Timeline::SimpleMarker>(director);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Label(), "late");
    EXPECT_EQ(first->Time(), 0.8);
    EXPECT_NE(Ext::FindFirstMarker<Timeline::LoopStartMarker>(director), nullptr);
    EXPECT_EQ(Ext::FindFirstMarker<Timeline::LoopEndMarker>(director), nullptr);

    EXPECT_EQ(Ext::FindFirstMarker<Timeline::SimpleMarker>(nullptr), nullptr);
    auto& bare = SceneNode::Create("bare").AddComponent<ClipDirector>();
    EXPECT_EQ(Ext::FindFirstMarker<Timeline::SimpleMarker>(&bare), nullptr);
    // Only an ordinary track holds a simple marker here.
    auto& noMarkerTrack = SceneNode::Create("tracks").AddComponent<ClipDirector>(Engine::Timeline::FromJson(
        R"({"tracks": [{"name": "cues", "kind": "marker", "markers": [{"time": 0.1, "type": "SimpleMarker"}]}]})"));
    EXPECT_EQ(Ext::FindFirstMarker<Timeline::SimpleMarker>(&noMarkerTrack), nullptr);
}

TEST_F(ClipDirectorExtensionsTest, BindPicksTheOutputOfItsExactTypeAndBindAnimatorAnyType) {
    SceneNode& character = SceneNode::Create("character");
    Animator& animator = character.AddComponent<Animator>(AnimatorAsset::FromJson(kAnimator));
    const Track& activation = TrackAt(1);
    const Track& animation = TrackAt(2);

    Ext::Bind(*director, "ch_playable", &character);
    Ext::Bind(*director, "ch_playable", &animator);
    EXPECT_EQ(director->GetBinding(activation), &character);
    EXPECT_EQ(director->GetBinding(animation), &animator);

    // Right name, no output of that type: nothing bound, no failure.
    Ext::Bind(*director, "fx", &animator);
    EXPECT_EQ(director->GetBinding(TrackAt(5)), nullptr);

    // Any type: the first output of the name is the activation track.
    Ext::BindAnimator(*director, "ch_playable", &animator);
    EXPECT_EQ(director->GetBinding(activation), &animator);
    EXPECT_THROW(Ext::BindAnimator(*director, "missing", &animator), InvalidOperationError);
}

TEST_F(ClipDirectorExtensionsTest, BindControlTrackSkipsMutedTracksAndClipsWithoutAsset) {
    SceneNode& hand = SceneNode::Create("Hand_R");
    Ext::BindControlTrack(*director, "Hand_R", &hand);
    EXPECT_EQ(director->GetExposed("right"), &hand);
    EXPECT_EQ(director->GetExposed("muted"), nullptr);
    EXPECT_EQ(director->GetExposed("bare"), nullptr);
    EXPECT_EQ(director->GetExposed("second"), nullptr);

    Ext::BindControlTrack(*director, "Foot", &hand);  // no such clip: nothing happens
    auto& bare = SceneNode::Create("bare").AddComponent<ClipDirector>();
    Ext::BindControlTrack(bare, "Hand_R", &hand);
    EXPECT_EQ(bare.GetExposed("right"), nullptr);
}

TEST(ClipDirectorSelectorTest, IndexesDirectorsBelowItIncludingInactiveOnes) {
    Engine::Test::TestApp app;
    SceneNode& root = SceneNode::Create("Treasures");
    auto& selector = root.AddComponent<ClipDirectorSelector>();
    ClipDirector* found = &root.AddComponent<ClipDirector>();
    EXPECT_FALSE(selector.TryGetClipDirector("Gold", found));
    EXPECT_EQ(found, nullptr);

    auto& gold = SceneNode::Create("Gold", &root).AddComponent<ClipDirector>();
    SceneNode& hidden = SceneNode::Create("Hidden", &root);
    hidden.SetActive(false);
    auto& silver = SceneNode::Create("Silver", &hidden).AddComponent<ClipDirector>();
    selector.Setup();
    EXPECT_EQ(selector.GetClipDirectors().size(), 3u);
    ASSERT_TRUE(selector.TryGetClipDirector("Silver", found));
    EXPECT_EQ(found, &silver);
    ASSERT_TRUE(selector.TryGetClipDirector("Gold", found));
    EXPECT_EQ(found, &gold);
    EXPECT_FALSE(selector.TryGetClipDirector("Copper", found));
    EXPECT_EQ(found, nullptr);

    // A second "Gold": the setup fails and the table it had stays.
    SceneNode::Create("Gold", &hidden).AddComponent<ClipDirector>();
    EXPECT_THROW(selector.Setup(), DuplicateKeyError);
    EXPECT_EQ(selector.GetClipDirectors().size(), 3u);
    ASSERT_TRUE(selector.TryGetClipDirector("Gold", found));
    EXPECT_EQ(found, &gold);
}

}  // namespace
}  // namespace Zelt::App
