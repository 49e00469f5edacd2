#include <gtest/gtest.h>

#include <string>

#include "battle_view/BattleMenuViews.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/TokenViews.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

float Alpha(Engine::Component& frame) {
    auto* group = frame.GetNode().GetComponent<Engine::Ui::CanvasGroup>();
    return group ? group->Alpha() : -1.0f;
}

// How often and how far apart a cursor moves: at the game's pace and in a slow window, where one frame
// can hold a whole fade.
struct Pace {
    float timeScale;
    int framesBetween;
};
constexpr Pace k_paces[] = {{1.0f, 0}, {1.0f, 1}, {1.0f, 3}, {1.0f, 20}, {12.0f, 0}, {12.0f, 1}, {12.0f, 2}, {12.0f, 5}};

std::string Describe(const Pace& pace) {
    return "time scale " + std::to_string(pace.timeScale) + ", " + std::to_string(pace.framesBetween) +
           " frames between the moves";
}

// A cursor walking two framed buttons: each move hides one frame and shows the other, sometimes
// before the last fade has ended. Whatever the time between moves, and in a slow window too (where
// one frame can hold a whole fade), exactly the frame of the button under the cursor shows.
TEST(CursorFramesTest, OnlyTheLastShownFrameStandsWhenTheCursorMovesWithinTheFade) {
    Engine::Test::TestApp app;
    for (const auto& c : k_paces) {
        SCOPED_TRACE(Describe(c));
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto frame = [&](const char* name) -> SelectBorderView& {
            return SelectBorderView::Build(PlaceUi(name, canvas, {0.0f, 0.0f}, {100.0f, 50.0f}), {100.0f, 50.0f},
                                           10.0f);
        };
        SelectBorderView& a = frame("A");
        SelectBorderView& b = frame("B");
        app.StepFrames(2);
        Engine::Time::SetTimeScale(c.timeScale);
        SelectBorderView* on = &a;
        SelectBorderView* off = &b;
        for (int move = 0; move < 4; ++move) {
            SCOPED_TRACE(move);
            off->Hide();
            on->Show();
            app.StepFrames(c.framesBetween);
            std::swap(on, off);
        }
        app.StepFrames(30);
        Engine::Time::SetTimeScale(1.0f);
        // Four moves end on the second button.
        EXPECT_TRUE(b.IsShow());
        EXPECT_EQ(Alpha(b), 1.0f);
        EXPECT_FALSE(a.IsShow());
        EXPECT_EQ(Alpha(a), 0.0f);
        Engine::Destroy(canvas);
        app.StepFrames(1);
    }
}

// The target list's rows: the row that loses the target dims back, whatever the pace of the moves.
TEST(CursorFramesTest, OnlyTheTargetedRowOfTheTargetListStaysLitWhenTheCursorMovesWithinTheFade) {
    Engine::Test::TestApp app;
    for (const auto& c : k_paces) {
        SCOPED_TRACE(Describe(c));
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto row = [&](const char* name) -> EnemySelectorViewElement& {
            return EnemySelectorViewElement::Build(PlaceUi(name, canvas, {0.0f, 0.0f}, {250.0f, 120.0f}));
        };
        EnemySelectorViewElement& a = row("A");
        EnemySelectorViewElement& b = row("B");
        app.StepFrames(2);
        const float idle = Alpha(a);
        Engine::Time::SetTimeScale(c.timeScale);
        EnemySelectorViewElement* on = &a;
        EnemySelectorViewElement* off = &b;
        for (int move = 0; move < 4; ++move) {
            off->SetFocus(false);
            on->SetFocus(true);
            app.StepFrames(c.framesBetween);
            std::swap(on, off);
        }
        app.StepFrames(30);
        Engine::Time::SetTimeScale(1.0f);
        EXPECT_EQ(Alpha(b), 1.0f);
        EXPECT_EQ(Alpha(a), idle);
        EXPECT_LT(idle, 1.0f);
        Engine::Destroy(canvas);
        app.StepFrames(1);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
