#include <gtest/gtest.h>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "ui/UiTestSupport.h"
#include "ui/scroll/ReuseScrollView.h"
#include "ui/scroll/ReuseScrollViewPageSnap.h"

namespace Zelt::UI {
namespace {

using namespace Zelt::Engine;

// Ten pages of 100, each filling the 100-wide horizontal list.
class PageSnapTest : public App::UI::Testing::UiFixture {
protected:
    PageSnapTest() {
        LifecycleBatch batch;
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Ui::Canvas>();
        SceneNode& area = SceneNode::CreateUi("List", &canvas);
        area.GetRectTransform()->SetSizeDelta({100, 100});
        area.GetRectTransform()->SetPivot({0, 0.5f});
        auto& scroll = area.AddComponent<Ui::ScrollRect>();
        SceneNode& content = SceneNode::CreateUi("Content", &area);
        content.GetRectTransform()->SetAnchorMin({0, 0});
        content.GetRectTransform()->SetAnchorMax({0, 1});
        content.GetRectTransform()->SetPivot({0, 0.5f});
        scroll.SetContent(content.GetRectTransform());
        SceneNode& row = SceneNode::CreateUi("Row", &canvas);
        row.GetRectTransform()->SetSizeDelta({100, 100});
        list = &area.AddComponent<ReuseScrollView>();
        list->SetDirection(ReuseScrollView::Direction::Horizontal);
        list->SetItemTemplate(&row);
        list->SetItemSize(100);
        list->SetItemObjectCount(6);
        snap = &area.AddComponent<ReuseScrollViewPageSnap>();
    }

    // A drag of `dx` pixels spread over `frames` frames.
    void Drag(float dx, int frames) {
        Ui::PointerEvent e;
        e.position = {500, 500};
        snap->OnBeginDrag(e);
        for (int i = 0; i < frames; ++i) {
            app.StepFrames(1);
            e.position.x += dx / static_cast<float>(frames);
            snap->OnDrag(e);
        }
        snap->OnEndDrag(e);
        app.StepFrames(20);
    }

    ReuseScrollView* list = nullptr;
    ReuseScrollViewPageSnap* snap = nullptr;
};

TEST_F(PageSnapTest, DragsGoToTheNeighbourOrBackByLengthAndSpeed) {
    list->Setup(10);
    app.StepFrames(1);
    ASSERT_EQ(snap->GetIndex(), 0);
    Drag(-3, 10);  // 3 % of a page, slowly: back
    EXPECT_EQ(snap->GetIndex(), 0);
    Drag(-10, 20);  // 10 % to the left, slowly: next
    EXPECT_EQ(snap->GetIndex(), 1);
    Drag(10, 20);  // to the right: previous
    EXPECT_EQ(snap->GetIndex(), 0);
    Drag(10, 20);  // nothing before the first
    EXPECT_EQ(snap->GetIndex(), 0);
    snap->triggerPercent = 50.0f;
    Drag(-20, 1);  // 20 % only, but 1.2 pixels per millisecond
    EXPECT_EQ(snap->GetIndex(), 1);
    Drag(-20, 4);  // as long, slowly: back
    EXPECT_EQ(snap->GetIndex(), 1);
    snap->GoToPage(9);
    app.StepFrames(20);
    ASSERT_EQ(snap->GetIndex(), 9);
    Drag(-20, 20);  // nothing beyond the last
    EXPECT_EQ(snap->GetIndex(), 9);
}

}  // namespace
}  // namespace Zelt::UI
