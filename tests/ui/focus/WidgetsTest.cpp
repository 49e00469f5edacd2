/*
 * Drives button, toggle and slider widgets, the selection monitor and a scrolling text block
 * through a simulated canvas, and checks the values, events and focus that result. Widgets are
 * built as an engine control with a selectable wrapper on the same node. Tests then call the
 * wrapper directly or feed the shared pointer, and advance frames where the result is worked out
 * over time. The event system and the monitor are reached as singletons, so the monitor tests
 * destroy the monitor before they end.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "ui/UiTestSupport.h"
#include "ui/focus/CommonScrollableUI.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableToggle.h"
#include "ui/focus/SelectableUIGroup.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

// Supplies a canvas stretched over the whole screen, the parent for the nodes the tests make.
class WidgetsTest : public Testing::UiFixture {
protected:
    WidgetsTest() {
        canvas = &SceneNode::CreateUi("Canvas");
        canvas->GetRectTransform()->SetAnchorMin({0, 0});
        canvas->GetRectTransform()->SetAnchorMax({1, 1});
        canvas->GetRectTransform()->SetSizeDelta({0, 0});
        canvas->AddComponent<Ui::Canvas>();
    }

    // TEngine is the engine control and TWidget the wrapper that goes with it, such as Ui::Button
    // with SelectableButton. The control is added first, so it is already on the node when the
    // wrapper arrives.
    template <class TEngine, class TWidget>
    TWidget& Make(const std::string& name, Vector2 at = {0, 0}) {
        // The batch stays open until the function returns, so image, control and wrapper are all
        // added within it.
        LifecycleBatch batch;
        SceneNode& node = SceneNode::CreateUi(name, canvas);
        node.GetRectTransform()->SetAnchoredPosition(at);
        node.GetRectTransform()->SetSizeDelta({200, 100});
        node.AddComponent<Ui::Image>();
        node.AddComponent<TEngine>();
        return node.AddComponent<TWidget>();
    }

    SceneNode* canvas = nullptr;
};

TEST_F(WidgetsTest, ButtonSubmitsOnlyWhileInteractableAndPressesOnlyWithTheLeftButton) {
    auto& button = Make<Ui::Button, SelectableButton>("Button");
    int submits = 0, downs = 0;
    auto s = button.OnSubmit().Subscribe([&](SelectableUIBase* const&) { ++submits; });
    auto d = button.OnPointerDown().Subscribe([&](SelectableUIBase* const&) { ++downs; });
    button.Submit();
    button.SetInteractable(false);
    button.Submit();
    EXPECT_EQ(submits, 1);
    button.SetInteractable(true);
    // The right press goes first and the left one second; a count of one afterwards means the
    // right press raised nothing.
    Ui::PointerEvent right;
    right.button = Ui::PointerButton::Right;
    button.OnPointerDown(right);
    Ui::PointerEvent left{};
    button.OnPointerDown(left);
    EXPECT_EQ(downs, 1);
}

// Subscribing while the toggle is off delivers nothing, while subscribing once it is on delivers
// one submit at once. A late listener therefore must not take its first event for a fresh press.
TEST_F(WidgetsTest, ToggleSubmitStreamStartsWithItsCurrentValue) {
    auto& toggle = Make<Ui::Toggle, SelectableToggle>("Toggle");
    int submits = 0;
    auto off = toggle.OnSubmit().Subscribe([&](SelectableUIBase* const&) { ++submits; });
    EXPECT_EQ(submits, 0);
    toggle.Submit();
    EXPECT_EQ(submits, 1);
    // Already on: no new submit.
    toggle.Submit();
    EXPECT_EQ(submits, 1);
    int late = 0;
    auto on = toggle.OnSubmit().Subscribe([&](SelectableUIBase* const&) { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(WidgetsTest, SliderStepsAndWholeNumbers) {
    auto& slider = Make<Ui::Slider, SelectableSlider>("Slider");
    slider.CachedSlider()->SetRange(-10, 10);
    slider.SetValue(0);
    // An input smaller than one still moves a whole step, and zero counts as upwards: 0 goes to 1
    // on 0.0, then back to 0 on -0.2. Larger inputs are added as they are, so 3 + 30 is capped at
    // the range's end, 10.
    slider.MoveValue(0.0f);
    EXPECT_EQ(slider.Value(), 1.0f);
    slider.MoveValue(-0.2f);
    EXPECT_EQ(slider.Value(), 0.0f);
    slider.MoveValue(3);
    EXPECT_EQ(slider.Value(), 3.0f);
    slider.MoveValue(30);
    EXPECT_EQ(slider.Value(), 10.0f);
    std::vector<int> numbers;
    auto n = slider.OnValueChangedNumbers().Subscribe([&](const int& v) { numbers.push_back(v); });
    // The integer stream stays silent while the slider allows fractions.
    slider.SetValue(2.5f);
    EXPECT_TRUE(numbers.empty());
    slider.CachedSlider()->SetWholeNumbers(true);
    // Fractions are cut towards zero, not rounded: 2.9 arrives as 2 and -2.9 as -2.
    slider.SetValue(2.9f);
    slider.SetValue(-2.9f);
    EXPECT_EQ(numbers, (std::vector<int>{2, -2}));
    // A press selects an unselected slider once.
    int selections = 0;
    auto sel = slider.OnSelected().Subscribe([&](SelectableUIBase* const&) { ++selections; });
    Ui::PointerEvent left{};
    slider.OnPointerDown(left);
    slider.OnPointerDown(left);
    EXPECT_EQ(selections, 1);
    EXPECT_TRUE(app.Log().Contains("SelectableSlider: 指定されたステート:  が有効ではありません"));
}

TEST_F(WidgetsTest, MonitorRestoresTheLastLiveSelection) {
    auto& a = Make<Ui::Button, SelectableButton>("A", {-300, 0});
    auto& b = Make<Ui::Button, SelectableButton>("B", {300, 0});
    SelectedUIMonitor& monitor = *SelectedUIMonitor::Instance();
    std::vector<SceneNode*> updates;
    auto connection = monitor.OnUpdated().Connect([&](SceneNode* node) { updates.push_back(node); });
    // A frame runs after each selection so that the monitor sees both, A first and then B. Once B
    // is hidden, the focus falls back to A.
    a.Selected();
    app.StepFrames(1);
    b.Selected();
    app.StepFrames(1);
    b.GetNode().SetActive(false);
    app.StepFrames(2);
    EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &a.GetNode());
    EXPECT_EQ(monitor.PeekSelectedHistory(), &a.GetNode());
    b.GetNode().SetActive(true);
    b.Selected();
    app.StepFrames(1);
    // Now neither remembered widget can take the focus: B is inactive and A destroyed. The monitor
    // reports null and its history ends up empty.
    b.GetNode().SetActive(false);
    Destroy(a.GetNode());
    app.StepFrames(2);
    EXPECT_EQ(updates.back(), nullptr);
    EXPECT_EQ(monitor.HistoryCount(), 0u);
    Destroy(monitor.GetNode());
    app.StepFrames(1);
}

// A click whose press and release fall in one frame selects its button and opens a window that takes
// the focus before the monitor looks: closing the window gives the focus back to the clicked button.
TEST_F(WidgetsTest, MonitorGivesTheFocusBackToAButtonClickedWithinOneFrame) {
    auto& stay = Make<Ui::Button, SelectableButton>("Stay", {-300, 0});
    auto& opener = Make<Ui::Button, SelectableButton>("Opener", {300, 0});
    auto& inWindow = Make<Ui::Button, SelectableButton>("InWindow", {0, -300});
    inWindow.GetNode().SetActive(false);
    SelectableUIGroup* group = nullptr;
    {
        // The layout list is set before the batch closes, so the group starts with its widgets in
        // place and selects the first, Stay. InWindow is deliberately left off the list.
        LifecycleBatch batch;
        group = &canvas->AddComponent<SelectableUIGroup>();
        group->SetLayoutList({&stay, &opener});
    }
    SelectedUIMonitor& monitor = *SelectedUIMonitor::Instance();
    app.StepFrames(1);
    ASSERT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &stay.GetNode());
    auto opened = opener.CachedButton()->OnClick().Connect([&] {
        // The window's button must be active before it is selected, since an inactive one can't
        // hold the focus.
        inWindow.GetNode().SetActive(true);
        inWindow.Selected();
    });
    auto& pointer = Ui::PointerInput::Instance();
    // No frame runs between move, press and release, so the single step below handles the whole
    // click.
    pointer.MoveTo(Ui::RectMath::ScreenRect(*opener.GetNode().GetRectTransform()).Center());
    pointer.Press(Ui::PointerButton::Left);
    pointer.Release(Ui::PointerButton::Left);
    app.StepFrames(1);
    ASSERT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &inWindow.GetNode());
    inWindow.GetNode().SetActive(false);  // the window closes
    app.StepFrames(2);
    EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &opener.GetNode());
    // The group has to agree with the event system, or the next directional key would start from
    // the wrong widget.
    SelectableUIBase* current = nullptr;
    ASSERT_TRUE(group->TryGetCurrentUI(current));
    EXPECT_EQ(current, &opener);
    Destroy(monitor.GetNode());
    app.StepFrames(1);
}

TEST_F(WidgetsTest, TextBlockScrollsFiftyUnitsPerInputWithinItsLimits) {
    SceneNode& face = SceneNode::CreateUi("Face", canvas);
    face.GetRectTransform()->SetSizeDelta({300, 200});
    auto& scroll = face.AddComponent<Ui::ScrollRect>();
    SceneNode& content = SceneNode::CreateUi("Content", &face);
    // Anchored and pivoted at the top, the content rests at y = 0, and a positive y moves it up.
    // It is 280 high in a face of 200, which leaves 80 to scroll.
    content.GetRectTransform()->SetAnchorMin({0, 1});
    content.GetRectTransform()->SetAnchorMax({1, 1});
    content.GetRectTransform()->SetPivot({0.5f, 1});
    content.GetRectTransform()->SetSizeDelta({0, 280});
    scroll.SetContent(content.GetRectTransform());
    scroll.SetMovement(Ui::MovementType::Unrestricted);
    auto& text = face.AddComponent<CommonScrollableUI>();
    text.SetScrollArea(&scroll);
    // Already at the top, so scrolling up must leave the content at 0 even though the scroll
    // rect's movement is unrestricted.
    text.ScrollVertical(1);
    app.StepFrames(20);
    EXPECT_EQ(content.GetRectTransform()->AnchoredPosition().y, 0.0f);
    text.ScrollVertical(-1);
    app.StepFrames(2);
    text.ScrollVertical(-1);
    // The second call jumps to the first target, then aims 50 further, capped at the overhang of 80.
    EXPECT_EQ(content.GetRectTransform()->AnchoredPosition().y, 50.0f);
    EXPECT_EQ(text.CurrentTargetPosition().y, 80.0f);
    app.StepFrames(20);
    EXPECT_EQ(content.GetRectTransform()->AnchoredPosition().y, 80.0f);
}

}  // namespace
}  // namespace Zelt::App::UI
