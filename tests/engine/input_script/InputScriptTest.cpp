/*
 * Parses JSON input scripts and plays them back, checking that bad steps are refused and good ones
 * reach the devices in the frames they name. The parsing tests look at Steps() or at the thrown
 * AssetLoadError. The playback tests create a TestApp, schedule steps on a ScriptedInput and
 * advance with StepFrames, where the first stepped frame counts as frame 1. Where a test reads
 * device controls, the input is registered with InputSystem before stepping and removed again
 * before the test ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputDevice.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/RectTransform.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine {
namespace {

TEST(InputScriptTest, ReadsTimedSteps) {
    auto script = InputScript::Parse(
        R"([{"frame":3,"press":"Gamepad/South"},{"frame":5,"release":"Gamepad/South"},{"frame":8,"tap":"Keyboard/Enter","frames":2}])");
    ASSERT_EQ(script.Steps().size(), 3u);
    EXPECT_EQ(script.Steps()[0].kind, InputScriptStep::Kind::Press);
    EXPECT_EQ(script.Steps()[2].frames, 2);
}

TEST(InputScriptTest, RejectsBadSteps) {
    // Each text breaks one rule: the root must be an array, a frame must be present and not
    // negative, a step carries exactly one action, and move and scroll take two finite numbers.
    // 1e999 is well-formed JSON but too large for a double.
    const char* bad[] = {
        "not json",
        R"({"frame":1})",
        R"([{"press":"Gamepad/South"}])",
        R"([{"frame":-1,"press":"Gamepad/South"}])",
        R"([{"frame":1}])",
        R"([{"frame":1,"press":"Gamepad/South","release":"Gamepad/South"}])",
        R"([{"frame":1,"press":"Joystick/Fire"}])",
        R"([{"frame":1,"tap":"Gamepad/South","frames":0}])",
        R"([{"frame":1,"move":[10]}])",
        R"([{"frame":1,"move":"10,20"}])",
        R"([{"frame":1,"move":[10,"20"]}])",
        R"([{"frame":1,"scroll":[0,1e999]}])",
        R"([{"frame":1,"move":[10,20],"tap":"Mouse/LeftButton"}])",
    };
    for (const char* text : bad) EXPECT_THROW(InputScript::Parse(text), AssetLoadError) << text;
    // An unreadable file raises the same error type as bad content, so a caller needs one handler
    // for both.
    EXPECT_THROW(InputScript::LoadFile("/nonexistent/script.json"), AssetLoadError);
}

// Numbers are never wrapped into range, and a control that does not exist is refused when the script
// is read, each with the step's index.
TEST(InputScriptTest, RefusesNumbersOutOfRangeAndUnknownControlsNamingTheStep) {
    struct Case {
        const char* step;
        const char* message;
    };
    // The large numbers are chosen so that a cast to 32 bits would give a plausible value:
    // 4294967596 is 2^32 + 300 and would turn into 300, while -4294967295 and 4294967297 would
    // both turn into 1. The last case puts an escape character into a control name, which the
    // message must show as \x1B rather than emit raw.
    const Case cases[] = {
        {R"({"frame":4294967596,"press":"Gamepad/South"})", "\"frame\" is out of range"},
        {R"({"frame":2147483648,"press":"Gamepad/South"})", "\"frame\" is out of range"},
        {R"({"frame":18446744073709551615,"press":"Gamepad/South"})", "\"frame\" is out of range"},
        {R"({"frame":-4294967295,"press":"Gamepad/South"})", "\"frame\" is negative"},
        {R"({"frame":1.5,"press":"Gamepad/South"})", "\"frame\" needs an integer"},
        {R"({"frame":1,"tap":"Gamepad/South","frames":-4294967295})", "\"frames\" is negative"},
        {R"({"frame":1,"tap":"Gamepad/South","frames":4294967297})", "\"frames\" is out of range"},
        {R"({"frame":1,"tap":"Gamepad/South","frames":0})", "\"frames\" must be at least 1"},
        {R"({"frame":1,"press":"Gamepad/Souht"})", "unknown control \"Gamepad/Souht\""},
        {R"({"frame":1,"press":"Keyboard/"})", "unknown control"},
        {R"({"frame":1,"press":"Gamepad/LeftStick/Up"})", "is computed from other controls"},
        {R"({"frame":1,"press":"Joystick/Fire"})", "unknown layout"},
        {R"({"frame":1,"press":"Gamepad/\u001b[2J"})", "unknown control \"Gamepad/\\x1B[2J\""},
    };
    for (const auto& c : cases) {
        // A valid step goes first, so the faulty one has index 1 and a message that always named
        // step 0 would fail.
        std::string text = std::string(R"([{"frame":2,"press":"Gamepad/South"},)") + c.step + "]";
        try {
            InputScript::Parse(text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.step;
        } catch (const AssetLoadError& e) {
            std::string message = e.what();
            // rfind with position 0 can match only at the start, so this checks the prefix.
            EXPECT_EQ(message.rfind("Input script step 1: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // The largest int is still accepted for both numbers, although their sum would not fit an int.
    // The step is only parsed here, not applied.
    auto edge = InputScript::Parse(R"([{"frame":2147483647,"tap":"Mouse/LeftButton","frames":2147483647}])");
    EXPECT_EQ(edge.Steps()[0].frame, 2147483647);
    EXPECT_EQ(edge.Steps()[0].frames, 2147483647);
}

// Many steps: each runs in its own frame, in the order given.
TEST(InputScriptTest, ManyStepsRunInTheirFramesInOrder) {
    Zelt::Engine::Test::TestApp app;
    ScriptedInput input;
    constexpr int kSteps = 200000;
    constexpr int kFrames = 400;
    std::vector<std::pair<int, int>> ran;
    ran.reserve(kSteps);
    // Scheduled from the last frame back, so frame order differs from scheduling order.
    for (int i = 0; i < kSteps; ++i) {
        // With 400 frames, i = 0 goes to frame 400, i = 399 to frame 1 and i = 400 to frame 400
        // again, so each frame gets 500 steps.
        int frame = kFrames - i % kFrames;
        input.At(frame, [&ran, i] { ran.emplace_back(Time::FrameCount(), i); });
    }
    // The input was not added to InputSystem, so scheduled callbacks have to run without that
    // registration.
    app.StepFrames(kFrames);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kSteps));
    for (std::size_t k = 1; k < ran.size(); ++k) {
        ASSERT_LE(ran[k - 1].first, ran[k].first) << k;
        // Within one frame the scheduling order must hold: frame 400 runs i = 0, 400, 800 and so
        // on.
        if (ran[k - 1].first == ran[k].first) {
            ASSERT_LT(ran[k - 1].second, ran[k].second) << k;
        }
    }
    // Sorted order alone would also pass if all steps ran late by the same amount, so each one is
    // compared with its own frame.
    for (const auto& [frame, i] : ran) ASSERT_EQ(frame, kFrames - i % kFrames);
}

TEST(InputScriptTest, StepsArriveInTheirFrames) {
    Zelt::Engine::Test::TestApp app;
    ScriptedInput input;
    InputSystem::AddSource(input);
    // The parsed script is a temporary that is gone after this statement, so the scheduled steps
    // may not refer back to it.
    InputScript::Parse(R"([{"frame":4,"press":"Gamepad/South"},{"frame":7,"release":"Gamepad/South"}])").ApplyTo(input);
    // Zero stands for "not seen yet", which works because the stepped frames count from 1.
    int pressedAt = 0, releasedAt = 0;
    for (int i = 0; i < 10; ++i) {
        app.StepFrames(1);
        auto& south = input.GetGamepad();
        bool down = false;
        for (const auto& c : south.Controls())
            if (c->Name() == "South" || c->Name() == "buttonSouth") down = c->IsPressed();
        if (down && !pressedAt) pressedAt = Time::FrameCount();
        // The button is also up before frame 4, so a release counts only once a press was seen.
        if (!down && pressedAt && !releasedAt) releasedAt = Time::FrameCount();
    }
    InputSystem::RemoveSource(input);
    EXPECT_EQ(pressedAt, 4);
    EXPECT_EQ(releasedAt, 7);
}

// What a script told the UI's pointer, frame by frame.
struct RecordingPointer final : ScriptPointer {
    // One line per call, starting with the frame number, so a single comparison covers timing,
    // order and values.
    std::vector<std::string> seen;
    void MoveTo(Vector2 screen) override {
        seen.push_back(std::to_string(Time::FrameCount()) + " move " + std::to_string(static_cast<int>(screen.x)) + "," +
                       std::to_string(static_cast<int>(screen.y)));
    }
    void Button(int button, bool down) override {
        seen.push_back(std::to_string(Time::FrameCount()) + (down ? " down " : " up ") + std::to_string(button));
    }
    // Only the vertical notches are recorded; a horizontal scroll would show up as 0.
    void Scroll(Vector2 notches) override {
        seen.push_back(std::to_string(Time::FrameCount()) + " scroll " + std::to_string(static_cast<int>(notches.y)));
    }
};

// A move puts the pointer where a screenshot shows it (rows from the top), on the mouse device and on the
// UI's pointer; mouse buttons reach both, other controls only the device; a scroll lasts one frame.
TEST(InputScriptTest, DrivesTheMouseAndTheUiPointer) {
    Zelt::Engine::Test::TestApp app;
    ScriptedInput input;
    InputSystem::AddSource(input);
    RecordingPointer pointer;
    InputScript::Parse(R"([{"frame":2,"move":[300,100]},{"frame":3,"tap":"Mouse/LeftButton","frames":2},
                           {"frame":4,"tap":"Keyboard/Enter"},{"frame":6,"press":"Mouse/RightButton"},
                           {"frame":7,"release":"Mouse/RightButton"},{"frame":8,"scroll":[0,-2]}])")
        .ApplyTo(input, &pointer);
    // Script rows count from the top while the device's y counts from the bottom, so row 100 is
    // expected at height - 100.
    const int height = static_cast<int>(RectTransform::ScreenRect().height);
    auto& mouse = input.GetMouse();
    auto read = [&](const char* name) { return mouse.TryGetControl(name)->ReadVector2(); };
    app.StepFrames(2);
    EXPECT_FLOAT_EQ(read("Position").x, 300.0f);
    EXPECT_FLOAT_EQ(read("Position").y, static_cast<float>(height - 100));
    EXPECT_FALSE(mouse.TryGetControl("LeftButton")->IsPressed());
    app.StepFrames(1);
    EXPECT_TRUE(mouse.TryGetControl("LeftButton")->IsPressed());
    // Runs up to frame 8, the frame of the scroll. The tap began in frame 3 and lasts two frames,
    // so its release falls in frame 5.
    app.StepFrames(5);
    EXPECT_FLOAT_EQ(read("Scroll").y, -2.0f);
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(read("Scroll").y, 0.0f);
    InputSystem::RemoveSource(input);
    // The Enter tap of frame 4 leaves no line, as the pointer hears of mouse buttons only. The
    // scroll going back to zero in frame 9 is not reported to it either.
    const std::vector<std::string> expected = {
        "2 move 300," + std::to_string(height - 100), "3 down 0", "5 up 0", "6 down 1", "7 up 1", "8 scroll -2"};
    EXPECT_EQ(pointer.seen, expected);
}

}  // namespace
}  // namespace Zelt::Engine
