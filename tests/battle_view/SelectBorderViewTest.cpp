#include <gtest/gtest.h>

#include "battle_view/BattleMenuViews.h"
#include "battle_view/TokenViews.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

float Alpha(SelectBorderView& border) {
    auto* group = border.GetNode().GetComponent<Engine::Ui::CanvasGroup>();
    return group ? group->Alpha() : -1.0f;
}

// A cursor that moves on while a frame still fades in or out: the frame ends as the last call asked,
// whatever the time between the two calls (a slow window stretches the fade over many key presses).
TEST(SelectBorderViewTest, TheFrameEndsAsTheLastCallAskedWhenItComesWithinTheFade) {
    Engine::Test::TestApp app;
    const struct {
        bool firstShows;
        int framesBetween;
    } cases[] = {{true, 0}, {true, 1}, {true, 3}, {true, 20}, {false, 1}, {false, 3}, {false, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firstShows ? "show then hide" : "hide then show") + " after " +
                     std::to_string(c.framesBetween) + " frames");
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto& border = SelectBorderView::Build(PlaceUi("Button", canvas, {0.0f, 0.0f}, {100.0f, 50.0f}),
                                               {100.0f, 50.0f}, 10.0f);
        if (!c.firstShows) {
            border.Show();
            app.StepFrames(30);
        }
        c.firstShows ? border.Show() : border.Hide();
        app.StepFrames(c.framesBetween);
        c.firstShows ? border.Hide() : border.Show();
        app.StepFrames(30);
        EXPECT_EQ(border.IsShow(), !c.firstShows);
        EXPECT_EQ(Alpha(border), c.firstShows ? 0.0f : 1.0f);
        Engine::Destroy(canvas);
        app.StepFrames(1);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
