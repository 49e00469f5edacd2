#include <gtest/gtest.h>

#include "engine/app/ScriptPointerFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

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
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.GetRectTransform()->SetAnchorMin({0, 0});
        canvas.GetRectTransform()->SetAnchorMax({1, 1});
        canvas.GetRectTransform()->SetSizeDelta({0, 0});
        canvas.AddComponent<Ui::Canvas>();
        SceneNode& node = SceneNode::CreateUi("Button", &canvas);
        auto& rect = *node.GetRectTransform();
        rect.SetAnchorMin({1, 1});
        rect.SetAnchorMax({1, 1});
        rect.SetPivot({1, 1});
        rect.SetAnchoredPosition({0, 0});
        rect.SetSizeDelta({200, 100});
        node.AddComponent<Ui::Image>().SetColor(Color(0, 1, 0, 1));
        int clicks = 0;
        auto connection = node.AddComponent<Ui::Button>().OnClick().Connect([&] { ++clicks; });

        ScriptedInput input;
        InputSystem::AddSource(input);
        ScriptPointerFeed pointer;
        InputScript::Parse(c.script).ApplyTo(input, &pointer);
        app.StepFrames(8);
        InputSystem::RemoveSource(input);
        EXPECT_EQ(clicks, c.clicks);
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
