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
#include "battle_view/direction/TokenTimelines.h"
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
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "debug/console/UIOperator.h"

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

// The checker's scene over the content, driven as a user would: choices from the dropdowns, the buttons,
// and the keyboard's walk through the panel.
class AnimationCheckSceneTest : public ::testing::Test {
protected:
    AnimationCheckSceneTest() {
        auto init = Engine::Stowage::InitializeAsync();
        if (!app.StepUntil([&] { return init.IsDone(); }, 600)) return;
        auto load = LoadCheckDataTask();
        if (!app.StepUntil([&] { return load.IsDone(); }, 60)) return;
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        scene = &AnimationCheckTestProc::Build(canvas, load.Result(), {2, 3});
        scene->OnStartScene().Forget();
        app.StepUntil([&] { return scene->IsStarted(); }, 120);
    }
    static bool Choose(Engine::Ui::Dropdown* dropdown, const std::string& text) { return dropdown && SelectByText(*dropdown, text); }
    void Click(Engine::Ui::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }
    bool PlayToEnd() {
        Click(scene->SubmitButton());
        return app.StepUntil([&] { return !scene->IsPlaying(); }, 60 * 30);
    }
    CheckModelView* Model(std::size_t slot) { return scene->ModelSlots()[slot].instance.Get(); }

    Engine::Test::TestApp app{Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR}};
    AnimationCheckTestProc* scene = nullptr;
};

// A row without a camera is skipped; the entry camera starts the enemies at markers 1 and 2, any other
// camera everyone at marker 0; the models show the chosen combatants' art and play through their own
// timeline players.
TEST_F(AnimationCheckSceneTest, ChoicesFromTheDropdownsPlayRowByRow) {
    ASSERT_TRUE(scene && scene->IsStarted());
    auto& slots = scene->ModelSlots();
    ASSERT_EQ(slots.size(), 3u);
    const auto& partnerOptions = slots[0].dropdown->Options();
    ASSERT_GT(partnerOptions.size(), 1u);
    EXPECT_EQ(partnerOptions[0].text, "") << "every list starts with the empty entry";
    ASSERT_TRUE(Choose(slots[0].dropdown, "CH_tirwen_normal01"));
    ASSERT_TRUE(Choose(slots[1].dropdown, "enemy_bun_goblin"));
    ASSERT_TRUE(Choose(slots[2].dropdown, "enemy_moss_crab"));
    EXPECT_FALSE(Choose(slots[2].dropdown, "enemy_nobody"));
    EXPECT_EQ(SelectedText(*slots[2].dropdown), "enemy_moss_crab") << "a text that is not offered changes nothing";
    auto& rows = scene->Rows();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(Choose(rows[1].camera, "Timeline_bt_entry"));
    ASSERT_TRUE(Choose(rows[1].partnerTimeline, "Timeline_bt_attack_pl"));
    ASSERT_TRUE(Choose(rows[1].enemyTimelines[0], "Enemy_Entry"));
    ASSERT_TRUE(Choose(rows[1].enemyTimelines[1], "Enemy_Entry"));
    ASSERT_TRUE(Choose(rows[2].camera, "Cam_Boss"));
    ASSERT_TRUE(Choose(rows[2].enemyTimelines[0], "Enemy_Attack"));

    Click(scene->SubmitButton());
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_FALSE(scene->SubmitButton()->IsInteractable()) << "no second play while one runs";
    ASSERT_TRUE(app.StepUntil([&] { return !scene->IsPlaying(); }, 60 * 30));
    EXPECT_TRUE(scene->SubmitButton()->IsInteractable());
    EXPECT_THAT(scene->PlayedCameras(), ::testing::ElementsAre("Timeline_bt_entry", "Cam_Boss"));
    EXPECT_FALSE(app.Log().Contains("存在しないカメラのTimelineです。"));
    ASSERT_TRUE(Model(0) && Model(1) && Model(2));
    EXPECT_EQ(Model(0)->GetNode().GetComponent<Engine::Ui::Image>()->Sprite(), "Costume/CH_tirwen_normal01");
    EXPECT_EQ(Model(1)->GetNode().GetComponent<Engine::Ui::Image>()->Sprite(), "Enemies/enemy_bun_goblin");
    EXPECT_THAT(Model(0)->Started(), ::testing::ElementsAre("Timeline_bt_attack_pl"));
    EXPECT_THAT(Model(1)->Started(), ::testing::ElementsAre("Enemy_Entry", "Enemy_Attack"));
    EXPECT_THAT(Model(2)->Started(), ::testing::ElementsAre("Enemy_Entry"));
    EXPECT_EQ(Model(1)->TimelineView()->PlayedCount(), 2) << "the model's own player played them";
    const auto& markers = scene->Strip()->Layout().markers;
    EXPECT_FALSE(scene->Strip()->Layout().rows.empty()) << "the strip shows the last camera played";
    EXPECT_TRUE(std::any_of(markers.begin(), markers.end(), [](const StripMarker& m) { return m.reactionIndex == 2; }));

    // A second play recreates the models from the current choices: an emptied slot has none.
    ASSERT_TRUE(Choose(slots[2].dropdown, ""));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(Model(2), nullptr);
    EXPECT_THAT(Model(1)->Started(), ::testing::ElementsAre("Enemy_Entry", "Enemy_Attack")) << "a new model, a new record";
}

TEST_F(AnimationCheckSceneTest, WithoutAnyModelNothingPlays) {
    ASSERT_TRUE(scene && scene->IsStarted());
    ASSERT_TRUE(Choose(scene->Rows()[0].camera, "Cam_Boss"));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(app.Log().Contains("データが設定されていません"));
    EXPECT_TRUE(scene->PlayedCameras().empty());
}

// Presets: refused without a model or a camera, numbered in order, loaded back by their key; a saved
// choice that is no longer offered leaves that dropdown as it is.
TEST_F(AnimationCheckSceneTest, PresetsSaveAndLoadTheChoices) {
    ASSERT_TRUE(scene && scene->IsStarted());
    auto& slots = scene->ModelSlots();
    auto& rows = scene->Rows();
    const auto options = [&] {
        std::vector<std::string> out;
        for (const auto& o : scene->PresetDropdown()->Options()) out.push_back(o.text);
        return out;
    };
    Click(scene->SaveButton());
    EXPECT_TRUE(app.Log().Contains("モデルの指定が1つもないのでプリセットの保存が出来ません"));
    ASSERT_TRUE(Choose(slots[1].dropdown, "enemy_ink_octo"));
    Click(scene->SaveButton());
    EXPECT_TRUE(app.Log().Contains("カメラの指定が1つもないのでプリセットの保存が出来ません"));
    EXPECT_THAT(options(), ::testing::ElementsAre(""));
    ASSERT_TRUE(Choose(rows[0].camera, "Cam_Attack"));
    ASSERT_TRUE(Choose(rows[0].enemyTimelines[1], "Enemy_Cast"));
    Click(scene->SaveButton());
    Click(scene->SaveButton());
    EXPECT_THAT(options(), ::testing::ElementsAre("", "1", "2"));

    ASSERT_TRUE(Choose(slots[1].dropdown, ""));
    ASSERT_TRUE(Choose(rows[0].camera, "Cam_Boss"));
    ASSERT_TRUE(Choose(rows[0].enemyTimelines[1], ""));
    Click(scene->LoadButton());
    EXPECT_EQ(SelectedText(*rows[0].camera), "Cam_Boss") << "the empty preset entry loads nothing";
    ASSERT_TRUE(Choose(scene->PresetDropdown(), "1"));
    Click(scene->LoadButton());
    EXPECT_EQ(SelectedText(*slots[1].dropdown), "enemy_ink_octo");
    EXPECT_EQ(SelectedText(*rows[0].camera), "Cam_Attack");
    EXPECT_EQ(SelectedText(*rows[0].enemyTimelines[1]), "Enemy_Cast");
    EXPECT_EQ(Model(1), nullptr) << "loading creates no model";
}

// The mouse: a click opens a dropdown's list, a click on an item chooses it and closes the list.
TEST_F(AnimationCheckSceneTest, TheMouseChoosesFromADropdownsList) {
    ASSERT_TRUE(scene && scene->IsStarted());
    auto& pointer = Engine::Ui::PointerInput::Instance();
    const auto click = [&](Engine::SceneNode& node) {
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
    };
    auto* dropdown = scene->ModelSlots()[0].dropdown;
    click(dropdown->GetNode());
    ASSERT_TRUE(dropdown->IsShown());
    Engine::SceneNode* item = nullptr;
    for (auto* toggle : dropdown->List()->GetComponentsInChildren<Engine::Ui::Toggle>())
        if (toggle->GetNode().Name() == "Item 2: CH_tirwen_moss01") item = &toggle->GetNode();
    ASSERT_NE(item, nullptr);
    click(*item);
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_EQ(SelectedText(*dropdown), "CH_tirwen_moss01");
}

// The keyboard: down walks to the partner's slot, right picks its next option, Enter on the play
// button plays.
TEST_F(AnimationCheckSceneTest, TheKeyboardWalksThePanel) {
    ASSERT_TRUE(scene && scene->IsStarted());
    Engine::ScriptedInput input;
    Engine::InputSystem::AddSource(input);
    const auto tap = [&](const std::string& key) {
        input.Press("Keyboard/" + key);
        app.StepFrames(1);
        input.Release("Keyboard/" + key);
        app.StepFrames(1);
    };
    tap("DownArrow");  // from no selection: the entry after the first, the partner's slot
    tap("RightArrow");
    EXPECT_EQ(scene->ModelSlots()[0].dropdown->Value(), 1);
    EXPECT_EQ(scene->Panel()->CurrentSelectEntry()->Title(), "Partner");
    ASSERT_TRUE(Choose(scene->Rows()[0].camera, "Cam_Attack"));
    for (int i = 0; i < 60 && scene->Panel()->CurrentSelectEntry()->Title() != "Play"; ++i) tap("DownArrow");
    tap("Enter");
    EXPECT_TRUE(scene->IsPlaying());
    ASSERT_TRUE(app.StepUntil([&] { return !scene->IsPlaying(); }, 60 * 30));
    EXPECT_THAT(scene->PlayedCameras(), ::testing::ElementsAre("Cam_Attack"));
    Engine::InputSystem::RemoveSource(input);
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
