// The pieces the built-in templates share: placing nodes, and the focus look.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Selectable.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::UI {
namespace {

using namespace Engine;

// GoogleTest builds a fresh fixture for every test, so each case starts with its own app, and the
// fixed seed keeps the runs alike.
class TemplateBuildingTest : public ::testing::Test {
protected:
    Engine::Test::TestApp app{{.seed = 3}};
};

TEST_F(TemplateBuildingTest, ANodeWithoutARectangleIsRefusedWithItsName) {
    SceneNode& plain = SceneNode::Create("NotUi");
    // A plain EXPECT_THROW would not let the message be read, so the error is caught here, and
    // FAIL covers the path where Stretch returns normally.
    try {
        TemplateLayout::Stretch(plain);
        FAIL() << "expected InvalidOperationError";
    } catch (const InvalidOperationError& e) {
        EXPECT_NE(std::string(e.what()).find("NotUi"), std::string::npos);
    }
    EXPECT_THROW(TemplateLayout::Place(plain, {0, 0}, {10, 10}), InvalidOperationError);
}

TEST_F(TemplateBuildingTest, AWheelNotchScrollsAListAStepNotAPixel) {
    SceneNode& canvas = Engine::Test::MakeCanvas("Canvas", 0);
    auto area = TemplateLayout::MakeVerticalScrollArea("List", canvas, {0, 0}, {400, 300}, 2000);
    Ui::PointerEvent notch;
    notch.scrollDelta = {0.0f, -1.0f};  // one notch down
    // The event goes straight to the scroll handler, with no pointer and no frame between, so the
    // content must have moved by the time OnScroll returns. A delta of -1 gives a positive
    // anchored y of one step.
    area.scroll->OnScroll(notch);
    EXPECT_FLOAT_EQ(area.content->GetRectTransform()->AnchoredPosition().y, TemplateLayout::k_wheelNotchStep);
    // A card row of the deck window is 340 high: a few notches pass one, a notch is no pixel.
    EXPECT_GE(TemplateLayout::k_wheelNotchStep, 60.0f);
}

TEST_F(TemplateBuildingTest, TheFocusFrameLightsOnlyWhileItsParentIsSelected) {
    SceneNode& canvas = Engine::Test::MakeCanvas("Canvas", 0);
    SceneNode& first = Engine::Test::Box("First", canvas, Rect(0, 0, 100, 100));
    first.AddComponent<Ui::Image>();
    first.AddComponent<Ui::Selectable>();
    AddFocusFrame(first, 8, k_focusFrameColor);
    // The second widget gives the selection somewhere to go, so the frame is seen to go dark again
    // when focus moves on as well as being dark at the start.
    SceneNode& second = Engine::Test::Box("Second", canvas, Rect(200, 0, 100, 100));
    second.AddComponent<Ui::Image>();
    second.AddComponent<Ui::Selectable>();
    auto* highlight = first.GetComponentInChildren<FocusHighlight>();
    ASSERT_NE(highlight, nullptr);
    // One highlight lights the frame's edges together.
    auto* image = highlight->GetNode().GetComponentInChildren<Ui::Image>();
    ASSERT_NE(image, nullptr);

    // Each reading comes one frame after the state it checks: nothing selected by the test, then
    // the parent, then its neighbour. The frame stays in the scene throughout and only its alpha
    // changes.
    app.StepFrames(1);
    EXPECT_EQ(image->GetColor().a, 0.0f);
    Ui::EventSystem::Instance().SetSelected(&first);
    app.StepFrames(1);
    EXPECT_EQ(image->GetColor().a, 1.0f);
    Ui::EventSystem::Instance().SetSelected(&second);
    app.StepFrames(1);
    EXPECT_EQ(image->GetColor().a, 0.0f);
}

// The focus frame is a ring round its widget and nothing else: a widget whose face leaves its middle
// open (a transparent hit area, a caption on nothing) shows what lies behind it there, not a plate of
// the focus colour, and the ring stands whole just outside it, corners included.
TEST_F(TemplateBuildingTest, TheFocusFrameRingsItsWidgetAndLeavesAnOpenMiddleOpen) {
    const Color ground{0.1f, 0.1f, 0.15f, 1.0f};
    // Alpha is left out of the comparison. Each channel may differ by just under 0.02, about five
    // steps of 255, which absorbs the rounding of the rendered picture but keeps the ground and
    // the focus colour apart.
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
    };
    // Two widths show that the ring follows the border it is given. Each round builds its own
    // canvas and removes it at the end.
    for (const float border : {4.0f, 10.0f}) {
        SCOPED_TRACE("border " + std::to_string(border));
        SceneNode& canvas = Engine::Test::MakeCanvas("Canvas", 0);
        TemplateLayout::Stretch(SceneNode::CreateUi("Ground", &canvas)).AddComponent<Ui::Image>().SetColor(ground);
        SceneNode& widget = Engine::Test::Box("Widget", canvas, Rect(400, 300, 300, 120));
        // The frame is added before the widget has its image and its selectable, the reverse of
        // the test above, so neither order may matter.
        AddFocusFrame(widget, border, k_focusFrameColor);
        widget.AddComponent<Ui::Image>().SetColor(Color{1, 1, 1, 0});
        widget.AddComponent<Ui::Selectable>();
        SceneNode& other = Engine::Test::Box("Other", canvas, Rect(1200, 300, 100, 100));
        other.AddComponent<Ui::Image>();
        other.AddComponent<Ui::Selectable>();

        SoftwareRenderer renderer;
        const Vector2 size = renderer.TargetSize();
        // Screen rectangles and the picture count y from opposite edges, so the row is flipped: in
        // a picture 1080 high, y = 0.5 reads row 1079 and y = 1079.5 reads row 0.
        auto pixel = [&](float x, float y) {
            return renderer.GetPixel(static_cast<int>(std::floor(x)), static_cast<int>(size.y - std::floor(y) - 1));
        };
        const Rect r = Ui::RectMath::ScreenRect(*widget.GetRectTransform());
        // Points at `out` pixels outside the widget's edges, all the way round (out < 0: inside).
        auto round = [&](float out) {
            std::vector<Vector2> points;
            for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
                const float x = r.x - out + t * (r.width + out * 2), y = r.y - out + t * (r.height + out * 2);
                points.insert(points.end(), {{x, r.y - out}, {x, r.YMax() + out}, {r.x - out, y}, {r.XMax() + out, y}});
            }
            return points;
        };
        auto countLit = [&](const std::vector<Vector2>& points) {
            int lit = 0;
            for (Vector2 p : points) lit += near(pixel(p.x, p.y), k_focusFrameColor) ? 1 : 0;
            return lit;
        };
        // The samples start one pixel in from the edges, so that rounding at the border between
        // ring and widget cannot count as a lit middle.
        std::vector<Vector2> inside;
        for (float fx = 0.0f; fx <= 1.0f; fx += 0.1f)
            for (float fy = 0.0f; fy <= 1.0f; fy += 0.1f)
                inside.push_back({r.x + 1 + fx * (r.width - 2), r.y + 1 + fy * (r.height - 2)});
        // The ring is sampled along the middle of its border and again two pixels past it: at 2
        // and 6 pixels out for a border of 4, at 5 and 12 for a border of 10.
        const std::vector<Vector2> ring = round(border * 0.5f);
        const std::vector<Vector2> beyond = round(border + 2);

        Ui::EventSystem::Instance().SetSelected(&widget);
        app.StepFrames(1);
        renderer.Draw();
        EXPECT_EQ(countLit(inside), 0) << "the focus colour shows inside the widget";
        // Counting focus-coloured pixels alone would let a plate of another colour pass, so the
        // centre must also show the ground itself.
        EXPECT_TRUE(near(pixel(r.Center().x, r.Center().y), ground));
        EXPECT_EQ(countLit(ring), static_cast<int>(ring.size())) << "the ring has gaps";
        EXPECT_EQ(countLit(beyond), 0) << "the ring is thicker than its border";

        Ui::EventSystem::Instance().SetSelected(&other);
        app.StepFrames(1);
        renderer.Draw();
        EXPECT_EQ(countLit(ring), 0) << "the ring shows without the focus";
        // The canvas goes, and a frame passes, before the next border builds another, so the two
        // rounds do not draw into one picture.
        Engine::Destroy(canvas);
        app.StepFrames(1);
    }
}

}  // namespace
}  // namespace Zelt::App::UI
