#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace Zelt::Engine::Test {
namespace {

// A 100 x 100 view at (0, 0) over a column 400 high, its top at the view's top.
class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        SceneNode& view = ImageBox("view", *canvas, {0, 0, 100, 100});
        scroll = &view.AddComponent<Ui::ScrollRect>();
        SceneNode& contentNode = SceneNode::CreateUi("content", &view);
        content = contentNode.GetRectTransform();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 400});
        contentNode.AddComponent<Ui::Image>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        subscription = scroll->OnValueChanged().Subscribe([this](Vector2 v) { seen.push_back(v.y); });
    }

    Ui::ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> seen;
    Subscription subscription;
};

TEST_F(ScrollRectTest, NormalizedPositionsMapToTheHiddenLength) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 300.0f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 225.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f}));

    // Content shorter than the view is pinned by its pivot and reads by side.
    content->SetSizeDelta({0, 50});
    content->SetAnchoredPosition({0, 0});
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
}

TEST_F(ScrollRectTest, ClampedMovementStopsAtTheEnds) {
    scroll->SetMovement(Ui::MovementType::Clamped);
    scroll->SetScrollSensitivity(10.0f);
    Ui::PointerInput::Instance().Scroll({0, -3});  // the wheel down shows what lies below
    Pointer({50, 50});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 30.0f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.9f, 1e-5f);

    // A drag moves the content from where it passed the threshold.
    Pointer({50, 50}, true);
    Pointer({50, 70});
    Pointer({50, 20});  // 50 down: past the top
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
    Pointer({50, 20}, false, true);
    Pointer({50, 0}, true);
    Pointer({50, 20});
    Pointer({50, 500});  // and past the bottom
    Pointer({50, 500}, false, true);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 300.0f);
}

// A view inside the scrolled column (a card's description) whose text fits has nothing to scroll: the
// wheel over it moves the column; once its own text overflows, it scrolls that text instead.
TEST_F(ScrollRectTest, AWheelOverANestedViewThatFitsScrollsTheViewAroundIt) {
    scroll->SetMovement(Ui::MovementType::Clamped);
    scroll->SetScrollSensitivity(10.0f);
    SceneNode& inner = ImageBox("inner", content->GetNode(), {10, 340, 80, 40});
    auto& innerScroll = inner.AddComponent<Ui::ScrollRect>();
    SceneNode& textNode = SceneNode::CreateUi("text", &inner);
    RectTransform* text = textNode.GetRectTransform();
    text->SetAnchorMin({0, 1});
    text->SetAnchorMax({1, 1});
    text->SetPivot({0.5f, 1});
    text->SetSizeDelta({0, 30});
    textNode.AddComponent<Ui::Image>();
    innerScroll.SetContent(text);
    innerScroll.SetHorizontal(false);
    innerScroll.SetMovement(Ui::MovementType::Clamped);
    innerScroll.SetScrollSensitivity(10.0f);
    auto underInner = [&](Vector2 at) {
        SceneNode* hit = Ui::EventSystem::Instance().HitTestAll(at).front().node;
        return hit == &inner || hit->Parent() == &inner;
    };
    ASSERT_TRUE(underInner({50, 60}));
    Ui::PointerInput::Instance().Scroll({0, -3});
    Pointer({50, 60});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 30.0f) << "the column moved";
    EXPECT_FLOAT_EQ(text->AnchoredPosition().y, 0.0f);

    text->SetSizeDelta({0, 120});
    Ui::PointerInput::Instance().Scroll({0, -3});
    ASSERT_TRUE(underInner({50, 85}));
    Pointer({50, 85});  // the inner view moved up with the column
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 30.0f) << "the column stays";
    EXPECT_FLOAT_EQ(text->AnchoredPosition().y, 30.0f) << "the overflowing text moved";
}

// Turned down, the wheel moves on whichever way a view scrolls: down a column, and to the right along a
// row that only scrolls sideways; a view that scrolls both ways keeps the wheel on its column.
TEST_F(ScrollRectTest, TheWheelTurnedDownMovesOnDownAColumnAndRightAlongARow) {
    scroll->SetMovement(Ui::MovementType::Clamped);
    scroll->SetScrollSensitivity(10.0f);
    // A row 400 wide, its left end at the view's left, and 400 high as before.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta({400, 400});
    content->SetAnchoredPosition({0, 0});
    struct Case {
        const char* view;
        bool horizontal, vertical;
        Vector2 down;  // where one wheel turn down (3 steps) takes the content
    };
    for (const Case& c : {Case{"column", false, true, {0, 30}}, Case{"row", true, false, {-30, 0}},
                          Case{"both", true, true, {0, 30}}}) {
        SCOPED_TRACE(c.view);
        scroll->SetHorizontal(c.horizontal);
        scroll->SetVertical(c.vertical);
        content->SetAnchoredPosition({0, 0});
        Ui::PointerInput::Instance().Scroll({0, -3});
        Pointer({50, 50});
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, c.down.x);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().y, c.down.y);
        Ui::PointerInput::Instance().Scroll({0, 3});
        Pointer({50, 50});
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f) << "turned up, back to the start";
        EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
    }
}

TEST_F(ScrollRectTest, ElasticOvershootSpringsBackAfterRelease) {
    scroll->SetInertia(false);
    Pointer({50, 80}, true);
    Pointer({50, 60});
    Pointer({50, 10});  // 50 past the top: shown less than that
    const float stretched = content->AnchoredPosition().y;
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -50.0f);
    Pointer({50, 10}, false, true);
    EXPECT_TRUE(app.StepUntil([&] { return std::fabs(content->AnchoredPosition().y) < 0.01f; }, 60));
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAndSlowsDown) {
    scroll->SetMovement(Ui::MovementType::Unrestricted);
    Pointer({50, 10}, true);
    for (float y : {30.0f, 50.0f, 70.0f}) Pointer({50, y});
    Pointer({50, 70}, false, true);
    const float released = content->AnchoredPosition().y;
    const float speed = scroll->Velocity().y;
    EXPECT_GT(speed, 0.0f);
    app.StepFrames(10);
    EXPECT_GT(content->AnchoredPosition().y, released);
    EXPECT_LT(scroll->Velocity().y, speed);
    EXPECT_TRUE(app.StepUntil([&] { return scroll->Velocity().y == 0.0f; }, 600));
}

TEST_F(ScrollRectTest, AScrollbarFollowsAndDrivesThePosition) {
    auto& bar = ImageBox("bar", *canvas, {200, 0, 10, 100}).AddComponent<Ui::Scrollbar>();
    bar.SetDirection(Ui::SliderDirection::BottomToTop);
    scroll->SetVerticalScrollbar(&bar);
    EXPECT_FLOAT_EQ(bar.Value(), 1.0f);
    EXPECT_FLOAT_EQ(bar.Size(), 0.25f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.5f);
    bar.SetValue(0.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 300.0f);
}

}  // namespace
}  // namespace Zelt::Engine::Test
