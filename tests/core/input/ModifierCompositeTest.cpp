/*
 * Checks the two composite bindings that give a value only while a modifier is held. Each case
 * builds a small action set from JSON, moves the part controls and steps a frame, then compares
 * the action's value and, in the value tests, the composite's own magnitude. Pressing order
 * matters for the axis, since the modifier may have to go down before the parts. Controls are
 * released between cases because the devices are shared.
 */
#include <gtest/gtest.h>

#include "CoreInputFixture.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

class ModifierCompositeTest : public CoreInputFixture {
protected:
    // Builds map M with a single action A and one composite binding. The parameters and parts are
    // pasted in as complete JSON objects, the other two as bare words. The action belongs to
    // m_set, so a reference from an earlier call must not be used after the next one.
    InputAction& Bind(const std::string& kind, const std::string& composite, const std::string& parameters,
                      const std::string& parts) {
        m_set = ActionSet::FromJson(R"({"maps":[{"name":"M","actions":[{"name":"A","kind":")" + kind +
                                    R"(","bindings":[{"composite":")" + composite + R"(","parameters":)" +
                                    parameters + R"(,"parts":)" + parts + "}]}]}]}");
        // A clean log shows that the JSON was taken without complaint, before any value is judged.
        EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
        m_set->FindMap("M")->Enable();
        return *m_set->FindMap("M")->FindAction("A");
    }
    void ReleaseAll() {
        for (const char* path : {"Keyboard/LeftShift", "Gamepad/LeftTrigger", "Gamepad/RightTrigger",
                                 "Keyboard/W", "Keyboard/A", "Keyboard/S", "Keyboard/D"}) {
            input.Release(path);
        }
        // The releases take effect in this frame, so the next binding starts with its parts at
        // rest.
        app.StepFrames(1);
    }
    std::shared_ptr<ActionSet> m_set;
};

constexpr const char* kAxisParts =
    R"({"modifier":"Keyboard/LeftShift","negative":"Gamepad/LeftTrigger","positive":"Gamepad/RightTrigger"})";

struct AxisCase {
    const char* name;
    const char* parameters;
    bool modifier;
    float negative;
    float positive;
    // What the composite itself gives. In the range case the midpoint of 2 and 10 is 6, and half a
    // pull covers half the way to 10: 6 + 0.5 * 4 = 8. The magnitude expected there, 0.2, equals
    // (8 - 6) / 10.
    float value;
    float magnitude;
};

TEST_F(ModifierCompositeTest, AxisWithOneModifierValues) {
    const AxisCase cases[] = {
        {"positive", "{}", true, 0.0f, 1.0f, 1.0f, 1.0f},
        {"negative", "{}", true, 1.0f, 0.0f, -1.0f, 1.0f},
        {"both: the negative side", "{}", true, 1.0f, 1.0f, -1.0f, 1.0f},
        {"no modifier", "{}", false, 0.0f, 1.0f, 0.0f, 0.0f},
        {"negative wins: the midpoint", R"({"whichSideWins":"Negative"})", true, 1.0f, 1.0f, 0.0f, 0.0f},
        {"positive wins", R"({"whichSideWins":"Positive"})", true, 1.0f, 0.5f, 0.5f, 0.5f},
        {"range 2..10", R"({"minValue":2,"maxValue":10})", true, 0.0f, 0.5f, 8.0f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputAction& action = Bind("Axis", "AxisWithOneModifier", c.parameters, kAxisParts);
        float magnitude = -1.0f;
        auto composite = action.Bindings().front().instance.get();
        if (c.modifier) input.Press("Keyboard/LeftShift");
        // The modifier gets a frame of its own before the triggers move, so the order rule tested
        // further down cannot hold the value back.
        app.StepFrames(1);
        input.SetAxis("Gamepad/LeftTrigger", c.negative);
        input.SetAxis("Gamepad/RightTrigger", c.positive);
        app.StepFrames(1);
        // Reads the part controls directly, so the composite can be asked without going through
        // the action.
        InputBindingCompositeContext context(&action.Bindings().front().partControls);
        magnitude = composite->EvaluateMagnitude(context);
        EXPECT_FLOAT_EQ(composite->ReadValueAsVector2(context).x, c.value);
        EXPECT_FLOAT_EQ(magnitude, c.magnitude);
        EXPECT_FLOAT_EQ(action.ReadValue<float>(), c.magnitude > 0.0f ? c.value : 0.0f);
        ReleaseAll();
    }
}

TEST_F(ModifierCompositeTest, ModifierMustGoDownFirstOnlyWhileShortcutsConsumeInput) {
    for (bool consume : {true, false}) {
        SCOPED_TRACE(consume ? "shortcuts consume input" : "shortcuts do not");
        InputSystem::SetShortcutKeysConsumeInput(consume);
        InputAction& action = Bind("Axis", "AxisWithOneModifier", "{}", kAxisParts);
        // The trigger goes down before the modifier. If shortcuts consume input, this pull gives 0
        // even once Shift is down; letting go and pulling again with Shift held gives 1.
        input.SetAxis("Gamepad/RightTrigger", 1.0f);
        app.StepFrames(1);
        input.Press("Keyboard/LeftShift");
        app.StepFrames(1);
        EXPECT_EQ(action.ReadValue<float>(), consume ? 0.0f : 1.0f);
        input.SetAxis("Gamepad/RightTrigger", 0.0f);
        app.StepFrames(1);
        input.SetAxis("Gamepad/RightTrigger", 1.0f);
        app.StepFrames(1);
        EXPECT_EQ(action.ReadValue<float>(), 1.0f);
        ReleaseAll();
    }
    // The override skips the order test whatever the setting.
    InputSystem::SetShortcutKeysConsumeInput(true);
    // The loop ended with the setting at false, where the value would be 1 anyway. It has to be
    // true here for the override to be what makes the difference.
    InputAction& action =
        Bind("Axis", "AxisWithOneModifier", R"({"overrideModifiersNeedToBePressedFirst":true})", kAxisParts);
    input.SetAxis("Gamepad/RightTrigger", 1.0f);
    app.StepFrames(1);
    input.Press("Keyboard/LeftShift");
    app.StepFrames(1);
    EXPECT_EQ(action.ReadValue<float>(), 1.0f);
}

// W and D give (1, 1), of length 1.4142; the normalized mode scales that to length 1, so 0.7071 a
// side. The analog mode keeps partial presses: A at 0.6 and W at 0.3 give (-0.6, 0.3), of length
// 0.6708.
TEST_F(ModifierCompositeTest, Vector2WithOneModifierModes) {
    const struct {
        const char* mode;
        std::vector<std::pair<const char*, float>> parts;
        Vector2 value;
        float magnitude;
    } cases[] = {
        {"DigitalNormalized", {{"Keyboard/W", 1.0f}, {"Keyboard/D", 1.0f}}, {0.707107f, 0.707107f}, 1.0f},
        {"Digital", {{"Keyboard/W", 1.0f}, {"Keyboard/D", 1.0f}}, {1.0f, 1.0f}, 1.4142135f},
        {"Analog", {{"Keyboard/W", 0.3f}, {"Keyboard/A", 0.6f}}, {-0.6f, 0.3f}, 0.67082039f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        InputAction& action = Bind(
            "Vector2", "Vector2WithOneModifier", std::string(R"({"axisInputMode":")") + c.mode + "\"}",
            R"({"modifier":"Keyboard/LeftShift","up":"Keyboard/W","down":"Keyboard/S","left":"Keyboard/A","right":"Keyboard/D"})");
        input.Press("Keyboard/LeftShift");
        for (const auto& [path, value] : c.parts) input.SetAxis(path, value);
        app.StepFrames(1);
        EXPECT_EQ(action.ReadValue<Vector2>(), c.value);
        InputBindingCompositeContext context(&action.Bindings().front().partControls);
        EXPECT_NEAR(action.Bindings().front().instance->EvaluateMagnitude(context), c.magnitude, 1e-5f);
        // The directions are still held, so the zero comes from the missing modifier alone.
        input.Release("Keyboard/LeftShift");
        app.StepFrames(1);
        EXPECT_EQ(action.ReadValue<Vector2>(), Vector2::Zero());
        ReleaseAll();
    }
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
