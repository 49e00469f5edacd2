/*
 * Checks how keyboard-style links between buttons survive in lists and grids whose cells are
 * reused, and how those areas fill and scroll. MakeArea builds the scroll area and leaves a
 * matching button template in the fixture; each test then adds the list or grid it needs and sets
 * it up from that template. Moving the content and stepping a frame makes cells change places,
 * after which links, selection, events and log are read.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/UiTestSupport.h"
#include "ui/focus/SelectableButton.h"
#include "ui/scroll/ReuseGridScroll.h"
#include "ui/scroll/ReuseScrollView_SelectableUI.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

class SelectableScrollTest : public Testing::UiFixture {
protected:
    SelectableScrollTest() {
        canvas = &SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Ui::Canvas>();
    }

    // A scroll area of the given size with a top-anchored content, and a button row template.
    Ui::ScrollRect& MakeArea(Vector2 size, Vector2 cell) {
        LifecycleBatch batch;
        SceneNode& area = SceneNode::CreateUi("Area", canvas);
        area.GetRectTransform()->SetSizeDelta(size);
        auto& scroll = area.AddComponent<Ui::ScrollRect>();
        SceneNode& content = SceneNode::CreateUi("Content", &area);
        content.GetRectTransform()->SetAnchorMin({0, 1});
        content.GetRectTransform()->SetAnchorMax({1, 1});
        content.GetRectTransform()->SetPivot({0.5f, 1});
        content.GetRectTransform()->SetSizeDelta({0, 0});
        scroll.SetContent(content.GetRectTransform());
        // Set here as a side effect and null until then, so a test has to call MakeArea before it
        // uses the template. A second call replaces it.
        cellTemplate = &SceneNode::CreateUi("Cell", canvas);
        RectTransform& rect = *cellTemplate->GetRectTransform();
        // Both anchors are the same point, so the size delta is the cell's real size; the content
        // above stretches across the area instead, where a width delta of 0 means full width.
        rect.SetAnchorMin({0, 1});
        rect.SetAnchorMax({0, 1});
        rect.SetPivot({0, 1});
        rect.SetSizeDelta(cell);
        cellTemplate->AddComponent<Ui::Image>();
        cellTemplate->AddComponent<Ui::Button>();
        cellTemplate->AddComponent<SelectableButtonHover>();
        cellTemplate->SetActive(false);
        return scroll;
    }

    static SelectableUIBase* W(SceneNode* node) { return node->GetComponent<SelectableUIBase>(); }

    SceneNode* canvas = nullptr;
    SceneNode* cellTemplate = nullptr;
};

TEST_F(SelectableScrollTest, ListRowsStayChainedAndASelectionScrolledOutMovesIntoView) {
    Ui::ScrollRect& scroll = MakeArea({400, 450}, {400, 100});
    scroll.SetMovement(Ui::MovementType::Unrestricted);
    auto& list = scroll.GetNode().AddComponent<ReuseScrollView_SelectableUI>();
    list.SetItemSize(100);
    list.Setup(25, *cellTemplate);
    std::vector<SceneNode*> rows = list.ItemObjectList();
    ASSERT_EQ(rows.size(), 7u);
    // One backward shift: the first row holds entry -1 and is hidden; the rest chain down.
    EXPECT_EQ(list.CurrentItemIndex(), -1);
    EXPECT_FALSE(rows[0]->ActiveSelf());
    // Starts at 1 because the hidden row is not part of the chain, and stops one short because the
    // last row has no successor.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) EXPECT_EQ(W(rows[i])->Down(), W(rows[i + 1])) << i;
    W(rows[1])->Selected();
    // Drops the cue of the selection just made, so the later count of 0 proves that moving the
    // selection by scrolling is silent.
    ClearCues();
    RectTransform& content = *list.Content();
    // The index goes from -1 to 1, which is two shifts: rows[0] and then rows[1] move to the end,
    // and after[k] holds entry k + 1.
    content.SetAnchoredPosition({0, 350});
    app.StepFrames(1);
    std::vector<SceneNode*> after = list.ItemObjectList();
    EXPECT_EQ(list.CurrentItemIndex(), 1);
    // The selected row went to the end; the first row whose top lies below the viewport's top is chosen.
    SelectableUIBase* selected = nullptr;
    for (SceneNode* row : after)
        if (W(row)->IsSelected() && row != rows[1]) selected = W(row);
    ASSERT_NE(selected, nullptr);
    // Entries 1 to 7 now; entry 3's top is 50 above the viewport's top, entry 4's 50 below.
    EXPECT_EQ(selected, W(after[3]));
    EXPECT_EQ(Count("se_sys_Select"), 0);
    // The links are rebuilt after the shift: both ends are open, and the row moved last hangs
    // below its new neighbour.
    EXPECT_EQ(W(after.front())->Up(), nullptr);
    EXPECT_EQ(W(after.back())->Down(), nullptr);
    EXPECT_EQ(W(after[after.size() - 2])->Down(), W(after.back()));
}

TEST_F(SelectableScrollTest, GridLinksFollowRowsAndColumnsWithoutWrapping) {
    Ui::ScrollRect& scroll = MakeArea({1000, 600}, {300, 200});
    auto& grid = scroll.GetNode().AddComponent<ReuseGridScrollView_SelectableUI>();
    grid.SetPadding({20, 20, 0, 0});
    grid.SetSpacing({10, 10});
    std::vector<int> entries;
    auto events = grid.OnEvent().Subscribe([&](const Zelt::UI::Detail::GridScrollBase::Event& e) {
        if (std::get<0>(e) == Zelt::UI::Detail::GridScrollBase::Message::Entry) entries.push_back(std::get<1>(e));
    });
    grid.Setup(7, *cellTemplate);
    // Padding leaves 960 of the 1000 width. Three cells with two gaps take 920, while a fourth
    // would need 1230.
    EXPECT_EQ(grid.ItemsPerLine(), 3);
    // The 930 counts a gap after every cell, 3 * (300 + 10), so the remaining 30 is halved and the
    // left padding added: 35.
    EXPECT_EQ(grid.Offset().x, (1000.0f - 40.0f - 930.0f) * 0.5f + 20.0f);
    EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    auto cell = [&](int i) { return grid.IndexToUsedObject().at(i)->GetComponent<SelectableUIBase>(); };
    // The lines are 0 1 2, 3 4 5 and 6. Cell 5 has nothing below it, since entry 8 does not exist
    // and the link does not fall back to 6; cell 3 does not wrap left to 2.
    EXPECT_EQ(cell(6)->Right(), nullptr);
    EXPECT_EQ(cell(5)->Right(), nullptr);
    EXPECT_EQ(cell(5)->Down(), nullptr);
    EXPECT_EQ(cell(2)->Down(), cell(5));
    EXPECT_EQ(cell(3)->Left(), nullptr);
    EXPECT_EQ(cell(4)->Up(), cell(1));
    EXPECT_EQ(cell(6)->Up(), cell(3));
}

TEST_F(SelectableScrollTest, ContinuousScrollMovesThreeThousandUnitsASecond) {
    Ui::ScrollRect& scroll = MakeArea({400, 500}, {400, 100});
    scroll.SetMovement(Ui::MovementType::Unrestricted);
    scroll.Content()->SetSizeDelta({0, 1500});
    scroll.SetVerticalNormalizedPosition(0.0f);
    Subject<float> values;
    auto subscription = ScrollAreaExtensions::VerticalScroll(scroll, values.AsObservable());
    app.StepFrames(1);
    // No frame runs between the values, so each one moves the area by a single frame's share, 3 /
    // 60 = 0.05.
    for (int i = 0; i < 10; ++i) values.OnNext(1.0f);
    // Speed 3000 / 1000 = 3 per second: ten frames of 1/60 s move 0.5.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-5f);
    // Twenty more would reach 1.5; the position stops at 1 even though the movement is
    // unrestricted.
    for (int i = 0; i < 20; ++i) values.OnNext(1.0f);
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
}

}  // namespace
}  // namespace Zelt::App::UI

namespace Zelt::App::UI {
namespace {

TEST_F(SelectableScrollTest, PlainGridFillsInTheNextFrameAndPoolsRowsThatLeave) {
    Ui::ScrollRect& scroll = MakeArea({1000, 400}, {300, 200});
    scroll.SetMovement(Ui::MovementType::Unrestricted);
    auto& grid = scroll.GetNode().AddComponent<Zelt::UI::ReuseGridScrollVertical>();
    grid.SetTemplate(cellTemplate);
    grid.SetPadding({20, 20, 0, 0});
    grid.SetSpacing({10, 10});
    std::vector<std::pair<int, int>> events;
    auto subscription = grid.OnEvent().Subscribe([&](const Zelt::UI::Detail::GridScrollBase::Event& e) {
        events.push_back({static_cast<int>(std::get<0>(e)), std::get<1>(e)});
    });
    // Setting the count only marks the work: the cells appear with the next frame, so no event may
    // have come yet.
    grid.SetItemCount(30);
    EXPECT_TRUE(events.empty());
    app.StepFrames(1);
    EXPECT_EQ(grid.ItemsPerLine(), 3);
    // Rows 0 and 1 cover the 400-high view, plus one row after it: cells 0 to 8.
    EXPECT_EQ(grid.IndexToUsedObject().size(), 9u);
    EXPECT_TRUE(app.Log().Contains("Entry 0:Cell"));
    events.clear();
    scroll.SetVerticalNormalizedPosition(1.0f - 630.0f / (2090.0f - 400.0f));
    app.StepFrames(1);
    EXPECT_TRUE(app.Log().Contains("Remove 0:Cell"));
    EXPECT_EQ(grid.IndexToUsedObject().count(0), 0u);
    EXPECT_EQ(grid.IndexToUsedObject().count(9), 1u);
}

}  // namespace
}  // namespace Zelt::App::UI
