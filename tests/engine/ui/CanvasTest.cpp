/*
 * Checks where UI rectangles land on the screen, which nodes a screen point hits, and how canvas
 * groups and image fills change what is drawn. The tests build nodes under the canvas of the
 * UiTest fixture and read the outcome at once, with no frame stepped between a change and its
 * check.
 */
#include "UiTestSupport.h"
#include "engine/runtime/Errors.h"
#include "engine/ui/RectMath.h"

namespace Zelt::Engine::Test {
namespace {

using Ui::RectMath::ScreenRect;

class CanvasTest : public UiTest {};

// The lower-left corner is the anchor point plus the position, less pivot times size; size is the
// anchor span plus sizeDelta, and y grows upwards. For the top edge strip the anchors lie at y
// 300, position -10 puts the pivot, here the top edge, at 290, and a height of 30 gives y 260.
TEST_F(CanvasTest, AnchoredRectanglesLandOnTheScreen) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect screen;
    };
    // The parent spans (100, 100)-(500, 300).
    const Case cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 190, 40, 20}},
        {"pivot at corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 5}, {40, 20}, {310, 205, 40, 20}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 120, 380, 160}},
        {"top edge strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {100, 260, 400, 30}},
        {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {50, 0}, {450, 100, 50, 200}},
    };
    SceneNode& parent = Box("parent", *canvas, {100, 100, 400, 200});
    for (const Case& c : cases) {
        SceneNode& node = SceneNode::CreateUi(c.name, &parent);
        RectTransform& rect = *node.GetRectTransform();
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.position);
        rect.SetSizeDelta(c.sizeDelta);
        const Rect r = ScreenRect(rect);
        EXPECT_NEAR(r.x, c.screen.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.screen.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.width, c.screen.width, 1e-3f) << c.name;
        EXPECT_NEAR(r.height, c.screen.height, 1e-3f) << c.name;
        const Vector2 inside = c.screen.Center();
        EXPECT_TRUE(Ui::RectMath::ContainsScreenPoint(rect, inside)) << c.name;
        // One unit past the right edge at the centre's height, so x alone makes the point miss.
        EXPECT_FALSE(Ui::RectMath::ContainsScreenPoint(rect, {c.screen.XMax() + 1, inside.y})) << c.name;
    }
}

// The point (100, 100) lies in all four boxes, so only the order is tested. The canvas of order 5
// comes first, the child front comes before its parent back because it draws over it, and order -1
// comes last although that canvas is the newest.
TEST_F(CanvasTest, HitsAreTopmostFirstBySortingOrderThenPreOrder) {
    SceneNode& back = ImageBox("back", *canvas, {0, 0, 200, 200});
    SceneNode& front = ImageBox("front", back, {50, 50, 100, 100});
    SceneNode& overlay = MakeCanvas("Overlay", 5);
    SceneNode& popup = ImageBox("popup", overlay, {90, 90, 20, 20});
    // A later canvas of lower order draws below the first one.
    SceneNode& under = MakeCanvas("Under", -1);
    SceneNode& floor = ImageBox("floor", under, {0, 0, 400, 400});

    const auto hits = Ui::EventSystem::Instance().HitTestAll({100, 100});
    std::vector<SceneNode*> nodes;
    for (const auto& h : hits) nodes.push_back(h.node);
    EXPECT_EQ(nodes, (std::vector<SceneNode*>{&popup, &front, &back, &floor}));
    EXPECT_EQ(hits.front().sortingOrder, 5);
}

TEST_F(CanvasTest, NonTargetsGroupsThatLetRaysThroughAndClipsAreSkipped) {
    SceneNode& back = ImageBox("back", *canvas, {0, 0, 200, 200});
    SceneNode& label = ImageBox("label", back, {0, 0, 200, 200});
    label.GetComponent<Ui::Image>()->SetRaycastTarget(false);
    SceneNode& ghost = ImageBox("ghost", back, {0, 0, 200, 200});
    // The group acts on its descendants too, so the ghost child is skipped without a group of its
    // own.
    ghost.AddComponent<Ui::CanvasGroup>().SetBlocksRaycasts(false);
    SceneNode& ghostChild = ImageBox("ghost child", ghost, {0, 0, 200, 200});
    // A group that ignores its parents blocks again.
    SceneNode& solid = ImageBox("solid", ghost, {0, 0, 200, 200});
    auto& solidGroup = solid.AddComponent<Ui::CanvasGroup>();
    solidGroup.SetIgnoreParentGroups(true);
    SceneNode& clip = Box("clip", back, {0, 0, 50, 50});
    // Limits hits on its descendants to 50 by 50: the 200-wide child answers at (20, 20) but not
    // at (100, 100).
    clip.AddComponent<Ui::RectClip>();
    SceneNode& clipped = ImageBox("clipped", clip, {0, 0, 200, 200});

    const auto nodesAt = [](Vector2 p) {
        std::vector<SceneNode*> nodes;
        for (const auto& h : Ui::EventSystem::Instance().HitTestAll(p)) nodes.push_back(h.node);
        return nodes;
    };
    EXPECT_EQ(nodesAt({100, 100}), (std::vector<SceneNode*>{&solid, &back}));
    // The clipped node precedes solid because clip is a later sibling of ghost, so its subtree
    // lies on top.
    EXPECT_EQ(nodesAt({20, 20}), (std::vector<SceneNode*>{&clipped, &solid, &back}));
    (void)ghostChild;
    solid.SetActive(false);
    EXPECT_EQ(nodesAt({100, 100}), (std::vector<SceneNode*>{&back}));
}

TEST_F(CanvasTest, GroupAlphaMultipliesUpToAGroupThatIgnoresItsParents) {
    SceneNode& outer = Box("outer", *canvas, {0, 0, 10, 10});
    outer.AddComponent<Ui::CanvasGroup>().SetAlpha(0.5f);
    SceneNode& middle = Box("middle", outer, {0, 0, 10, 10});
    auto& middleGroup = middle.AddComponent<Ui::CanvasGroup>();
    middleGroup.SetAlpha(0.5f);
    middleGroup.SetInteractable(false);
    SceneNode& leaf = ImageBox("leaf", middle, {0, 0, 10, 10});
    auto& image = *leaf.GetComponent<Ui::Image>();
    image.SetColor({1, 1, 1, 0.8f});

    // The image's 0.8 times 0.5 times 0.5 gives 0.2. Once middle ignores its parents, outer's
    // factor drops out and 0.8 times 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(image.DrawColor().a, 0.2f);
    EXPECT_FALSE(Ui::CanvasGroup::EffectiveInteractable(leaf));
    middleGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(image.DrawColor().a, 0.4f);
    middleGroup.SetAlpha(7.0f);
    EXPECT_FLOAT_EQ(middleGroup.Alpha(), 1.0f);
}

// Origin 0 fills from the left or bottom edge, origin 1 from the right or top. A quarter of 100 is
// 25, so with origin 1 the filled part starts at x 75.
TEST_F(CanvasTest, LinearFillsCoverTheirShareFromTheOrigin) {
    struct Case {
        Ui::FillMethod method;
        int origin;
        float amount;
        Rect filled;
    };
    const Case cases[] = {
        {Ui::FillMethod::Horizontal, 0, 0.25f, {0, 0, 25, 40}},
        {Ui::FillMethod::Horizontal, 1, 0.25f, {75, 0, 25, 40}},
        {Ui::FillMethod::Vertical, 0, 0.5f, {0, 0, 100, 20}},
        {Ui::FillMethod::Vertical, 1, 0.5f, {0, 20, 100, 20}},
        {Ui::FillMethod::Horizontal, 0, 3.0f, {0, 0, 100, 40}},  // clamped to 1
    };
    SceneNode& node = ImageBox("bar", *canvas, {0, 0, 100, 40});
    auto& image = *node.GetComponent<Ui::Image>();
    EXPECT_EQ(image.FilledRect(), Rect(0, 0, 100, 40));  // not filled: the whole rectangle
    image.SetType(Ui::ImageType::Filled);
    for (const Case& c : cases) {
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        EXPECT_EQ(image.FilledRect(), c.filled) << static_cast<int>(c.method) << "/" << c.origin;
    }
    // Unlike the amount, which is clamped, an origin out of range throws. The method is Horizontal
    // here, left by the last case.
    EXPECT_THROW(image.SetFillOrigin(2), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
