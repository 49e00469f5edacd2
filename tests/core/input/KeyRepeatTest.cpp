/*
 * Checks the streams that turn a held action into values, either repeated after a start delay or
 * given every frame, and the handles for plain callbacks. Input is scripted for exact frames, the
 * app is stepped, and a recorder notes each value with its frame counted from the press. At 60
 * frames a second a delay can thus be checked as a frame number: 0.25 s is frame 15. The streams
 * normally live with the manager's node, so its end and its absence are tested too.
 */
#include <gtest/gtest.h>

#include "CoreInputFixture.h"
#include "core/input/InputPredicateUtility.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scenes.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

namespace Ext = InputActionExtensions;

class KeyRepeatTest : public CoreInputFixture {
protected:
    InputSystemManager& manager = MakeManager("Home");
    // The group is a temporary, but the action belongs to the set held by the fixture, so the
    // reference stays good for the whole test.
    InputAction& select = *InputActionGroup(*actions->FindMap("Home")).Select();
};

// One scripted timeline at 60 frames a second: operations at frames relative to frame 1 (the press),
// then the frames (relative to the press) at which the stream gave a value.
struct TimelineCase {
    const char* name;
    std::vector<std::pair<int, std::string>>
        script;  // frame, "press" | "release" | "repress" | "window" | "close"
    // Frames stepped once the script is queued. It should run past the release, so that values
    // arriving too late would show up.
    int frames;
    std::vector<int> expected;
    // When false, the script needs an entry with a negative frame, because that branch is the only
    // other place that subscribes.
    bool subscribeFirst = true;
    float throttleSec = Ext::k_keyRepeatSec;
};

TEST_F(KeyRepeatTest, TimelinesGiveTheValuesTheTimingImplies) {
    // In the window case the value due at 22 is lost, and closing the window at 30 with the key
    // still down brings none back. A release and press within one frame starts no new run, while a
    // press one frame after the release does. Without a throttle, values come every frame from 17
    // until 19, the last frame before the release at 20.
    const TimelineCase cases[] = {
        // 0.42 s of hold: about 0, 0.25 and 0.37 s.
        {"held 0.42 s", {{0, "press"}, {25, "release"}}, 40, {0, 15, 22}},
        {"held 0.6 s", {{0, "press"}, {36, "release"}}, 50, {0, 15, 22, 28, 34}},
        {"short tap", {{0, "press"}, {5, "release"}}, 30, {0}},
        {"tap of one frame", {{0, "press"}, {1, "release"}}, 30, {0}},
        // A tap that went down and up within one slow frame still counts, once.
        {"press and release in one step", {{0, "press"}, {0, "release"}}, 30, {0}},
        {"release and press in one frame", {{0, "press"}, {5, "repress"}, {40, "release"}}, 50, {0}},
        // The press lands in frame 0, before the subscription.
        {"held before subscribing",
         {{-1, "press"}, {10, "release"}, {12, "press"}, {14, "release"}},
         30,
         {12},
         false},
        {"window opens mid-repeat",
         {{0, "press"}, {17, "window"}, {30, "close"}, {40, "release"}},
         50,
         {0, 15}},
        {"no throttle after the start delay",
         {{0, "press"}, {20, "release"}},
         30,
         {0, 15, 17, 18, 19},
         true,
         0.0f},
        {"again after the end of the frame",
         {{0, "press"}, {3, "release"}, {4, "press"}, {6, "release"}},
         20,
         {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.StepFrames(2);
        Recorder<Vector2> recorder;
        // Declared after the recorder, so it is destroyed first: the handler from OnNext keeps a
        // pointer to the recorder.
        std::optional<Subscription> subscription;
        std::unique_ptr<InputSystemManager::SwitchActionMapScope> window;
        auto subscribe = [&] {
            subscription.emplace(Ext::OnRepeatReadValueAsObservable<Vector2>(
                                     select, InputPredicateUtility::NotZero<Vector2>(), c.throttleSec)
                                     .Subscribe(recorder.OnNext()));
        };
        if (c.subscribeFirst) subscribe();
        const int start = Time::FrameCount() + 1;  // the frame of the first input step below
        recorder.base = start;
        for (const auto& [frame, op] : c.script) {
            // Usually called later, from inside StepFrames, when the loop has moved on, so it
            // takes its own copy of op. What it holds by reference lives until the end of the
            // case.
            auto run = [&, op] {
                if (op == "press") input.Press("Keyboard/RightArrow");
                if (op == "release") input.Release("Keyboard/RightArrow");
                if (op == "repress") {
                    input.Release("Keyboard/RightArrow");
                    input.Press("Keyboard/RightArrow");
                }
                if (op == "window")
                    window = std::make_unique<InputSystemManager::SwitchActionMapScope>("Dialog");
                if (op == "close") window->Dispose();
            };
            if (frame < 0) {
                // Runs at once and steps one frame, which is the frame start stands for. The key
                // is thus already down when the stream is subscribed, and that hold must give no
                // value.
                run();
                app.StepFrames(1);
                subscribe();
            } else {
                input.At(start + frame, run);
            }
        }
        app.StepFrames(c.frames);
        EXPECT_EQ(recorder.frames, c.expected);
        for (const Vector2& v : recorder.values) EXPECT_EQ(v, Vector2(1.0f, 0.0f));
        // The cases share one device set, so the key has to be up before the next one begins.
        input.Release("Keyboard/RightArrow");
        app.StepFrames(2);
    }
}

// The hold is timed from the first push, whatever the filter says. Frame 0 is rejected as
// vertical, and turning horizontal at frame 10 gives nothing at once: the first value waits for
// frame 15, then 22 and 28 as in an ordinary hold.
TEST_F(KeyRepeatTest, RejectedValuesKeepTheTiming) {
    Recorder<Vector2> recorder;
    auto subscription = Ext::OnRepeatReadValueAsObservable<Vector2>(select, InputPredicateUtility::Compare())
                            .Subscribe(recorder.OnNext());
    recorder.base = Time::FrameCount() + 1;
    input.SetVector("Gamepad/LeftStick", {0.2f, 0.9f});  // vertical: rejected
    app.StepFrames(10);
    input.SetVector("Gamepad/LeftStick", {0.9f, 0.2f});  // horizontal from the tenth frame on
    app.StepFrames(20);
    EXPECT_EQ(recorder.frames, (std::vector<int>{15, 22, 28}));
    EXPECT_EQ(recorder.values.front(), Vector2(0.9f, 0.2f));
}

TEST_F(KeyRepeatTest, SubscriberMayEndItsSubscriptionFromItsHandler) {
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "key repeat" : "per frame");
        int values = 0;
        std::optional<Subscription> subscription;
        auto stream = repeat ? Ext::OnRepeatReadValueAsObservable<Vector2>(select)
                             : Ext::OnReadValueAsObservable<Vector2>(select);
        // The handler disposes the very subscription that is calling it. It reaches it through the
        // optional, so the key may only be pressed once emplace has returned.
        subscription.emplace(stream.Subscribe([&](const Vector2&) {
            ++values;
            subscription->Dispose();
        }));
        input.Press("Keyboard/LeftArrow");
        app.StepFrames(30);
        // Thirty frames of holding would give more values in either mode, so a count of 1 proves
        // the early end.
        EXPECT_EQ(values, 1);
        EXPECT_TRUE(subscription->IsDisposed());
        input.Release("Keyboard/LeftArrow");
        app.StepFrames(1);
    }
}

TEST_F(KeyRepeatTest, PerFrameValuesFlowWhileHeldAndEndWithTheOwner) {
    Recorder<float> recorder;
    InputAction& scroll = *InputActionGroup(*actions->FindMap("Home")).ScrollVertical();
    // The third argument runs on completion; the second is left empty.
    auto subscription = Ext::OnReadValueAsObservable<float>(scroll).Subscribe(
        recorder.OnNext(), {}, [&] { recorder.completed = true; });
    recorder.base = Time::FrameCount() + 1;
    input.Press("Keyboard/PageUp");
    app.StepFrames(3);
    input.Release("Keyboard/PageUp");
    app.StepFrames(3);
    input.Press("Keyboard/PageDown");
    app.StepFrames(1);
    // Held in frames 0 to 2, released for 3 to 5, then the other key in frame 6. The released
    // frames give no zero values.
    EXPECT_EQ(recorder.frames, (std::vector<int>{0, 1, 2, 6}));
    EXPECT_EQ(recorder.values, (std::vector<float>{1.0f, 1.0f, 1.0f, -1.0f}));
    // The stream ends with the manager's node, although the subscription itself was never
    // disposed.
    Destroy(manager.GetNode());
    app.StepFrames(1);
    EXPECT_TRUE(recorder.completed);
}

// With no manager to attach to, both kinds of stream still work from a node of their own. Two
// roots with the same name show that the node is not shared, and each stream logs one warning.
TEST(KeyRepeatWithoutManagerTest, EachStreamMakesItsOwnObserverNode) {
    ::Zelt::Engine::Test::TestApp app;
    GameInputSetUp setUp;
    auto set = ActionSet::LoadFile(ContentPath("content/input/actions.json"));
    InputAction& select = *set->FindMap("Home")->FindAction("Select");
    auto a = Ext::OnRepeatReadValueAsObservable<Vector2>(select).Subscribe([](const Vector2&) {});
    auto b = Ext::OnReadValueAsObservable<Vector2>(select).Subscribe([](const Vector2&) {});
    std::vector<std::string> names;
    for (SceneNode* root : Scenes::Active().Roots()) names.push_back(root->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"InputActionExtensions.Observer[Select]",
                                               "InputActionExtensions.Observer[Select]"}));
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning).front(),
              "SingletonActor:cannot find Zelt.App.InputManagement.InputSystemManager.");
}

TEST_F(KeyRepeatTest, CallbackHandlesRemoveOnlyTheirOwnHandlerOnce) {
    InputAction& submit = *InputActionGroup(*actions->FindMap("Home")).Submit();
    int first = 0, second = 0, performed = 0, canceled = 0;
    auto a = Ext::OnStarted(submit, [&] { ++first; });
    auto b = Ext::OnStarted(submit, [&] { ++second; });
    auto p = Ext::OnPerformed(submit, [&] { ++performed; });
    auto c = Ext::OnCanceled(submit, [&] { ++canceled; });
    std::vector<InputActionPhase> phases;
    auto s = Ext::OnStartedAsObservable(submit)
                 .Merge(Ext::OnCanceledAsObservable(submit))
                 .Subscribe([&](const ActionContext& ctx) { phases.push_back(ctx.Phase()); });
    input.Tap("Gamepad/South");
    app.StepFrames(2);
    a->Dispose();
    // The second Dispose must not take away b's handler on the same action: after the next tap
    // first stays at 1 and second reaches 2.
    a->Dispose();
    input.Tap("Gamepad/South");
    app.StepFrames(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(performed, 2);
    EXPECT_EQ(canceled, 2);
    EXPECT_EQ(phases, (std::vector<InputActionPhase>{InputActionPhase::Started, InputActionPhase::Canceled,
                                                     InputActionPhase::Started, InputActionPhase::Canceled}));
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
