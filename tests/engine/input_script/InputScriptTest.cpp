#include <gtest/gtest.h>

#include "engine/input/InputDevice.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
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
    const char* bad[] = {
        "not json",
        R"({"frame":1})",
        R"([{"press":"Gamepad/South"}])",
        R"([{"frame":-1,"press":"Gamepad/South"}])",
        R"([{"frame":1}])",
        R"([{"frame":1,"press":"Gamepad/South","release":"Gamepad/South"}])",
        R"([{"frame":1,"press":"Joystick/Fire"}])",
        R"([{"frame":1,"tap":"Gamepad/South","frames":0}])",
    };
    for (const char* text : bad) EXPECT_THROW(InputScript::Parse(text), AssetLoadError) << text;
    EXPECT_THROW(InputScript::LoadFile("/nonexistent/script.json"), AssetLoadError);
}

TEST(InputScriptTest, StepsArriveInTheirFrames) {
    Zelt::Engine::Test::TestApp app;
    ScriptedInput input;
    InputSystem::AddSource(input);
    InputScript::Parse(R"([{"frame":4,"press":"Gamepad/South"},{"frame":7,"release":"Gamepad/South"}])").ApplyTo(input);
    int pressedAt = 0, releasedAt = 0;
    for (int i = 0; i < 10; ++i) {
        app.StepFrames(1);
        auto& south = input.GetGamepad();
        bool down = false;
        for (const auto& c : south.Controls())
            if (c->Name() == "South" || c->Name() == "buttonSouth") down = c->IsPressed();
        if (down && !pressedAt) pressedAt = Time::FrameCount();
        if (!down && pressedAt && !releasedAt) releasedAt = Time::FrameCount();
    }
    InputSystem::RemoveSource(input);
    EXPECT_EQ(pressedAt, 4);
    EXPECT_EQ(releasedAt, 7);
}

}  // namespace
}  // namespace Zelt::Engine
