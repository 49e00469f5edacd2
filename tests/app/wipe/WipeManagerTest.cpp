/*
 * Drives the wipe manager, two concrete wipe components and the 16:9 camera fitting through an app
 * whose frames are stepped by hand. The wipe tests start an in or out task, step until it is done,
 * then look at the task's status, the recorded events and the wipe objects still alive. The
 * manager is one shared instance, so the wipe left by one call is the state that the next call
 * meets. The camera tests set a screen width, load registered scenes and read back the base
 * camera's stack and the viewports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ShellTestSupport.h"
#include "app/wipe/SimpleWipe.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"

namespace Zelt::App::ShellTest {
namespace {

using ::testing::ElementsAre;

class WipeTest : public ShellTest {
protected:
    Wipe::WipeManager& Wipes() { return *Wipe::WipeManager::Instance(); }
    // Counts inactive wipes too, but leaves out those already marked for destruction, which the
    // search can still return.
    int LiveWipes() {
        int count = 0;
        for (auto* w : Engine::FindAll<Wipe::WipeBase>(Engine::IncludeInactive::Yes))
            if (!w->IsMarkedForDestroy()) ++count;
        return count;
    }
};

TEST_F(WipeTest, RequestsWhileAWipePlaysAreDropped) {
    int spawned = 0;
    auto first = Wipes().InTask("WipeAsset/Other", [&](Wipe::WipeBase&) { ++spawned; });
    // The first wipe-in is still under way, so this request completes at once and its callback
    // never runs: spawned ends at 1, not 2. The wipe-out below is turned away in the same manner.
    auto second = Wipes().InTask("WipeAsset/Other", [&](Wipe::WipeBase&) { ++spawned; });
    EXPECT_TRUE(second.IsDone());
    auto out = Wipes().OutTask();
    EXPECT_TRUE(out.IsDone());
    Run(first);
    EXPECT_EQ(spawned, 1);
    EXPECT_TRUE(Wipes().HasCurrentWipe());
    // With a wipe now shown the same call has something to play, so its task is not done on
    // return.
    EXPECT_TRUE(Wipes().OutTask().IsDone() == false);
}

TEST_F(WipeTest, OutWithoutWipeCompletesAtOnce) { EXPECT_TRUE(Wipes().OutTask().IsDone()); }

TEST_F(WipeTest, NewWipeCoversTheOldOneBeforeItGoes) {
    Run(Wipes().InTask("WipeAsset/Other"));
    auto* old = Wipes().CurrentWipe();
    // The handle turns false once its object is destroyed. The raw pointer cannot show that and
    // must not be followed afterwards.
    Engine::Handle<Wipe::WipeBase> oldHandle(old);
    Events().clear();
    auto in = Wipes().InTask("WipeAsset/Wipe_SceneLoading");
    m_app.StepFrames(2);  // spawned, not yet covering
    EXPECT_TRUE(oldHandle);
    Run(in);
    // One more frame lets the destruction of the old wipe take effect.
    m_app.StepFrames(1);
    EXPECT_FALSE(oldHandle);
    // There is no out event for Other: the old wipe is removed behind the new one without playing
    // its out.
    EXPECT_THAT(Events(), ElementsAre("wipe in Wipe_SceneLoading"));
    Run(Wipes().OutTask());
    m_app.StepFrames(1);
    EXPECT_EQ(LiveWipes(), 0);
}

TEST_F(WipeTest, FailedSpawnLeavesTheManagerUsable) {
    // The template adds nothing to its node, so there is no wipe component to play and the task
    // faults.
    Engine::Stowage::RegisterTemplate("WipeAsset/NoWipe", [](Engine::SceneNode&) {});
    auto failed = Wipes().InTask("WipeAsset/NoWipe");
    ASSERT_TRUE(m_app.StepUntil([&] { return failed.IsDone(); }, 10));
    EXPECT_EQ(failed.Status(), Engine::TaskStatus::Faulted);
    EXPECT_THROW(failed.Result(), Engine::InvalidOperationError);
    EXPECT_FALSE(Wipes().IsPlayed());
    Run(Wipes().InTask("WipeAsset/Other"));
    EXPECT_TRUE(Wipes().HasCurrentWipe());
}

TEST_F(WipeTest, ScopeWhoseWipeInFailedStillPlaysOutThenReports) {
    Run(Wipes().InTask("WipeAsset/Other"));  // a wipe is shown
    Events().clear();
    Wipe::WipeManager::WipeInOutScope scope("WipeAsset/Unknown");
    // The scope's own wipe-in faults on its path. Disposing still plays out the wipe that is on
    // screen, Other, and passes the failure on through its own task.
    auto dispose = scope.DisposeAsync();
    ASSERT_TRUE(m_app.StepUntil([&] { return dispose.IsDone(); }, 30));
    EXPECT_EQ(dispose.Status(), Engine::TaskStatus::Faulted);
    EXPECT_THAT(Events(), ElementsAre("wipe out Other"));
    // Awaiting the wipe-in again reports the same failure.
    EXPECT_EQ(scope.WaitInTask().Status(), Engine::TaskStatus::Faulted);
}

TEST_F(WipeTest, SimpleWipeSpeedsAreSecondsOfAOneSecondState) {
    auto& node = Engine::SceneNode::Create("wipe");
    auto& player = node.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"states":[{"name":"in","length":1},{"name":"out","length":1},{"name":"inComplete","length":0},{"name":"outComplete","length":0}]})"));
    auto& wipe = node.AddComponent<Wipe::SimpleWipeInOutComplete>();
    wipe.SetClipPlayer(&player);
    wipe.SetInSpeed(2.0f);
    // The setter takes seconds and the getter gives a playback rate: 2 seconds for a state of
    // length 1 is 1 / 2 = 0.5. At 60 frames a second that makes the 120 frames expected below.
    EXPECT_FLOAT_EQ(wipe.InSpeed(), 0.5f);
    auto in = wipe.InTask({});
    int frames = 0;
    // The cap of 300 frames ends the loop if the task never finishes; the frame check then fails.
    while (!in.IsDone() && frames < 300) {
        m_app.StepFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 2);
    // A speed of 0 cuts: the uncovered picture at once, the out state never played.
    wipe.SetOutSpeed(0.0f);
    EXPECT_FLOAT_EQ(wipe.OutSpeed(), 0.0f);
    // Checked beforehand, so that the 1.0 found after the wipe-out can only come from that call.
    ASSERT_FLOAT_EQ(player.FindState("outComplete")->NormalizedTime(), 0.0f);
    auto out = wipe.OutTask({});
    m_app.StepFrames(1);
    EXPECT_TRUE(out.IsDone());
    EXPECT_FLOAT_EQ(player.FindState("outComplete")->NormalizedTime(), 1.0f);
    EXPECT_FALSE(player.IsPlaying("out"));
    EXPECT_EQ(player.FindState("out")->Time(), 0.0);
}

TEST_F(WipeTest, StoryTelopDelayIsNeverNegative) {
    auto& node = Engine::SceneNode::Create("telop");
    auto& player = node.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"states":[{"name":"in","length":0},{"name":"out","length":0},{"name":"inComplete","length":0},{"name":"outComplete","length":0}]})"));
    auto& wipe = node.AddComponent<Wipe::StoryTelopWipe>();
    wipe.SetClipPlayer(&player);
    std::string caption;
    wipe.SetTextSetter([&](const std::string& t) { caption = t; });
    wipe.SetText("Chapter 1");
    EXPECT_EQ(caption, "Chapter 1");
    wipe.SetDelayWaitSec(-3.0f);
    EXPECT_EQ(wipe.DelayWaitSec(), 0.0f);
    wipe.SetInSpeed(0.0f);
    auto in = wipe.InTask({});
    m_app.StepFrames(1);
    EXPECT_TRUE(in.IsDone());
    wipe.SetDelayWaitSec(0.5f);
    auto out = wipe.OutTask({});
    // With states of length 0 only the delay takes time. Half a second is 30 frames at 60 a
    // second, so 20 frames are too few and 40 are enough.
    m_app.StepFrames(20);
    EXPECT_FALSE(out.IsDone());
    m_app.StepFrames(20);
    EXPECT_TRUE(out.IsDone());
}

// ---- Camera stacking ----

TEST(CameraAspectTest, SixteenByNineViewportWithBars) {
    using C = SceneManagement::OsseryAdditionalCameraStackData;
    // The largest 16:9 area is centred and the rest becomes bars. At 2400 by 1080 it is 1080 * 16
    // / 9 = 1920 wide, 0.8 of the screen, with 0.1 left on either side. At 1024 by 768 it is 576
    // high, 0.75 of the screen, with 0.125 above and below.
    struct Case {
        int w, h;
        Engine::Rect expected;
    } cases[] = {
        {2400, 1080, {0.1f, 0.0f, 0.8f, 1.0f}},
        {1024, 768, {0.0f, 0.125f, 1.0f, 0.75f}},
        {1920, 1080, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        Engine::Rect r = C::CalculateCameraAspectRatio(c.w, c.h);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f) << c.w;
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f) << c.w;
        EXPECT_NEAR(r.width, c.expected.width, 1e-6f) << c.w;
        EXPECT_NEAR(r.height, c.expected.height, 1e-6f) << c.w;
    }
}

TEST_F(WipeTest, SystemCamerasStackInOrderAndComeBackBeforeEachLoad) {
    using C = SceneManagement::OsseryAdditionalCameraStackData;
    // The camera with the higher order is created first, so the expected stack can come only from
    // the order numbers, not from creation order. Both nodes are made persistent to outlive the
    // scene changes.
    auto& second = Engine::SceneNode::Create("second");
    auto& secondCam = second.AddComponent<FakeCamera>();
    second.AddComponent<C>(C::CameraType::System, 2, false);
    Engine::Scenes::MakePersistent(second);
    auto& first = Engine::SceneNode::Create("first");
    auto& firstCam = first.AddComponent<FakeCamera>();
    first.AddComponent<C>(C::CameraType::System, 1, false);
    Engine::Scenes::MakePersistent(first);
    auto* systemCam = Engine::SceneNode::Find("!System")->GetComponent<FakeCamera>();
    BootDone();
    m_cameras->width = 2400;
    Engine::Scenes::Register("Scenes/Wide", "Wide", [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("WideRoot");
        root.AddComponent<FakeCamera>();
        root.AddComponent<C>(C::CameraType::Base, 0, true);
    });
    Run(m_manager->ChangeSceneTask("Wide"));
    auto* base = Engine::Scenes::FindLoaded("Wide").Roots().front()->GetComponent<FakeCamera>();
    ASSERT_EQ(base->stack.size(), 3u);
    EXPECT_EQ(base->stack[0].Get(), systemCam);  // order 0
    EXPECT_EQ(base->stack[1].Get(), &firstCam);
    EXPECT_EQ(base->stack[2].Get(), &secondCam);
    EXPECT_NEAR(firstCam.viewport.width, 0.8f, 1e-6f);
    EXPECT_EQ(firstCam.type, SceneManagement::StackRenderType::Overlay);
    // A resize re-fits the base camera and its stack in the next frame.
    m_cameras->width = 1920;
    m_app.StepFrames(2);
    EXPECT_NEAR(base->viewport.width, 1.0f, 1e-6f);
    EXPECT_NEAR(secondCam.viewport.width, 1.0f, 1e-6f);
    // The next load undoes the stack.
    Run(m_manager->ChangeSceneTask("Home"));
    EXPECT_NEAR(firstCam.viewport.width, 1.0f, 1e-6f);
    auto* home = Engine::Scenes::FindLoaded("Home").Roots().front()->GetComponent<FakeCamera>();
    // The count is 3 again: the system cameras are stacked on the new base camera without
    // doubling.
    EXPECT_EQ(home->stack.size(), 3u);
}

TEST_F(WipeTest, SceneWithoutBaseCameraWarns) {
    BootDone();
    // The scene has a root but no camera. The change still completes, and the lack shows as a log
    // line.
    Engine::Scenes::Register("Scenes/Dark", "Dark", [](Engine::Scene&) { Engine::SceneNode::Create("DarkRoot"); });
    Run(m_manager->ChangeSceneTask("Dark"));
    EXPECT_TRUE(m_app.Log().Contains("Target Base Camera Missing..."));
}

}  // namespace
}  // namespace Zelt::App::ShellTest
