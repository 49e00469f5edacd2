// The animation checker's play of a camera timeline without a battle, and its timeline strip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/CameraTimelineInfo.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "core/timeline/CameraTimelineNames.h"
#include "debug/battle/AnimationCheck.h"
#include "debug/battle/AnimationCheckDirector.h"
#include "debug/battle/AnimationCheckScene.h"
#include "debug/battle/TimelineStrip.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Stowage.h"
#include "engine/render/TargetGroup.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/RectTransform.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::DebugTools::AnimationCheck {
namespace {

using Battle::CameraTimelineInfo;
using Battle::CameraTimelineInfoPool;
using Battle::RentedCameraTimelineInfo;

// A model's token timeline view that notes what it was asked to play and when (in frames).
class RecordingPlayer final : public ITokenTimelinePlayer {
public:
    struct Play {
        std::string name;
        bool byMarker;
        int markerIndex;
        double cameraTime;
    };
    Engine::Task<> LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin,
                                   std::shared_ptr<Battle::Direction::TokenReactionMarker> marker) override {
        plays.push_back({timelineName, marker != nullptr, marker ? marker->Index() : -1, origin.Time()});
        co_return;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& p : plays) out.push_back(p.name);
        return out;
    }
    std::vector<Play> plays;
};

// A camera director of that length with reaction markers on its own marker row.
std::string Shot(double duration, const std::vector<std::pair<double, int>>& reactions) {
    std::string markers;
    for (const auto& [time, index] : reactions)
        markers += (markers.empty() ? "" : ",") + std::string("{\"time\":") + std::to_string(time) +
                   ",\"type\":\"TokenReactionMarker\",\"m_index\":" + std::to_string(index) + "}";
    return "{\"duration\":" + std::to_string(duration) + ",\"wrapMode\":\"Loop\",\"markers\":[" + markers + "],\"tracks\":[]}";
}

class AnimationCheckPlayTest : public ::testing::Test {
protected:
    AnimationCheckPlayTest() {
        Battle::Direction::RegisterDirectionMarkers();
        auto& root = Engine::SceneNode::Create("Checker");
        spawner = &Engine::SceneNode::Create("Spawner", &root).AddComponent<Battle::Direction::CameraTimelineSpawner>();
        targets = &Engine::SceneNode::Create("Targets", &root).AddComponent<Engine::TargetGroup>();
        alive = &Engine::SceneNode::Create("Alive", &root).AddComponent<Engine::TargetGroup>();
        enemies = &Engine::SceneNode::Create("Enemies", &root).AddComponent<Engine::TargetGroup>();
        view = &Engine::SceneNode::Create("View", &root).AddComponent<CheckDirectorView>();
        view->SetParts(spawner, targets, alive, enemies);
        view->Setup();
    }
    ~AnimationCheckPlayTest() override { Engine::Time::SetTimeScale(1.0f); }

    static void Register(const std::string& name, std::string json) {
        std::vector<std::uint8_t> bytes(json.begin(), json.end());
        Engine::Stowage::RegisterBuilder<Engine::TextAsset>(Timeline::BattleCameraDirectorKey(name),
                                                            [bytes] { return std::make_shared<Engine::TextAsset>(bytes); });
    }
    // A model with its camera target view (radius 1), or without one.
    Engine::SceneNode& Model(const std::string& name, bool withTargetView = true) {
        auto& node = Engine::SceneNode::Create(name);
        if (withTargetView) node.AddComponent<Battle::Direction::TokenVircamTargetGroupView>().SetRadius(1.0f);
        return node;
    }
    // Plays the request to its end; returns the frames it took (or -1 when it did not end).
    int PlayToEnd(CameraTimelineInfo& request, std::vector<CheckTarget> entries) {
        auto play = view->OnTimelinePlay(&request, std::move(entries));
        int frames = 0;
        while (!play.IsDone() && frames < 600) {
            app.StepFrames(1);
            ++frames;
            if (!play.IsDone()) during();
        }
        if (!play.IsDone()) return -1;
        EXPECT_EQ(play.Status(), Engine::TaskStatus::Succeeded);
        return frames;
    }

    Engine::Test::TestApp app;
    RecordingPlayer partner, enemy0, enemy1;
    Battle::Direction::CameraTimelineSpawner* spawner = nullptr;
    Engine::TargetGroup *targets = nullptr, *alive = nullptr, *enemies = nullptr;
    CheckDirectorView* view = nullptr;
    std::function<void()> during = [] {};
};

// The director plays once from its start (an authored loop is not kept), its markers start the check
// events of their index while it runs, and the play ends when it stops.
TEST_F(AnimationCheckPlayTest, ReactionMarkersStartTheirIndexAndThePlayEndsWithTheDirector) {
    Register("Shot", Shot(0.5, {{0.1, 0}, {0.3, 1}, {0.4, 7}}));
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Shot", 1.0f), true);
    request->AddMarkerReceiveEvent(0, new CheckTimelineEvent("attack", &partner), 0.0f);
    request->AddMarkerReceiveEvent(1, new CheckTimelineEvent("hit", &enemy0), 0.0f);
    request->AddMarkerReceiveEvent(0, new CheckDefeatTimelineEvent(&enemy0), 0.0f);
    request->AddMarkerReceiveEvent(2, new CheckTimelineEvent("hit", &enemy1), 0.0f);

    const int frames = PlayToEnd(*request, {});
    ASSERT_GE(frames, 30) << "the play ends when the director stops, not looped";
    // At 60 frames a second, half a second plus the load and the final check.
    EXPECT_LE(frames, 45);
    ASSERT_EQ(partner.plays.size(), 1u) << "the spawner's preload twin starts nothing";
    EXPECT_TRUE(partner.plays[0].byMarker);
    EXPECT_NEAR(partner.plays[0].cameraTime, 0.1, 0.02);
    EXPECT_EQ(partner.plays[0].markerIndex, 0);
    // The defeat event at marker 0 is not started; index 2 has no marker; index 7 matches no event.
    EXPECT_THAT(enemy0.Names(), ::testing::ElementsAre("hit"));
    EXPECT_TRUE(enemy1.plays.empty());
    ASSERT_NE(view->LastDirector(), nullptr);
    EXPECT_FALSE(view->LastDirector()->IsPlaying());
}

TEST_F(AnimationCheckPlayTest, ACameraWithoutMarkersStartsEveryCheckEventAtOnce) {
    Register("Quiet", Shot(0.2, {}));
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Quiet", 1.0f), true);
    request->AddMarkerReceiveEvent(0, new CheckTimelineEvent("attack", &partner), 0.0f);
    request->AddMarkerReceiveEvent(3, new CheckTimelineEvent("hit", &enemy0), 0.0f);
    request->AddMarkerReceiveEvent(0, new CheckDefeatTimelineEvent(&enemy1), 0.0f);
    ASSERT_GT(PlayToEnd(*request, {}), 0);
    EXPECT_THAT(partner.Names(), ::testing::ElementsAre("attack"));
    EXPECT_THAT(enemy0.Names(), ::testing::ElementsAre("hit"));
    EXPECT_FALSE(enemy0.plays[0].byMarker);
    EXPECT_TRUE(enemy1.plays.empty()) << "the fallback starts check events only";
}

TEST_F(AnimationCheckPlayTest, ACameraThatDoesNotExistIsReportedAndEndsAtOnce) {
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Missing", 1.0f), true);
    request->AddMarkerReceiveEvent(0, new CheckTimelineEvent("attack", &partner), 0.0f);
    EXPECT_GE(PlayToEnd(*request, {}), 0);
    EXPECT_TRUE(app.Log().Contains("存在しないカメラのTimelineです。Missing"));
    EXPECT_TRUE(partner.plays.empty());
}

// Models join the groups for exactly one play: all of them the living group, those with a timeline
// the camera's targets, the enemies their own; a missing model or one without a target view none.
TEST_F(AnimationCheckPlayTest, TargetGroupsHoldTheModelsOnlyWhileThePlayRuns) {
    Register("Shot", Shot(0.3, {}));
    auto& p = Model("Partner");
    auto& e0 = Model("Enemy0");
    auto& e1 = Model("Enemy1");
    auto& bare = Model("Bare", false);
    const std::vector<CheckTarget> entries{{Engine::Handle<Engine::SceneNode>(&p), true, false},
                                           {Engine::Handle<Engine::SceneNode>(&e0), true, true},
                                           {Engine::Handle<Engine::SceneNode>(&e1), false, true},
                                           {{}, true, true},
                                           {Engine::Handle<Engine::SceneNode>(&bare), true, true}};
    std::vector<std::size_t> sizes;
    during = [&] {
        if (sizes.empty() && view->LastDirector()) sizes = {alive->Members().size(), targets->Members().size(), enemies->Members().size()};
    };
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Shot", 1.0f), true);
    ASSERT_GT(PlayToEnd(*request, entries), 0);
    EXPECT_THAT(sizes, ::testing::ElementsAre(3u, 2u, 2u));
    EXPECT_TRUE(alive->Members().empty() && targets->Members().empty() && enemies->Members().empty());
}

// The camera timelines of the content: every camera the checker offers plays to its end.
TEST(AnimationCheckContentTest, EveryOfferedCameraPlaysToItsEnd) {
    Engine::Test::TestApp app(Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
    auto init = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return init.IsDone(); }, 600));
    Battle::Direction::RegisterDirectionMarkers();
    auto& root = Engine::SceneNode::Create("Checker");
    auto& spawner = Engine::SceneNode::Create("Spawner", &root).AddComponent<Battle::Direction::CameraTimelineSpawner>();
    auto& view = Engine::SceneNode::Create("View", &root).AddComponent<CheckDirectorView>();
    view.SetParts(&spawner, nullptr, nullptr, nullptr);
    view.Setup();
    const auto cameras = CameraTimelineNames(Engine::Stowage::Keys());
    ASSERT_GT(cameras.size(), 1u);
    RecordingPlayer partner;
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        SCOPED_TRACE(cameras[i]);
        RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent(cameras[i], 1.0f), true);
        request->AddMarkerReceiveEvent(0, new CheckTimelineEvent("attack", &partner), 0.0f);
        partner.plays.clear();
        auto play = view.OnTimelinePlay(&*request, {});
        ASSERT_TRUE(app.StepUntil([&] { return play.IsDone(); }, 60 * 30));
        EXPECT_EQ(play.Status(), Engine::TaskStatus::Succeeded);
        EXPECT_FALSE(app.Log().Contains("存在しないカメラのTimelineです。" + cameras[i]));
        // Started once: by marker 0, or at once when the camera has no marker at all.
        EXPECT_EQ(partner.plays.size(), 1u);
    }
}

// The scene plays its rows in turn: a row without a camera is skipped, a camera that does not exist is
// reported and the next row follows.
TEST(AnimationCheckContentTest, TheScenePlaysItsRowsInTurn) {
    Engine::Test::TestApp app(Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
    auto init = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return init.IsDone(); }, 600));
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    auto play = PlayCheckerScene(canvas, {{"", "attack", {}}, {"Missing", "attack", {}}, {"Timeline_bt_entry", "attack", {"hit", "hit"}}},
                                 2, true);
    ASSERT_TRUE(app.StepUntil([&] { return play.IsDone(); }, 60 * 30));
    EXPECT_EQ(play.Status(), Engine::TaskStatus::Succeeded);
    EXPECT_TRUE(app.Log().Contains("存在しないカメラのTimelineです。Missing"));
    auto* strip = canvas.GetComponentInChildren<TimelineStripView>();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->Layout().rows.empty()) << "the strip shows the last camera played";
    const auto& markers = strip->Layout().markers;
    EXPECT_TRUE(std::any_of(markers.begin(), markers.end(), [](const StripMarker& m) { return m.reactionIndex == 2; }))
        << "the entry camera's marker for the second enemy";
}

// The strip: the timeline's own marker row first, then the output tracks; clips, markers and the
// cursor along one axis after the names' column; times outside the timeline held at its ends.
TEST(TimelineStripTest, RowsMarkersAndCursorShareOneAxis) {
    Battle::Direction::RegisterDirectionMarkers();
    const auto timeline = Engine::Timeline::FromJson(R"({"duration": 4,
        "markers": [{"time": 1, "type": "TokenReactionMarker", "m_index": 2}],
        "tracks": [{"name": "Cam", "kind": "animation", "clips": [{"start": 1, "duration": 2}]},
                   {"name": "Group", "kind": "group", "children": [{"name": "Inner", "kind": "activation",
                        "clips": [{"start": 0, "duration": 4}]}]}]})");
    ASSERT_TRUE(timeline);
    timeline->OutputTracks().front()->CreateMarker("LoopStart", 3.0);
    const StripMetrics metrics{100.0f, 500.0f, 20.0f};
    const auto at = [&](double time) { return LayoutTimelineStrip(*timeline, time, metrics); };
    const auto layout = at(2.0);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows[0].name, "Markers");
    EXPECT_EQ(layout.rows[1].name, "Cam");
    EXPECT_EQ(layout.rows[2].name, "Inner") << "group tracks show their children, not a row of their own";
    EXPECT_FLOAT_EQ(layout.rows[2].y, 40.0f);
    EXPECT_FLOAT_EQ(layout.height, 60.0f);
    ASSERT_EQ(layout.rows[1].clips.size(), 1u);
    EXPECT_FLOAT_EQ(layout.rows[1].clips[0].x, 200.0f);
    EXPECT_FLOAT_EQ(layout.rows[1].clips[0].width, 200.0f);
    ASSERT_EQ(layout.markers.size(), 2u);
    EXPECT_EQ(layout.markers[0].row, 0);
    EXPECT_EQ(layout.markers[0].reactionIndex, 2);
    EXPECT_FLOAT_EQ(layout.markers[0].x, 200.0f);
    EXPECT_EQ(layout.markers[1].row, 1);
    EXPECT_EQ(layout.markers[1].reactionIndex, -1) << "only reaction markers carry an index";
    EXPECT_FLOAT_EQ(layout.markers[1].x, 400.0f);
    struct Case {
        double time;
        float cursorX;
    };
    for (const auto& c : {Case{0.0, 100.0f}, Case{2.0, 300.0f}, Case{4.0, 500.0f}, Case{-1.0, 100.0f}, Case{9.0, 500.0f}})
        EXPECT_FLOAT_EQ(at(c.time).cursorX, c.cursorX) << "time " << c.time;
    // A timeline of no length keeps everything at the axis start.
    const auto empty = Engine::Timeline::FromJson(R"({"duration": 0, "tracks": [{"name": "Cam", "kind": "animation"}]})");
    EXPECT_FLOAT_EQ(LayoutTimelineStrip(*empty, 1.0, metrics).cursorX, 100.0f);
    EXPECT_FALSE(HasNoMarkers(*timeline));
}

// On screen: the rows of the shown director's timeline, and the cursor following its time each frame
// (centred frame: the strip's left edge is -width / 2).
TEST(TimelineStripTest, TheViewsCursorFollowsTheDirectorAndANewTimelineReplacesTheRows) {
    Engine::Test::TestApp app;
    Battle::Direction::RegisterDirectionMarkers();
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    const StripMetrics metrics{100.0f, 500.0f, 20.0f};
    auto& strip = TimelineStripView::Build(canvas, {0.0f, 0.0f}, metrics);
    const auto cursorX = [&] { return strip.Cursor()->GetRectTransform()->AnchoredPosition().x + 250.0f; };
    auto& node = Engine::SceneNode::Create("Director");
    auto& director = node.AddComponent<Engine::ClipDirector>(Engine::Timeline::FromJson(
        R"({"duration": 1, "tracks": [{"name": "A", "kind": "animation"}, {"name": "B", "kind": "animation"}]})"));
    director.SetWrapMode(Engine::DirectorWrapMode::None);
    strip.Show(&director);
    EXPECT_EQ(strip.Layout().rows.size(), 2u);
    EXPECT_FLOAT_EQ(cursorX(), 100.0f) << "a stopped director at 0: the axis start";
    director.SetTime(0.0);
    director.Play();
    app.StepFrames(30);
    EXPECT_NEAR(cursorX(), StripX(metrics, 1.0, director.Time()), 0.01f);
    EXPECT_GT(cursorX(), 250.0f);
    EXPECT_LT(cursorX(), 350.0f);
    app.StepFrames(60);
    EXPECT_FALSE(director.IsPlaying());
    EXPECT_NEAR(cursorX(), StripX(metrics, 1.0, director.Time()), 0.01f);
    // Another timeline: its own rows; the old ones are gone.
    director.SetTimeline(Engine::Timeline::FromJson(R"({"duration": 2, "tracks": [{"name": "C", "kind": "animation"}]})"));
    strip.Show(&director);
    ASSERT_EQ(strip.Layout().rows.size(), 1u);
    EXPECT_EQ(strip.Layout().rows[0].name, "C");
    strip.Show(nullptr);
    app.StepFrames(1);
    EXPECT_TRUE(strip.Layout().rows.empty());
    EXPECT_FLOAT_EQ(cursorX(), 100.0f);
}

}  // namespace
}  // namespace Zelt::App::DebugTools::AnimationCheck
