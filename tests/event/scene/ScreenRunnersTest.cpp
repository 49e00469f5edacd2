// The screen commands: fades and captions through the wipe manager on the virtual clock (the default
// wipe for an unknown fade, an unknown caption logged), a shake beside the scenario, and camera changes
// with their reset.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/wipe/WipeManager.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"
#include "event/scene/ScreenRunners.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::SceneNode;
using Engine::Stowage;

// Drives a ScreenCommandRunner on a stepped clock and checks what it leaves in the wipe manager,
// the cameras and the log. SetUp registers wipe templates, creates the manager, preloads the
// settings and hands three cameras to the controller. A test then issues a command, steps frames
// and looks at its task, which has already begun when the call returns. The runner remembers the
// wipe it has shown, and a later fade-in or caption hide works on that one.
template <class TWipe>
void BuildTestWipe(SceneNode& root) {
    nlohmann::json states = nlohmann::json::array();
    // The states last one second each, so a two-second fade that is still running after the clip's
    // own length shows that the command's time rules.
    for (const char* name : {"Default", "in", "out", "inComplete", "outComplete"}) states.push_back({{"name", name}, {"length", 1.0f}});
    auto& player = root.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(nlohmann::json{{"default", "Default"}, {"states", states}}));
    // The player is added first because the wipe is handed its address; both sit on the same node.
    root.AddComponent<TWipe>().SetClipPlayer(&player);
}

class ScreenRunnersTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextAsset("Test/ScreenSettings", R"({"m_transitionData": [{"m_name": "fade", "m_prefab": "Test/Fade"}],
                                     "m_telopData": [{"m_name": "caption", "m_prefab": "Test/Telop"}]})");
        Stowage::RegisterTemplate("Test/Fade", [](SceneNode& root) { BuildTestWipe<Wipe::EventFadeWipe>(root); });
        // The settings do not list this address. It is reached through the runner's wipeAddress,
        // so a wipe for an unknown name shows the fallback at work.
        Stowage::RegisterTemplate("Test/DefaultFade", [](SceneNode& root) { BuildTestWipe<Wipe::EventFadeWipe>(root); });
        Stowage::RegisterTemplate("Test/Telop", [this](SceneNode& root) {
            BuildTestWipe<Wipe::StoryTelopWipe>(root);
            // The setter writes into the fixture, so a test can read what text the caption was
            // given.
            root.GetComponent<Wipe::StoryTelopWipe>()->SetTextSetter([this](const std::string& text) { caption = text; });
        });
        SceneNode::Create("WipeManager").AddComponent<Wipe::WipeManager>();
        holder.resourceSettingsKey = "Test/ScreenSettings";
        scenario = Scenario(R"({"commands": [{"type": "WaitSecCommand"}]})");
        context = std::make_unique<EventContext>(scenario.get(), nullptr, EventContext::EventType::Story, stage, nullptr,
                                                 EventGlobalSettings{});
        auto task = holder.PreloadAssetTask(scenario, *context);
        // A fatal failure here keeps the test body from running. Result() afterwards rethrows an
        // error of the preload, which IsDone() alone would not tell apart from success.
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 30));
        task.Result();
        for (const char* name : {"Default", "Near", "Far"}) {
            auto& node = SceneNode::Create(name);
            cameraNodes[name] = &node;
            cameraMap[name] = &node.AddComponent<Engine::VirtualCamera>();
        }
        cameras.SetCameras(cameraMap, "Default");
        runner.wipeAddress = "Test/DefaultFade";
    }
    // False means the task was still running after that many frames, which tests also use to show
    // that a command has not ended too early.
    bool Within(Engine::Task<>& task, int frames) { return app.StepUntil([&] { return task.IsDone(); }, frames); }

    // Declared first, so it is built before the other members and destroyed after them.
    Engine::Test::TestApp app{{.seed = 3}};
    HeadlessStage stage;
    std::shared_ptr<const ScenarioData> scenario;
    std::unique_ptr<EventContext> context;
    EventResourceHolder holder;
    std::map<std::string, SceneNode*> cameraNodes;
    std::map<std::string, Engine::VirtualCamera*> cameraMap;
    VircamController cameras;
    ScreenCommandRunner runner{holder, cameras};
    std::string caption;
};

TEST_F(ScreenRunnersTest, AFadeCoversOverItsTimeAfterItsDelayAndComesBackWithTheRememberedWipe) {
    auto* wipes = Wipe::WipeManager::TryInstance();
    ASSERT_NE(wipes, nullptr);
    // Half a second's wait, then two seconds of fade.
    auto out = runner.FadeTask(FadeCommand("fade", FadeType::FadeOut, {0, 0, 0, 1}, 2.0f, 0.5f), {});
    // At 60 frames a second the delay is 30 frames and the fade 120, so the end is due near frame
    // 150. Twenty frames lie inside the delay, 120 in all are too few, and 180 are enough.
    app.StepFrames(20);
    EXPECT_FALSE(wipes->HasCurrentWipe()) << "still in its delay";
    EXPECT_FALSE(Within(out, 100));
    EXPECT_TRUE(Within(out, 60));
    ASSERT_NE(runner.CurrentFadeWipe(), nullptr);
    EXPECT_EQ(wipes->CurrentWipe(), runner.CurrentFadeWipe());

    auto in = runner.FadeTask(FadeCommand("fade", FadeType::FadeIn, {1, 1, 1, 1}, 1.0f), {});
    EXPECT_TRUE(Within(in, 80));
    // The runner has to drop its pointer along with the manager's wipe, or the next fade-in would
    // act on one that is no longer shown.
    EXPECT_EQ(runner.CurrentFadeWipe(), nullptr);
    EXPECT_FALSE(wipes->HasCurrentWipe());
    // Nothing shown: a fade-in has nothing to do.
    auto again = runner.FadeTask(FadeCommand("fade", FadeType::FadeIn, {1, 1, 1, 1}, 1.0f), {});
    EXPECT_TRUE(again.IsDone());

    // A name the stage does not know takes the default wipe, still a fade wipe that is remembered.
    auto fallback = runner.FadeTask(FadeCommand("nothing", FadeType::FadeOut, {1, 0, 0, 1}, 0.0f), {});
    EXPECT_TRUE(Within(fallback, 10));
    ASSERT_NE(runner.CurrentFadeWipe(), nullptr);
    EXPECT_EQ(wipes->CurrentWipe(), runner.CurrentFadeWipe());
}

TEST_F(ScreenRunnersTest, ACaptionShowsItsStoryTextAndAnUnknownCaptionIsLoggedAndSkipped) {
    // Made before the command, so that the entry it writes is kept.
    KeptLog log;
    auto unknown = runner.TelopTask(TelopCommand("nothing", FadeType::FadeOut, "Story_X", 1.0f), {});
    EXPECT_TRUE(unknown.IsDone());
    EXPECT_TRUE(log.Has(Engine::LogLevel::Error, "定義されていないTelop：nothing"));
    EXPECT_FALSE(Wipe::WipeManager::TryInstance()->HasCurrentWipe());

    auto show = runner.TelopTask(TelopCommand("caption", FadeType::FadeOut, "Story_X", 0.5f, 0.5f), {});
    EXPECT_TRUE(Within(show, 120));
    // Without a text table the entry shows as itself.
    EXPECT_EQ(caption, "Story_X");
    ASSERT_NE(runner.CurrentTelopWipe(), nullptr);
    EXPECT_FLOAT_EQ(runner.CurrentTelopWipe()->DelayWaitSec(), 0.5f);
    // Hiding needs no text. The runner forgets the caption once the command has ended.
    auto hide = runner.TelopTask(TelopCommand("caption", FadeType::FadeIn, "", 0.5f, -1.0f), {});
    EXPECT_TRUE(Within(hide, 60));
    EXPECT_EQ(runner.CurrentTelopWipe(), nullptr);
}

TEST_F(ScreenRunnersTest, AShakeNotAwaitedLetsTheScenarioGoOnAndGivesTheFollowTargetBack) {
    auto& target = SceneNode::Create("Target").GetTransform();
    cameraMap["Default"]->SetFollow(&target);
    const auto start = cameraNodes["Default"]->GetTransform().LocalPosition();
    auto shake = runner.ShakeTask(ShakeCommand(1.0f, ShakeStrength(false, {}, 0.5f), false), {});
    EXPECT_TRUE(shake.IsDone());
    // The follow target is taken off for the length of the shake and kept aside until its end.
    EXPECT_EQ(cameraMap["Default"]->Follow(), nullptr);
    app.StepFrames(20);
    EXPECT_NE(cameraNodes["Default"]->GetTransform().LocalPosition(), start) << "it shakes meanwhile";
    // 20 + 50 frames pass the 60 of the one-second shake, so by now it must have cleaned up.
    app.StepFrames(50);
    EXPECT_EQ(cameraMap["Default"]->Follow(), &target);
    // Back where it started across the screen (following its target again sets its depth).
    EXPECT_FLOAT_EQ(cameraNodes["Default"]->GetTransform().LocalPosition().x, start.x);
    EXPECT_FLOAT_EQ(cameraNodes["Default"]->GetTransform().LocalPosition().y, start.y);

    auto waited = runner.ShakeTask(ShakeCommand(0.5f, ShakeStrength(true, {0.2f, 0.2f, 0}, 0), true), {});
    EXPECT_FALSE(waited.IsDone());
    EXPECT_TRUE(Within(waited, 40));

    // A skip ends the wait at once; the shake still ends by itself and gives the target back.
    Engine::CancellationTokenSource skip;
    auto skipped = runner.ShakeTask(ShakeCommand(0.5f, ShakeStrength(false, {}, 0.3f), true), skip.Token());
    // Cancelled at frame 5 of 30: one more frame lets the waiting task notice, while the shake
    // itself still has the follow target. The 40 frames after that carry it past its end.
    app.StepFrames(5);
    skip.Cancel();
    app.StepFrames(1);
    EXPECT_TRUE(skipped.IsDone());
    EXPECT_EQ(cameraMap["Default"]->Follow(), nullptr);
    app.StepFrames(40);
    EXPECT_EQ(cameraMap["Default"]->Follow(), &target);
}

TEST_F(ScreenRunnersTest, CameraChangesGiveTheTopPriorityAndAResetBringsTheDefaultBack) {
    KeptLog log;
    EXPECT_EQ(cameras.ActiveVirtualCamera(), cameraMap["Default"]);
    // The camera already shown, waited for: one frame, no blend.
    auto same = runner.ChangeCamera(ChangeCameraCommand("Default", true), {});
    EXPECT_FALSE(same.IsDone());
    app.StepFrames(1);
    EXPECT_TRUE(same.IsDone());

    auto near = runner.ChangeCamera(ChangeCameraCommand("Near", false), {});
    EXPECT_TRUE(Within(near, 2));
    EXPECT_EQ(cameras.ActiveVirtualCamera(), cameraMap["Near"]);
    // The camera left behind falls back to zero, so the newly chosen one stands above it.
    EXPECT_EQ(cameraMap["Default"]->Priority(), 0);
    // Although this change is to be waited for, an unknown name gives nothing to wait on: it is
    // logged and the shown camera stays.
    auto nowhere = runner.ChangeCamera(ChangeCameraCommand("Nowhere", true), {});
    EXPECT_TRUE(Within(nowhere, 2));
    EXPECT_TRUE(log.Has(Engine::LogLevel::Error, "Nowhere"));
    EXPECT_EQ(cameras.ActiveVirtualCamera(), cameraMap["Near"]);
    // The second round shows that a reset with nothing left to undo changes nothing.
    for (int twice = 0; twice < 2; ++twice) {
        runner.ResetRunner();
        EXPECT_EQ(cameras.ActiveVirtualCamera(), cameraMap["Default"]);
        EXPECT_EQ(cameraMap["Near"]->Priority(), 0);
    }
}

TEST_F(ScreenRunnersTest, AWaitedCameraChangeEndsWhenTheBrainHasBlendedToTheNewCamera) {
    auto& cameraNode = SceneNode::Create("Main Camera");
    cameraNode.AddComponent<Engine::Camera>();
    auto& brain = cameraNode.AddComponent<Engine::CameraBrain>();
    brain.SetDefaultBlend({Engine::CameraBlendStyle::Linear, 0.5f});
    // With a brain set on the controller, a waited change lasts as long as the blend.
    cameras.brain = &brain;
    cameraNodes["Near"]->GetTransform().SetLocalPosition({5, 0, -10});
    cameraNodes["Default"]->GetTransform().SetLocalPosition({0, 0, -10});
    // Two frames let the brain take up the default camera, so that the change has a place to blend
    // from.
    app.StepFrames(2);
    auto change = runner.ChangeCamera(ChangeCameraCommand("Near", true), {});
    // Ten frames are a third of the half-second blend; the 40 that follow pass its end at frame
    // 30.
    app.StepFrames(10);
    EXPECT_FALSE(change.IsDone()) << "still blending";
    EXPECT_TRUE(Within(change, 40));
    EXPECT_NEAR(cameraNode.GetTransform().Position().x, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
