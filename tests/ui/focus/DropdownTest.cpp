/*
 * Drives a real dropdown of three options, built by hand in the fixture, through its selectable
 * wrapper. The tests open the list with Submit, move the highlight on the inner dropdown, and then
 * check what closing does to the wrapper's value and how far the list scrolls.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/UiTestSupport.h"
#include "ui/focus/SelectableMeshDropdown.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

class DropdownTest : public Testing::UiFixture {
protected:
    DropdownTest() {
        LifecycleBatch batch;
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Ui::Canvas>();
        SceneNode& node = SceneNode::CreateUi("Dropdown", &canvas);
        node.AddComponent<Ui::Image>();
        custom = &node.AddComponent<CustomMeshDropdown>();
        custom->AddOptions({"A", "B", "C"});
        // The list: a 200-high scroll area whose content is 400 high, items 40 high.
        SceneNode& list = SceneNode::CreateUi("Template", &node);
        list.GetRectTransform()->SetSizeDelta({300, 200});
        auto& scroll = list.AddComponent<Ui::ScrollRect>();
        SceneNode& content = SceneNode::CreateUi("Content", &list);
        // Anchored and pivoted at the top edge, the content takes the list's width and hangs down
        // from its top. With 400 of height in a 200 view, 200 remain to scroll, which the scroll
        // test's numbers rest on.
        content.GetRectTransform()->SetAnchorMin({0, 1});
        content.GetRectTransform()->SetAnchorMax({1, 1});
        content.GetRectTransform()->SetPivot({0.5f, 1});
        content.GetRectTransform()->SetSizeDelta({0, 400});
        scroll.SetContent(content.GetRectTransform());
        scroll.SetMovement(Ui::MovementType::Unrestricted);
        SceneNode& item = SceneNode::CreateUi("Item", &content);
        item.GetRectTransform()->SetSizeDelta({300, 40});
        item.AddComponent<Ui::Toggle>();
        SceneNode::CreateUi("Label", &item).AddComponent<Ui::Text>();
        list.SetActive(false);
        custom->SetTemplate(&list);
        widget = &node.AddComponent<SelectableMeshDropdown>();
    }

    CustomMeshDropdown* custom = nullptr;
    SelectableMeshDropdown* widget = nullptr;
};

TEST_F(DropdownTest, HighlightMovesApartFromTheValueUntilCommitted) {
    std::vector<int> changes;
    auto subscription = widget->OnValueChangedAsObservable().Subscribe([&](const int& v) { changes.push_back(v); });
    int shown = 0;
    auto shows = widget->ShowDropdownListObservable().Subscribe([&](SelectableMeshDropdown* const&) { ++shown; });
    widget->Submit();
    ASSERT_TRUE(custom->IsShow());
    EXPECT_EQ(shown, 1);
    // A negative step moves down the list: 0 to 1 to 2. The third one stays at 2, since the
    // highlight stops at the last option and does not wrap.
    widget->NextValue(-1);
    widget->NextValue(-1);
    EXPECT_EQ(custom->SelectValue(), 2);
    widget->NextValue(-1);
    EXPECT_EQ(custom->SelectValue(), 2);
    widget->NextValue(1);
    EXPECT_EQ(custom->SelectValue(), 1);
    EXPECT_EQ(widget->ItemValue(), 0);
    // With false as the second argument, closing commits the highlight: the value goes from 0 to 1
    // and one change is reported.
    widget->HideDropdownList(true, false);
    EXPECT_EQ(widget->ItemValue(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    // The list is checked as closed only after a frame has run.
    app.StepFrames(1);
    EXPECT_FALSE(custom->IsShow());

    widget->Submit();
    widget->NextValue(-1);
    // With true as the second argument the moved highlight is dropped, so the value stays 1 and no
    // further change is reported.
    widget->HideDropdownList(true, true);
    app.StepFrames(1);
    EXPECT_EQ(widget->ItemValue(), 1);
    // Out of range on purpose: 7 is clamped to 2, the last of three options, and subscribers hear
    // nothing.
    widget->SetItemValueWithoutNotify(7);
    EXPECT_EQ(widget->ItemValue(), 2);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(DropdownTest, ListScrollsOnlyPastTheThreshold) {
    widget->Submit();
    ASSERT_TRUE(custom->IsShow());
    Ui::ScrollRect* scroll = custom->DropdownList()->GetComponentInChildren<Ui::ScrollRect>();
    custom->DropdownListScroll(2);
    EXPECT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    custom->DropdownListScroll(3);
    // Item 3 starts 3 * 40 = 120 down, and 120 of the 200 scrollable is 0.6, so the position drops
    // from 1 (the top) to 0.4. Item 2 above left the list at the top.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.4f, 1e-6f);
}

}  // namespace
}  // namespace Zelt::App::UI
