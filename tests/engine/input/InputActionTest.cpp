/*
 * Checks when an action starts, performs and cancels, and which value it reports while its
 * controls change. A test enables a map from the shared JSON, attaches a PhaseLog, scripts the
 * controls and steps frames, then compares entries such as "P3", a phase letter with its frame
 * number. Frames count from the fixture's fresh app, so the first step is 1. Enabling and
 * disabling maps act at once, whereas scripted input waits for a step.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/InputAction.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"

namespace Zelt::Engine::InputTest {
namespace {

// Both maps bind a Submit to Enter, which the tests on handing over and on independent maps rely
// on. Scroll and Move each have an analog control and a composite of keys, so that two bindings
// can compete for one value.
constexpr const char* kSet = R"({"maps":[
  {"name":"Screen","actions":[
    {"name":"Submit","kind":"Button","bindings":[{"path":"Keyboard/Enter"},{"path":"Gamepad/South"}]},
    {"name":"Scroll","kind":"Axis","bindings":[{"path":"Gamepad/LeftTrigger"},
        {"composite":"Axis1D","parts":{"negative":"Keyboard/PageDown","positive":"Keyboard/PageUp"}}]},
    {"name":"Move","kind":"Vector2","bindings":[{"path":"Gamepad/LeftStick"},
        {"composite":"Axis2D","parts":{"up":"Keyboard/W","down":"Keyboard/S","left":"Keyboard/A","right":"Keyboard/D"}}]}
  ]},
  {"name":"Window","actions":[{"name":"Submit","kind":"Button","bindings":[{"path":"Keyboard/Enter"}]}]}
]})";

class InputActionTest : public InputFixture {
protected:
    // The members below refer into this set, so it must be declared first, and none of them may be
    // used once the set is gone.
    std::shared_ptr<ActionSet> set = ActionSet::FromJson(kSet);
    ActionMap& screen = *set->FindMap("Screen");
    InputAction& submit = *screen.FindAction("Submit");
    InputAction& scroll = *screen.FindAction("Scroll");
    InputAction& move = *screen.FindAction("Move");
};

TEST_F(InputActionTest, ButtonStartsAndPerformsInOneStepAndCancelsOnRelease) {
    screen.Enable();
    PhaseLog log(submit);
    // A button does not report -1, so finding 1 afterwards proves that the handler ran and that
    // the new value was already readable inside it.
    float valueInPerformed = -1.0f;
    auto c = submit.Performed().Connect([&](const ActionContext& ctx) {
        valueInPerformed = ctx.ReadValue<float>();
        EXPECT_EQ(ctx.Control()->Path(), "Keyboard/Enter");
    });
    input.Press("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_TRUE(submit.IsPressed());
    EXPECT_EQ(submit.ReadValue<float>(), 1.0f);
    input.Release("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"S1", "P1", "C2"}));
    EXPECT_EQ(valueInPerformed, 1.0f);
    EXPECT_EQ(submit.ReadValue<float>(), 0.0f);
    EXPECT_FALSE(submit.IsPressed());
}

// The two events are applied one after the other and not merged into the final state, so a press
// shorter than a frame is not lost: all three phases come in frame 1.
TEST_F(InputActionTest, PressAndReleaseInOneStepGiveAllThreePhases) {
    screen.Enable();
    PhaseLog log(submit);
    input.Press("Gamepad/South");
    input.Release("Gamepad/South");
    app.StepFrames(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"S1", "P1", "C1"}));
}

TEST_F(InputActionTest, SecondBindingHeldKeepsTheButtonPressed) {
    screen.Enable();
    PhaseLog log(submit);
    input.Press("Keyboard/Enter");
    app.StepFrames(1);
    // The new press is queued before the old release, so one of the two bindings is down
    // throughout. Frame 2 therefore gives neither a cancel nor a second start, and the cancel
    // comes in frame 3, when the last one is let go.
    input.Press("Gamepad/South");
    input.Release("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_TRUE(submit.IsPressed());
    input.Release("Gamepad/South");
    app.StepFrames(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"S1", "P1", "C3"}));
}

TEST_F(InputActionTest, AxisStartsOffZeroPerformsOnChangesCancelsAtZero) {
    screen.Enable();
    PhaseLog log(scroll);
    std::vector<float> values;
    auto c = scroll.Performed().Connect(
        [&](const ActionContext& ctx) { values.push_back(ctx.ReadValue<float>()); });
    input.SetAxis("Gamepad/LeftTrigger", 0.25f);
    app.StepFrames(1);
    input.SetAxis("Gamepad/LeftTrigger", 0.25f);  // no change: no performance
    app.StepFrames(1);
    input.SetAxis("Gamepad/LeftTrigger", 0.75f);
    app.StepFrames(1);
    input.SetAxis("Gamepad/LeftTrigger", 0.0f);
    app.StepFrames(1);
    // Frame 2 has no entry because the value stayed at 0.25. The change to 0.75 performs again
    // without a new start, and the return to zero cancels instead of performing, so only two
    // values are collected.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"S1", "P1", "P3", "C4"}));
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(scroll.ReadValue<float>(), 0.0f);
}

// The binding with the greatest magnitude gives the whole value; bindings are not added up. W at
// length 1 beats the stick at 0.3, so the result is (0, 1) and not (0.3, 1).
TEST_F(InputActionTest, StrongestBindingGivesTheValue) {
    screen.Enable();
    input.SetVector("Gamepad/LeftStick", {0.3f, 0.0f});
    input.Press("Keyboard/W");
    app.StepFrames(1);
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 1.0f));
    input.Release("Keyboard/W");
    app.StepFrames(1);
    // The stick was never moved back, so it takes over again without a new event of its own.
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.3f, 0.0f));
    input.Press("Keyboard/PageDown");
    app.StepFrames(1);
    // Strength ignores the sign: -1 from the key wins over the trigger resting at 0.
    EXPECT_EQ(scroll.ReadValue<float>(), -1.0f);
}

TEST_F(InputActionTest, DisablingCancelsWhatIsInProgressAndSilencesTheMap) {
    screen.Enable();
    PhaseLog submitLog(submit);
    PhaseLog moveLog(move);
    input.Press("Keyboard/Enter");
    input.Press("Keyboard/D");
    app.StepFrames(1);
    // Disabling cancels at once, with no step in between, so both cancels still carry frame 1. The
    // release and the new press that follow leave no entry, because the map no longer listens.
    screen.Disable();
    EXPECT_EQ(submit.Phase(), InputActionPhase::Disabled);
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2::Zero());
    input.Release("Keyboard/Enter");
    input.Press("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_EQ(submitLog.entries, (std::vector<std::string>{"S1", "P1", "C1"}));
    EXPECT_EQ(moveLog.entries, (std::vector<std::string>{"S1", "P1", "C1"}));
}

TEST_F(InputActionTest, ControlHeldWhenAMapIsEnabledCountsOnlyAfterItRests) {
    ActionMap& window = *set->FindMap("Window");
    InputAction& windowSubmit = *window.FindAction("Submit");
    window.Enable();
    PhaseLog windowLog(windowSubmit);
    PhaseLog screenLog(submit);
    // The press that closes the window must not reach the screen.
    auto close = windowSubmit.Started().Connect([&](const ActionContext&) {
        window.Disable();
        screen.Enable();
    });
    input.Press("Keyboard/Enter");
    // Two steps with the key down show that the screen does not pick up the held key in a later
    // frame either. It is let go in frame 3, and the next press, in frame 4, is the first one to
    // count.
    app.StepFrames(2);
    input.Release("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_TRUE(screenLog.entries.empty());
    input.Press("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_EQ(windowLog.entries, (std::vector<std::string>{"S1", "C1"}));
    EXPECT_EQ(screenLog.entries, (std::vector<std::string>{"S4", "P4"}));
}

// One key press reaches both maps; neither map uses it up for the other.
TEST_F(InputActionTest, EnabledMapsAreIndependent) {
    ActionMap& window = *set->FindMap("Window");
    screen.Enable();
    window.Enable();
    PhaseLog a(submit);
    PhaseLog b(*window.FindAction("Submit"));
    input.Tap("Keyboard/Enter");
    app.StepFrames(2);
    EXPECT_EQ(a.entries, (std::vector<std::string>{"S1", "P1", "C2"}));
    EXPECT_EQ(b.entries, a.entries);
}

// The screen map is not enabled here, so the check of the value type depends on the action's kind
// and not on its state.
TEST_F(InputActionTest, ReadingTheWrongValueTypeThrows) {
    EXPECT_THROW(submit.ReadValue<Vector2>(), InvalidOperationError);
    EXPECT_THROW(move.ReadValue<float>(), InvalidOperationError);
    EXPECT_EQ(screen.FindAction("Nope"), nullptr);
}

TEST_F(InputActionTest, DestroyedSetLeavesNoEnabledMapBehind) {
    screen.Enable();
    // After this the fixture's references into the set must not be touched. The step shows that
    // the input system no longer tries to drive the map that was enabled.
    set.reset();
    input.Press("Keyboard/Enter");
    EXPECT_NO_THROW(app.StepFrames(1));
}

}  // namespace
}  // namespace Zelt::Engine::InputTest
