#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/Tween.h"
#include "engine/anim/UiTween.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::Engine::Test {
namespace {

class UiTweenTest : public AnimFixture {
protected:
    SceneNode& node = SceneNode::CreateUi("panel");
    Ui::Image& image = node.AddComponent<Ui::Image>();
    Ui::CanvasGroup& group = node.AddComponent<Ui::CanvasGroup>();
};

TEST_F(UiTweenTest, FadeMovesOnlyTheAlphaAndEndsOnTheTarget) {
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    Tweener& tween = Tween::Fade(image, 0.0f, 0.5f).SetEase(Ease::Linear);
    auto done = tween.ToTask();
    app.StepFrames(15);
    EXPECT_NEAR(image.GetColor().a, 0.5f, 1e-5f);
    EXPECT_EQ(image.GetColor().r, 0.2f);
    app.StepFrames(15);
    EXPECT_EQ(image.GetColor().a, 0.0f);
    EXPECT_EQ(done.Status(), TaskStatus::Succeeded);
}

TEST_F(UiTweenTest, CanvasGroupAndFillTweensUseTheDefaultOutQuad) {
    group.SetAlpha(0.0f);
    image.SetFillAmount(0.0f);
    Tween::Fade(group, 1.0f, 1.0f);
    Tween::FillAmount(image, 1.0f, 1.0f);
    app.StepFrames(30);
    EXPECT_NEAR(group.Alpha(), 0.75f, 1e-5f);
    EXPECT_NEAR(image.FillAmount(), 0.75f, 1e-5f);
    app.StepFrames(30);
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
}

TEST_F(UiTweenTest, KillingStopsWhereItIsOrJumpsToTheEnd) {
    image.SetFillAmount(0.0f);
    Tweener& kept = Tween::FillAmount(image, 1.0f, 1.0f).SetEase(Ease::Linear);
    app.StepFrames(30);
    kept.Kill();
    const float where = image.FillAmount();
    EXPECT_NEAR(where, 0.5f, 1e-5f);
    app.StepFrames(30);
    EXPECT_EQ(image.FillAmount(), where);

    int completed = 0;
    Tween::Fade(group, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    app.StepFrames(1);
    EXPECT_EQ(Tween::Kill(group, true), 1);
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(UiTweenTest, CancellingTheAwaitKillsTheTweenAndATweenDiesWithItsWidget) {
    CancellationTokenSource cts;
    auto wait = Tween::Fade(image, 0.0f, 1.0f).ToTask(cts.Token());
    app.StepFrames(10);
    cts.Cancel();
    EXPECT_EQ(wait.Status(), TaskStatus::Canceled);
    EXPECT_EQ(Tween::ActiveCount(image), 0);

    Tween::FillAmount(image, 0.0f, 1.0f);
    Destroy(node);
    app.StepFrames(2);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// A 100 x 100 view over content 400 x 400.
class ScrollTweenTest : public AnimFixture {
protected:
    ScrollTweenTest() {
        RectTransform& viewRect = *view.GetRectTransform();
        viewRect.SetAnchorMin({0, 0});
        viewRect.SetAnchorMax({0, 0});
        viewRect.SetSizeDelta({100, 100});
        SceneNode& contentNode = SceneNode::CreateUi("content", &view);
        RectTransform& content = *contentNode.GetRectTransform();
        content.SetAnchorMin({0, 1});
        content.SetAnchorMax({0, 1});
        content.SetPivot({0, 1});
        content.SetSizeDelta({400, 400});
        scroll.SetContent(&content);
    }

    SceneNode& view = SceneNode::CreateUi("view");
    Ui::ScrollRect& scroll = view.AddComponent<Ui::ScrollRect>();
};

TEST_F(ScrollTweenTest, NormalizedPositionsTweenPerAxisOrTogether) {
    scroll.SetNormalizedPosition({0.0f, 1.0f});
    Tween::VerticalNormalizedPos(scroll, 0.0f, 0.5f).SetEase(Ease::Linear);
    app.StepFrames(15);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-5f);
    app.StepFrames(15);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-6f);

    Tween::NormalizedPos(scroll, {1.0f, 1.0f}, 0.5f).SetEase(Ease::Linear);
    app.StepFrames(15);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-5f);
    app.StepFrames(15);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 1.0f, 1e-6f);

    Tween::HorizontalNormalizedPos(scroll, 0.0f, 1.0f);
    app.StepFrames(60);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace Zelt::Engine::Test
