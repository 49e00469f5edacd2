/*
 * Exercises a scroll list that serves many entries with a few row nodes, moving a row that has
 * left the view to the other end. The fixture builds canvas, scroll area, content, row template
 * and list, and records the indices passed to the start and update callbacks. Tests call Setup,
 * shift the content and step a frame, then compare the row order, the current index and the
 * recorded indices. The later tests cover the variant that caches a component per row, and the
 * scrolling of a target row into view.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "ui/UiTestSupport.h"
#include "ui/scroll/ReuseScrollView.h"

namespace Zelt::UI {
namespace {

using namespace Zelt::Engine;

// A vertical list: viewport 450 high, rows 100 apart, a row template outside the content.
class ReuseScrollViewTest : public App::UI::Testing::UiFixture {
protected:
    ReuseScrollViewTest() {
        LifecycleBatch batch;
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Ui::Canvas>();
        SceneNode& area = SceneNode::CreateUi("List", &canvas);
        area.GetRectTransform()->SetSizeDelta({400, 450});
        scroll = &area.AddComponent<Ui::ScrollRect>();
        SceneNode& content = SceneNode::CreateUi("Content", &area);
        // Anchors and pivot sit at the top edge, so entry n lies at y = -100 * n and a positive
        // content offset scrolls towards later entries.
        content.GetRectTransform()->SetAnchorMin({0, 1});
        content.GetRectTransform()->SetAnchorMax({1, 1});
        content.GetRectTransform()->SetPivot({0.5f, 1});
        content.GetRectTransform()->SetSizeDelta({0, 0});
        scroll->SetContent(content.GetRectTransform());
        // With no limits on movement, an offset such as -100 stays where a test puts it instead of
        // being pulled back to the edge.
        scroll->SetMovement(Ui::MovementType::Unrestricted);
        rowTemplate = &SceneNode::CreateUi("Row", &canvas);
        rowTemplate->GetRectTransform()->SetAnchorMin({0, 1});
        rowTemplate->GetRectTransform()->SetAnchorMax({1, 1});
        rowTemplate->GetRectTransform()->SetPivot({0.5f, 1});
        rowTemplate->GetRectTransform()->SetSizeDelta({0, 100});
        list = &area.AddComponent<ReuseScrollView>();
        list->SetItemTemplate(rowTemplate);
        list->SetItemSize(100);
        list->OnStartItem = [this](int index, SceneNode&) { started.push_back(index); };
        list->OnUpdateItem = [this](int index, SceneNode&) { updated.push_back(index); };
    }

    std::vector<bool> Active() const {
        std::vector<bool> active;
        for (SceneNode* row : list->ItemObjectList()) active.push_back(row->ActiveSelf());
        return active;
    }
    // The position is written directly, without input events; the frame afterwards lets the list
    // notice the move and recycle rows.
    void ScrollContentBy(float y) {
        RectTransform& content = *list->Content();
        content.SetAnchoredPosition(content.AnchoredPosition() + Vector2{0, y});
        app.StepFrames(1);
    }

    Ui::ScrollRect* scroll = nullptr;
    SceneNode* rowTemplate = nullptr;
    ReuseScrollView* list = nullptr;
    std::vector<int> started;
    std::vector<int> updated;
};

TEST_F(ReuseScrollViewTest, RowsFitTheViewportPlusTwoAndRecycleOnePassedRow) {
    list->Setup(25);
    // The 450-high viewport holds 4.5 rows, counted as 5, and 2 spare rows make 7.
    EXPECT_EQ(list->ItemObjectCount(), 7);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list->Content()->Rect().height, 2500.0f);
    std::vector<SceneNode*> before = list->ItemObjectList();
    // At 250 entries 0 and 1 have both left the view, yet only entry 0's row is recycled: one
    // passed row stays as a reserve. The freed node takes entry 7, hence y = -700.
    ScrollContentBy(250);
    EXPECT_EQ(list->CurrentItemIndex(), 1);
    EXPECT_EQ(updated, (std::vector<int>{7}));
    std::vector<SceneNode*> after = list->ItemObjectList();
    EXPECT_EQ(after.back(), before.front());
    EXPECT_EQ(after.back()->GetRectTransform()->AnchoredPosition().y, -700.0f);
    // Back to the top: the recycled row returns to entry 0.
    ScrollContentBy(-250);
    EXPECT_EQ(list->CurrentItemIndex(), 0);
    EXPECT_EQ(updated, (std::vector<int>{7, 0}));
}

TEST_F(ReuseScrollViewTest, EntriesBeyondTheCountAreHiddenWithoutCallbacks) {
    list->Setup(3);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    // Setup still creates all 7 rows; the 4 without an entry are merely inactive.
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true, false, false, false, false}));
}

TEST_F(ReuseScrollViewTest, StartPaddingMovesTheLastRowBeforeTheFirstEntry) {
    list->SetPaddingData({20, 0});
    list->Setup(25);
    app.StepFrames(1);
    // The padding alone causes one backward shift, with no scrolling. The last row comes to the
    // front for entry -1, which does not exist, so it is hidden and no update is reported.
    EXPECT_EQ(list->CurrentItemIndex(), -1);
    EXPECT_FALSE(list->ItemObjectList().front()->ActiveSelf());
    EXPECT_TRUE(updated.empty());
}

TEST_F(ReuseScrollViewTest, LoopModeNeverHidesAndNumbersRowsByPosition) {
    list->SetLoop(true);
    list->Setup(3);
    // The callbacks get the raw position, not one wrapped to the count: with 3 entries they see 3
    // to 6, and -1 after scrolling back. A callback that looks up data has to wrap the index
    // itself.
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Active(), std::vector<bool>(7, true));
    ScrollContentBy(-100);
    EXPECT_EQ(updated, (std::vector<int>{-1}));
    EXPECT_EQ(Active(), std::vector<bool>(7, true));
}

TEST_F(ReuseScrollViewTest, SetupWithoutRowsKeepsThePreviousRowsAndClearEmptiesTheContent) {
    list->Setup(25);
    std::vector<SceneNode*> rows = list->ItemObjectList();
    // The explicit empty vector selects the overload that takes ready-made rows.
    list->Setup(10, std::vector<SceneNode*>{});
    EXPECT_EQ(list->ItemObjectList(), rows);
    list->Clear();
    EXPECT_TRUE(list->ItemObjectList().empty());
    EXPECT_EQ(list->Content()->Rect().height, 0.0f);
    EXPECT_EQ(list->CurrentItemIndex(), 0);
}

TEST_F(ReuseScrollViewTest, ContentWithoutContentLogsAndSetsNothingUp) {
    LifecycleBatch batch;
    SceneNode& bare = SceneNode::CreateUi("Bare");
    bare.AddComponent<Ui::ScrollRect>();
    auto& broken = bare.AddComponent<ReuseScrollView>();
    broken.SetItemTemplate(rowTemplate);
    broken.Setup(5);
    EXPECT_TRUE(app.Log().Contains("ScrollArea don't have 'Content'"));
    EXPECT_TRUE(broken.ItemObjectList().empty());
}

}  // namespace
}  // namespace Zelt::UI

#include "engine/anim/Tween.h"
#include "ui/scroll/ComponentCachedReuseScrollView.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::UI {
namespace {

// Carries nothing; it only gives the cached list a component type to look for.
class Marker : public Engine::Component {};

TEST_F(ReuseScrollViewTest, CachedComponentsMustCoverEveryRow) {
    Engine::LifecycleBatch batch;
    SceneNode& area = list->GetNode();
    Engine::Destroy(*list);
    auto& cached = area.AddComponent<ComponentCachedReuseScrollView<Marker>>();
    std::vector<SceneNode*> rows;
    for (int i = 0; i < 7; ++i) {
        SceneNode& row = SceneNode::CreateUi("Row", list->Content() ? &list->Content()->GetNode() : &area);
        // Row 3 goes without the component, which yields the 6/7 in the message.
        if (i != 3) row.AddComponent<Marker>();
        rows.push_back(&row);
    }
    try {
        cached.Setup(25, rows);
        FAIL() << "no error";
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Markerコンポーネントが足りません。: 6/7");
    }
    // The rows have already been taken over when the error is thrown, so the list still holds all
    // 7.
    EXPECT_EQ(cached.ItemObjectList().size(), 7u);
}

TEST_F(ReuseScrollViewTest, AlignmentLeavesAVisibleTargetAlone) {
    list->Setup(25);
    app.StepFrames(1);
    SceneNode* second = list->ItemObjectList()[1];
    // Tweens are compared with the count beforehand, so any already running do not matter. Entry 1
    // spans 100 to 200 and is in view; entry 6 starts at 600, below the 450-high viewport, and
    // needs a tween.
    const int before = Engine::Tween::ActiveCount();
    App::UI::ScrollAreaExtensions::ScrollToBeTop(*scroll, *second->GetRectTransform());
    EXPECT_EQ(Engine::Tween::ActiveCount(), before);
    SceneNode* last = list->ItemObjectList()[6];
    App::UI::ScrollAreaExtensions::ScrollToBeTop(*scroll, *last->GetRectTransform());
    EXPECT_EQ(Engine::Tween::ActiveCount(), before + 1);
}

}  // namespace
}  // namespace Zelt::UI
