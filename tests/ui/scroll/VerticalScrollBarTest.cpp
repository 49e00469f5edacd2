#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectMath.h"
#include "ui/UiTestSupport.h"
#include "ui/common/TemplateLayout.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

// A 400-high area with a bar of the same height beside it.
class VerticalScrollBarTest : public Testing::UiFixture {
protected:
    VerticalScrollBarTest() {
        canvas = &SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Ui::Canvas>();
    }
    VerticalScrollBar& Make(float contentHeight) {
        area = TemplateLayout::MakeVerticalScrollArea("Area", *canvas, {0, 0}, {300, 400}, contentHeight);
        return MakeVerticalScrollBar("Bar", *canvas, *area.scroll, {170, 0}, {20, 400},
                                     Color{0.2f, 0.2f, 0.2f, 1}, Color{0.5f, 0.6f, 0.9f, 1});
    }
    static Rect Screen(const RectTransform& rect) { return Ui::RectMath::ScreenRect(rect); }
    void Drag(Vector2 from, Vector2 to) {
        Ui::PointerInput& pointer = Ui::PointerInput::Instance();
        pointer.MoveTo(from);
        pointer.Press(Ui::PointerButton::Left);
        app.StepFrames(1);
        for (int step = 1; step <= 4; ++step) {
            pointer.MoveTo(from + (to - from) * (static_cast<float>(step) / 4.0f));
            app.StepFrames(1);
        }
        pointer.Release(Ui::PointerButton::Left);
        app.StepFrames(1);
    }

    SceneNode* canvas = nullptr;
    TemplateLayout::VerticalScrollArea area{};
};

TEST_F(VerticalScrollBarTest, TheHandleIsTheShareInViewAndTheBarHidesWhenEverythingFits) {
    struct Case {
        float content;
        bool shown;
        float handle;  // its length on the 400 track
    };
    const Case cases[] = {
        {300, false, 0},
        {400, false, 0},
        {800, true, 200},
        {100000, true, VerticalScrollBar::k_minHandleLength},  // still something to take hold of
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto& bar = Make(c.content);
        app.StepFrames(1);
        EXPECT_EQ(bar.IsShown(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(Screen(*bar.Handle()).height, c.handle, 0.5f);
            // At the top the handle starts at the track's top.
            EXPECT_NEAR(Screen(*bar.Handle()).y + Screen(*bar.Handle()).height,
                        Screen(*bar.Track()).y + Screen(*bar.Track()).height, 0.5f);
        }
        Destroy(bar.GetNode());
        Destroy(area.viewport);
        app.StepFrames(1);
    }
}

TEST_F(VerticalScrollBarTest, TheHandleFollowsTheAreaAndDraggingItScrollsTheArea) {
    auto& bar = Make(1600);  // a 100-long handle with 300 to travel
    app.StepFrames(1);
    area.scroll->SetVerticalNormalizedPosition(0.0f);
    app.StepFrames(1);
    const Rect track = Screen(*bar.Track());
    EXPECT_NEAR(Screen(*bar.Handle()).y, track.y, 0.5f)
        << "scrolled to the bottom, the handle sits at the bottom";

    // Taken by its middle and pulled up 150: half-way back, keeping where it was taken.
    Drag(Screen(*bar.Handle()).Center(), Screen(*bar.Handle()).Center() + Vector2{0, 150});
    EXPECT_NEAR(area.scroll->VerticalNormalizedPosition(), 0.5f, 0.01f);
    // Taken near its top edge and pulled past the track's top: the area's top, not beyond.
    const Rect handle = Screen(*bar.Handle());
    Drag({handle.Center().x, handle.y + handle.height - 5},
         {handle.Center().x, track.y + track.height + 200});
    EXPECT_FLOAT_EQ(area.scroll->VerticalNormalizedPosition(), 1.0f);
    // A press on the track below the handle brings the handle's middle there.
    Drag({track.Center().x, track.y + 50}, {track.Center().x, track.y + 50});
    EXPECT_NEAR(area.scroll->VerticalNormalizedPosition(), 0.0f, 0.01f);
    EXPECT_NEAR(Screen(*bar.Handle()).y, track.y, 0.5f);
}

}  // namespace
}  // namespace Zelt::App::UI
