/*
 * Checks how composite bindings combine several controls into one action value. Bind wraps a piece
 * of binding JSON in a set with a single action and enables it; a test then moves controls on the
 * scripted devices, steps a frame and reads the action. The later tests register a composite under
 * a name of their own and check what loading does with names it does not know.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::InputTest {
namespace {

class CompositeTest : public InputFixture {
protected:
    // One map with one action bound by the given binding JSON; enabled.
    InputAction& Bind(const std::string& kind, const std::string& binding) {
        // Assigning m_set lets go of the previous set, so a reference from an earlier Bind must
        // not be used after the next one. The binding text lands inside an array and may hold
        // several objects separated by commas.
        m_set = ActionSet::FromJson(R"({"maps":[{"name":"M","actions":[{"name":"A","kind":")" + kind +
                                    R"(","bindings":[)" + binding + "]}]}]}");
        m_set->FindMap("M")->Enable();
        return *m_set->FindMap("M")->FindAction("A");
    }
    std::shared_ptr<ActionSet> m_set;
};

// The parameters are a JSON object pasted in as text; "{}" leaves the composite at its defaults.
struct Axis1DCase {
    const char* name;
    const char* parameters;
    std::vector<std::pair<const char*, float>> axes;
    float expected;
};

TEST_F(CompositeTest, Axis1DValues) {
    // The custom range works from its middle: with 2 and 10 the middle is 6, and half a pull on
    // the positive side gives 6 + 0.5 * 4 = 8. The winning side can be given by name or by number;
    // with 2, the left trigger at 1.0 beats the right one at 0.5 and gives -1.
    const Axis1DCase cases[] = {
        {"positive", "{}", {{"Gamepad/RightTrigger", 1.0f}}, 1.0f},
        {"negative half", "{}", {{"Gamepad/LeftTrigger", 0.5f}}, -0.5f},
        {"both, neither wins", "{}", {{"Gamepad/LeftTrigger", 1.0f}, {"Gamepad/RightTrigger", 1.0f}}, 0.0f},
        {"both, positive wins",
         R"({"whichSideWins":"Positive"})",
         {{"Gamepad/LeftTrigger", 1.0f}, {"Gamepad/RightTrigger", 0.5f}},
         0.5f},
        {"both, negative wins",
         R"({"whichSideWins":2})",
         {{"Gamepad/LeftTrigger", 1.0f}, {"Gamepad/RightTrigger", 0.5f}},
         -1.0f},
        {"custom range", R"({"minValue":2,"maxValue":10})", {{"Gamepad/RightTrigger", 0.5f}}, 8.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputAction& action = Bind(
            "Axis", std::string(R"({"composite":"Axis1D","parameters":)") + c.parameters +
                        R"(,"parts":{"negative":"Gamepad/LeftTrigger","positive":"Gamepad/RightTrigger"}})");
        for (const auto& [path, value] : c.axes) input.SetAxis(path, value);
        app.StepFrames(1);
        EXPECT_FLOAT_EQ(action.ReadValue<float>(), c.expected);
        // The devices outlive the case. A trigger left at 1.0 would leak into the next case, and a
        // control that is held while a map is enabled does not count until it has been at rest.
        input.SetAxis("Gamepad/LeftTrigger", 0.0f);
        input.SetAxis("Gamepad/RightTrigger", 0.0f);
        app.StepFrames(1);
    }
}

TEST_F(CompositeTest, Axis2DModes) {
    const struct {
        const char* mode;
        Vector2 expected;
    } cases[] = {
        {"DigitalNormalized", {0.707107f, 0.707107f}}, {"Digital", {1.0f, 1.0f}}, {"Analog", {1.0f, 1.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        InputAction& action =
            Bind("Vector2", std::string(R"({"composite":"Axis2D","parameters":{"mode":")") + c.mode +
                                R"("},"parts":{"up":"Keyboard/W","down":"Keyboard/S",)"
                                R"("left":"Keyboard/A","right":["Keyboard/D","Keyboard/RightArrow"]}})");
        input.Press("Keyboard/W");
        // This is the second path in the array for "right", which shows that a part may be fed by
        // more than one control.
        input.Press("Keyboard/RightArrow");
        app.StepFrames(1);
        EXPECT_EQ(action.ReadValue<Vector2>(), c.expected);
        input.Release("Keyboard/W");
        input.Release("Keyboard/RightArrow");
        app.StepFrames(1);
        EXPECT_EQ(action.ReadValue<Vector2>(), Vector2::Zero());
    }
}

// Reads its one part doubled: shows that registered composites get their parts and parameters.
class Doubler final : public InputBindingCompositeOf<float> {
public:
    // The names given here are the keys used in the binding's JSON. The member initializers run
    // before this body, so factor stays 2 unless the parameters set it.
    Doubler() {
        DeclarePart("part", part);
        DeclareParameter("factor", factor);
    }
    float ReadValue(InputBindingCompositeContext& context) override {
        return factor * context.ReadPartFloat(part);
    }
    // The strength of a value is its size without the sign, so a negative reading is not weaker
    // than a positive one.
    float EvaluateMagnitude(InputBindingCompositeContext& context) override {
        return std::fabs(ReadValue(context));
    }
    int part = 0;
    float factor = 2.0f;
};

TEST_F(CompositeTest, RegisteredCompositeIsUsedByName) {
    // Registering a name twice throws, as the next check shows, so a repeated run in the same
    // process must find out first whether the name is taken.
    if (!InputSystem::HasComposite("Doubler")) {
        InputSystem::RegisterComposite("Doubler", [] { return std::make_unique<Doubler>(); });
    }
    EXPECT_THROW(InputSystem::RegisterComposite("Doubler", [] { return std::make_unique<Doubler>(); }),
                 DuplicateKeyError);
    InputAction& action =
        Bind("Axis",
             R"({"composite":"Doubler","parameters":{"factor":3},"parts":{"part":"Gamepad/LeftTrigger"}})");
    input.SetAxis("Gamepad/LeftTrigger", 0.25f);
    app.StepFrames(1);
    // 0.25 times the factor 3 from the JSON is 0.75; the default factor would have given 0.5.
    EXPECT_FLOAT_EQ(action.ReadValue<float>(), 0.75f);
}

// An unknown composite costs the whole binding, an unknown part only that part. Two bindings go in
// and one remains, and it still works through its "positive" part: B gives 1, which a Button
// action counts as pressed.
TEST_F(CompositeTest, UnknownCompositeOrPartIsSkippedWithAWarning) {
    InputAction& action =
        Bind("Button", R"({"composite":"Nope","parts":{}},)"
                       R"({"composite":"Axis1D","parts":{"sideways":"Keyboard/A","positive":"Keyboard/B"}})");
    EXPECT_EQ(action.Bindings().size(), 1u);
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "ActionSet: 'M/A' uses the unknown composite 'Nope'; the binding is skipped.",
                  "ActionSet: 'M/A' (Axis1D) has no part 'sideways'; it is ignored."}));
    input.Press("Keyboard/B");
    app.StepFrames(1);
    EXPECT_TRUE(action.IsPressed());
}

}  // namespace
}  // namespace Zelt::Engine::InputTest
