#include <gtest/gtest.h>

#include "engine/app/ScriptPointerFeed.h"
#include "engine/app/CornerButton.h"
#include "engine/input/InputSystem.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

// A script's click lands on the button under its move, as a window's click does; one beside it on
// nothing.
TEST(ScriptPointerFeedTest, AScriptedClickPressesTheButtonUnderThePointer) {
    struct Case {
        const char* script;
        int clicks;
    };
    const Case cases[] = {
        // The button spans x 1720..1920, y 0..100 from the top of a 1920x1080 screen.
        {R"([{"frame":2,"move":[1820,50]},{"frame":3,"tap":"Mouse/LeftButton","frames":2}])", 1},
        {R"([{"frame":2,"move":[1600,50]},{"frame":3,"tap":"Mouse/LeftButton","frames":2}])", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TestApp app;
        CornerButton button({1, 1});

        ScriptedInput input;
        InputSystem::AddSource(input);
        ScriptPointerFeed pointer;
        InputScript::Parse(c.script).ApplyTo(input, &pointer);
        app.StepFrames(8);
        InputSystem::RemoveSource(input);
        EXPECT_EQ(button.clicks, c.clicks);
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
