// The pieces the built-in templates share: placing nodes, and the focus look.

#include <gtest/gtest.h>

#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::UI {
namespace {

using namespace Engine;

class TemplateBuildingTest : public ::testing::Test {
protected:
    Engine::Test::TestApp app{{.seed = 3}};
};

TEST_F(TemplateBuildingTest, ANodeWithoutARectangleIsRefusedWithItsName) {
    SceneNode& plain = SceneNode::Create("NotUi");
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
    SceneNode& second = Engine::Test::Box("Second", canvas, Rect(200, 0, 100, 100));
    second.AddComponent<Ui::Image>();
    second.AddComponent<Ui::Selectable>();
    auto* highlight = first.GetComponentInChildren<FocusHighlight>();
    ASSERT_NE(highlight, nullptr);
    auto* image = highlight->GetNode().GetComponent<Ui::Image>();

    app.StepFrames(1);
    EXPECT_EQ(image->GetColor().a, 0.0f);
    Ui::EventSystem::Instance().SetSelected(&first);
    app.StepFrames(1);
    EXPECT_EQ(image->GetColor().a, 1.0f);
    Ui::EventSystem::Instance().SetSelected(&second);
    app.StepFrames(1);
    EXPECT_EQ(image->GetColor().a, 0.0f);
}

}  // namespace
}  // namespace Zelt::App::UI
