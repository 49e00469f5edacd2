/*
 * Checks the timing, cancellation and clean-up of notification toasts and animated panels, using
 * half-second slides played on simulated frames. Toast tests follow an icon's Stowage use from the
 * request until the toast ends, is replaced, is dismissed or is destroyed. Panel tests record the
 * before and after events in order and compare them with the returned tasks. Time scale and system
 * readiness are global, so the code that changes them also sets them back.
 */
#include <gtest/gtest.h>

#include "engine/anim/ClipSet.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Time.h"
#include "core/util/SystemReadiness.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "ui/UiTestSupport.h"
#include "ui/panels/AnimatableUI.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

// One set serves the different players: the panel looks for ShowIdle, while the show/hide control
// looks for Show_Idle, so both spellings are present.
std::shared_ptr<const ClipSet> Clips() {
    // 0.5 s slides, idle poses of no length.
    return ClipSet::FromJson(R"({"states":[{"name":"Show","length":0.5},{"name":"Hide","length":0.5},
        {"name":"ShowIdle","length":0},{"name":"HideIdle","length":0},{"name":"Show_Idle","length":0},
        {"name":"Hide_Idle","length":0}]})");
}

class NotificationTest : public Testing::UiFixture {
protected:
    NotificationTest() {
        Stowage::RegisterTemplate("Icon/chara_a", [](SceneNode&) {});
        Stowage::RegisterTemplate("Icon/chara_b", [](SceneNode&) {});
        // The parts are handed over before the batch closes, so the toast has its player, icon and
        // text when its lifecycle begins.
        LifecycleBatch batch;
        SceneNode& node = SceneNode::CreateUi("Toast");
        player = &node.AddComponent<ClipPlayer>(Clips());
        icon = &SceneNode::CreateUi("Icon", &node).AddComponent<Ui::Image>();
        text = &SceneNode::CreateUi("Text", &node).AddComponent<Ui::Text>();
        node.AddComponent<NotificationUI>().SetParts(player, icon, text);
    }
    // The time scale outlives a test, so it is restored here even when a failed assertion ends the
    // test early.
    ~NotificationTest() override { Time::SetTimeScale(1.0f); }

    ClipPlayer* player = nullptr;
    Ui::Image* icon = nullptr;
    Ui::Text* text = nullptr;
};

TEST_F(NotificationTest, ANewerToastHidesTheOldOneAndShowsForItsFullTime) {
    NotificationUI& toast = *NotificationUI::Instance();
    // With an empty sound name the toast plays se_sys_Notice; a name given by the caller, as in
    // the second call, is played instead.
    auto first = toast.ExecuteTask("Icon/chara_a", "first", 3.0f, "");
    app.StepFrames(60);
    EXPECT_EQ(text->GetText(), "first");
    EXPECT_EQ(Count("se_sys_Notice"), 1);
    EXPECT_TRUE(toast.IsShowing());
    auto second = toast.ExecuteTask("Icon/chara_b", "second", 3.0f, "se_sys_Negative");
    // The old task is cancelled inside the second call, before any frame has run.
    EXPECT_EQ(first.Status(), TaskStatus::Canceled);
    // The old toast slides out (0.5 s), the new one loads and slides in.
    app.StepFrames(40);
    EXPECT_EQ(text->GetText(), "second");
    EXPECT_EQ(icon->Sprite(), "Icon/chara_b");
    EXPECT_EQ(Stowage::UseCount("Icon/chara_a"), 0);
    EXPECT_EQ(Count("se_sys_Negative"), 1);
    // Out for its full three seconds after the slide-in.
    app.StepFrames(60 * 3);
    EXPECT_FALSE(second.IsDone());
    ASSERT_TRUE(app.StepUntil([&] { return second.IsDone(); }, 60));
    EXPECT_EQ(second.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(toast.IsShowing());
    EXPECT_EQ(icon->Sprite(), "");
    EXPECT_EQ(Stowage::UseCount("Icon/chara_b"), 0);
}

// A dismissed toast slides out at once; one asked for while it slides shows for its full time, its
// plate not taken down by the slide-out's end.
TEST_F(NotificationTest, ADismissedToastSlidesOutAndTheNextOneStillShowsInFull) {
    NotificationUI& toast = *NotificationUI::Instance();
    // Dismissing with nothing out must do nothing, and the toast stays usable afterwards.
    toast.Dismiss();
    EXPECT_FALSE(toast.IsShowing()) << "nothing to dismiss";
    auto first = toast.ExecuteTask("Icon/chara_a", "first", 3.0f, "");
    app.StepFrames(60);
    ASSERT_TRUE(toast.IsShowing());
    toast.Dismiss();
    EXPECT_EQ(first.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(toast.IsShowing());
    // The task is cancelled and IsShowing turns false at once, but the icon stays until the
    // slide-out ends; 40 frames cover its 30.
    app.StepFrames(40);
    EXPECT_EQ(icon->Sprite(), "");
    EXPECT_EQ(Stowage::UseCount("Icon/chara_a"), 0);

    auto second = toast.ExecuteTask("Icon/chara_a", "second", 3.0f, "");
    app.StepFrames(40);
    // The third toast is asked for in the same frame as the dismissal, while the second one's
    // slide-out is still to play. That slide-out must not clear the third one's icon when it ends.
    toast.Dismiss();
    auto third = toast.ExecuteTask("Icon/chara_b", "third", 3.0f, "");
    // Slide-out, slide-in and hold need at least 240 frames, so after 180 the third toast must
    // still be out.
    app.StepFrames(60 * 3);
    EXPECT_EQ(second.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(third.IsDone());
    EXPECT_TRUE(toast.IsShowing());
    EXPECT_EQ(text->GetText(), "third");
    EXPECT_EQ(icon->Sprite(), "Icon/chara_b");
    ASSERT_TRUE(app.StepUntil([&] { return third.IsDone(); }, 120));
    EXPECT_EQ(third.Status(), TaskStatus::Succeeded);
}

TEST_F(NotificationTest, AZeroTimeScaleKeepsTheToastOut) {
    NotificationUI& toast = *NotificationUI::Instance();
    auto task = toast.ExecuteTask("Icon/chara_a", "wait", 3.0f, "");
    app.StepFrames(40);
    Time::SetTimeScale(0.0f);
    // Six hundred frames are ten seconds of real stepping, well past the three-second hold. The
    // toast stays because its hold counts scaled time, and it runs on once the scale is back at 1.
    app.StepFrames(600);
    EXPECT_TRUE(toast.IsShowing());
    Time::SetTimeScale(1.0f);
    ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 300));
}

// The icon is loaded before the toast comes out, so a failed load ends in a faulted task with no
// sound played and nothing shown.
TEST_F(NotificationTest, AnUnknownIconFailsTheToastWithoutShowingIt) {
    NotificationUI& toast = *NotificationUI::Instance();
    auto task = toast.ExecuteTask("Icon/missing", "x", 3.0f, "");
    app.StepFrames(2);
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_FALSE(toast.IsShowing());
    EXPECT_EQ(Count("se_sys_Notice"), 0);
}

// A toast made without its parts (the singleton's bare fallback) has no picture for its icon: the
// icon's lease still ends with the toast, and with the toast object.
class BareNotificationTest : public Testing::UiFixture {
protected:
    // Only the icon is registered and no toast is built, so Instance() has to make the bare one.
    BareNotificationTest() { Stowage::RegisterTemplate("Icon/chara_a", [](SceneNode&) {}); }
};

TEST_F(BareNotificationTest, TheIconIsLetGoWhenTheToastEndsOrItsObjectGoes) {
    NotificationUI* toast = NotificationUI::Instance();
    ASSERT_NE(toast, nullptr);
    auto task = toast->ExecuteTask("Icon/chara_a", "bare", 1.0f, "");
    app.StepFrames(10);
    EXPECT_EQ(Stowage::UseCount("Icon/chara_a"), 1) << "held while out";
    ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 120));
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Stowage::UseCount("Icon/chara_a"), 0) << "the ended toast let its icon go";

    // The second round destroys the object mid-show instead of letting the time run out. The task
    // must end as cancelled and the icon's use still be returned, as no slide-out is left to do
    // it.
    auto cut = toast->ExecuteTask("Icon/chara_a", "cut short", 3.0f, "");
    app.StepFrames(10);
    ASSERT_EQ(Stowage::UseCount("Icon/chara_a"), 1);
    Engine::Destroy(toast->GetNode());
    app.StepFrames(2);
    EXPECT_EQ(cut.Status(), TaskStatus::Canceled);
    EXPECT_EQ(Stowage::UseCount("Icon/chara_a"), 0) << "the toast's end let its icon go";
}

// Whoever asks for a toast gets the template's, with its picture and text, in place of a bare one, and
// two asks in one frame share one object; a toast without an icon shows its text alone.
TEST_F(BareNotificationTest, AskedToastsUseTheTemplatesOneAndShowWithoutAnIcon) {
    // Creating the bare toast first puts it in the way, so the test shows that ShowTask doesn't
    // settle for it.
    NotificationUI* bare = NotificationUI::Instance();
    ASSERT_FALSE(bare->HasParts());
    auto first = NotificationUI::ShowTask("Icon/chara_a", "first", 1.0f, "");
    auto second = NotificationUI::ShowTask("", "second", 1.0f, "");
    app.StepFrames(10);
    // The instance is fetched again because the bare one may have been replaced; the pointer taken
    // earlier is not used after this point.
    NotificationUI* toast = NotificationUI::TryInstance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->HasParts());
    EXPECT_EQ(FindAll<NotificationUI>(IncludeInactive::Yes).size(), 1u);
    EXPECT_EQ(first.Status(), TaskStatus::Canceled) << "the newer toast cut the first short";
    EXPECT_TRUE(toast->IsShowing());
    const Ui::Text* text = nullptr;
    // The loop keeps the last text found under the toast.
    for (auto* t : toast->GetNode().GetComponentsInChildren<Ui::Text>(IncludeInactive::Yes)) text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "second");
    // The plate shows while the toast is out and is gone after it.
    const auto* plate = text->GetNode().Parent()->GetComponent<Ui::CanvasGroup>();
    ASSERT_NE(plate, nullptr);
    EXPECT_FLOAT_EQ(plate->Alpha(), 1.0f);
    ASSERT_TRUE(app.StepUntil([&] { return second.IsDone(); }, 200));
    EXPECT_EQ(second.Status(), TaskStatus::Succeeded);
    EXPECT_FLOAT_EQ(plate->Alpha(), 0.0f);
    EXPECT_EQ(Count("se_sys_Notice"), 1) << "the first was cut before it came out";
}

class PanelTest : public Testing::UiFixture {
protected:
    PanelTest() {
        SceneNode& node = SceneNode::CreateUi("Panel");
        player = &node.AddComponent<ClipPlayer>(Clips());
        panel = &node.AddComponent<AnimatableUI>();
        panel->SetClipPlayer(player);
        // Each subscription is tied to the panel's lifetime and adds a name to one shared list, so
        // the order of events can be compared as well as their number.
        panel->OnShowBeforeAsObservable().Subscribe([this](const Unit&) { events.push_back("show-before"); }).AddTo(*panel);
        panel->OnShowAfterAsObservable().Subscribe([this](const Unit&) { events.push_back("show-after"); }).AddTo(*panel);
        panel->OnHideBeforeAsObservable().Subscribe([this](const Unit&) { events.push_back("hide-before"); }).AddTo(*panel);
        panel->OnHideAfterAsObservable().Subscribe([this](const Unit&) { events.push_back("hide-after"); }).AddTo(*panel);
    }

    ClipPlayer* player = nullptr;
    AnimatableUI* panel = nullptr;
    std::vector<std::string> events;
};

TEST_F(PanelTest, ImmediateShowIsSilentAndAnimatedHideRaisesBothEvents) {
    auto shown = panel->Show(true);
    EXPECT_TRUE(shown.IsDone());
    // The idle clip has no length, so it may have finished already; a normalized time of 1 or more
    // counts as played.
    EXPECT_TRUE(player->IsPlaying("ShowIdle") || player->State("ShowIdle").NormalizedTime() >= 1.0f);
    EXPECT_TRUE(events.empty());
    // Showing a panel that is already shown completes at once and raises nothing, even with
    // animation asked for.
    auto again = panel->Show(false);
    EXPECT_TRUE(again.IsDone());
    EXPECT_TRUE(events.empty());
    auto hidden = panel->Hide(false);
    // The flag flips and hide-before is raised inside the call; hide-after waits for the
    // half-second clip, about 30 frames.
    EXPECT_FALSE(panel->IsShow());
    EXPECT_EQ(events, (std::vector<std::string>{"hide-before"}));
    ASSERT_TRUE(app.StepUntil([&] { return hidden.IsDone(); }, 60));
    EXPECT_EQ(events, (std::vector<std::string>{"hide-before", "hide-after"}));
}

TEST_F(PanelTest, CancelledShowKeepsItsFlagButSkipsTheIdleAndTheAfterEvent) {
    CancellationTokenSource cts;
    auto shown = panel->Show(false, cts.Token());
    // Five frames are well inside the 30-frame slide, so the cancel lands mid-animation. The panel
    // still counts as shown, so a caller who wants it hidden has to call Hide.
    app.StepFrames(5);
    cts.Cancel();
    EXPECT_EQ(shown.Status(), TaskStatus::Canceled);
    EXPECT_TRUE(panel->IsShow());
    EXPECT_EQ(events, (std::vector<std::string>{"show-before"}));
}

TEST_F(PanelTest, ShowHideControlPlaysItsIdleEvenWhenCancelled) {
    SceneNode& node = SceneNode::CreateUi("Control");
    auto& controlPlayer = node.AddComponent<ClipPlayer>(Clips());
    auto& control = node.AddComponent<ClipPlayerShowHideControl>();
    control.SetClipPlayer(&controlPlayer);
    CancellationTokenSource cts;
    auto task = control.ShowTask(cts.Token());
    app.StepFrames(3);
    cts.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    // Unlike the panel, the control finishes its pose on cancel: it leaves the Show clip and goes
    // to the idle, so it isn't left halfway through the slide.
    EXPECT_TRUE(controlPlayer.State("Show_Idle").IsPlaying() || controlPlayer.State("Show_Idle").NormalizedTime() >= 1.0f);
    EXPECT_FALSE(controlPlayer.State("Show").IsPlaying());
}

// The panel learns that the system is ready from the readiness flag, not from the scene shell.
struct ReadinessPanel : AnimatableUI {
    void OnSystemInitialized() override { ++initialised; }
    int initialised = 0;
};

TEST_F(PanelTest, SystemInitialisationArrivesOnceWhenReadinessIsPublished) {
    // Readiness is a global flag, so it is cleared before the panel is made, or the panel would
    // hear it straight away.
    SystemReadiness::Set(false);
    auto& waiting = SceneNode::CreateUi("Waiting").AddComponent<ReadinessPanel>();
    app.StepFrames(3);
    EXPECT_EQ(waiting.initialised, 0);
    SystemReadiness::Set(true);
    app.StepFrames(3);
    EXPECT_EQ(waiting.initialised, 1);
    // A panel made once the system is ready hears it at once.
    auto& late = SceneNode::CreateUi("Late").AddComponent<ReadinessPanel>();
    // No frame runs before this check, so the call must arrive while the component is being added.
    EXPECT_EQ(late.initialised, 1);
    SystemReadiness::Set(false);
}

}  // namespace
}  // namespace Zelt::App::UI
