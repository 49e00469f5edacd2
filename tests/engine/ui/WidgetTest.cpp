/*
 * Drives sliders, toggles, scrollbars and cloned widgets through their setters and through
 * simulated pointer frames, then compares the resulting values and the change events. The widgets
 * hang under the fixture's canvas, and the pointer tests rely on their rectangles for the expected
 * numbers. Listeners are connected before the changes under test, so the recorded lists show both
 * the order of events and the calls that raise none.
 */
#include <cmath>

#include "UiTestSupport.h"
#include "engine/runtime/Errors.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace Zelt::Engine::Test {
namespace {

class WidgetTest : public UiTest {};

TEST_F(WidgetTest, SliderClampsAndWholeNumbersTruncateTowardZero) {
    auto& slider = ImageBox("slider", *canvas, {0, 0, 100, 10}).AddComponent<Ui::Slider>();
    slider.SetRange(-5, 5);
    std::vector<float> seen;
    auto c = slider.OnValueChanged().Connect([&](float v) { seen.push_back(v); });
    struct Case {
        bool whole;
        float in;
        float out;
    };
    // The slider is shared by the cases, so each starts from the value the previous one left.
    // Whole numbers drop the fraction on either side of zero: 2.75 becomes 2 and -2.75 becomes -2,
    // where rounding down would give -3.
    const Case cases[] = {
        {false, 2.75f, 2.75f}, {true, 2.75f, 2.0f}, {true, -2.75f, -2.0f},
        {true, 9.0f, 5.0f},    {true, -0.5f, 0.0f}, {false, -7.0f, -5.0f},
    };
    for (const Case& k : cases) {
        slider.SetWholeNumbers(k.whole);
        slider.SetValue(k.in);
        EXPECT_EQ(slider.Value(), k.out) << k.in << (k.whole ? " whole" : "");
    }
    slider.SetValue(NAN);
    EXPECT_EQ(slider.Value(), -5.0f);
    slider.SetValueSilently(1.0f);
    // Six entries for the six cases: NaN lands on the -5 already held and so raises nothing, and
    // the silent setter changes the value without an event.
    EXPECT_EQ(seen, (std::vector<float>{2.75f, 2.0f, -2.0f, 5.0f, 0.0f, -5.0f}));
    EXPECT_THROW(slider.SetRange(1, 0), ArgumentOutOfRangeError);
}

TEST_F(WidgetTest, SliderFollowsThePointerAndStepsAlongItsAxis) {
    auto& slider = ImageBox("slider", *canvas, {100, 0, 200, 20}).AddComponent<Ui::Slider>();
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    // The slider starts at x 100 and is 200 wide, so 151 lies at 51 / 200 = 0.255, which is 2.55
    // on the range and 2 once truncated. At 250 it is 7.5, which gives 7; rounding would give 8.
    Pointer({151, 10}, true);  // a quarter along
    EXPECT_EQ(slider.Value(), 2.0f);
    Pointer({250, 10});  // dragged to three quarters
    EXPECT_EQ(slider.Value(), 7.0f);
    Pointer({250, 10}, false, true);
    // Pressing the slider also selected it, and navigation acts on the selected node. With whole
    // numbers on, one move to the left goes from 7 to 6.
    auto& events = Ui::EventSystem::Instance();
    EXPECT_EQ(events.CurrentSelected(), &slider.GetNode());
    events.Navigate(Ui::MoveDirection::Left);
    EXPECT_EQ(slider.Value(), 6.0f);
    events.Navigate(Ui::MoveDirection::Up);  // off its axis: navigation, here to nowhere
    EXPECT_EQ(slider.Value(), 6.0f);
    EXPECT_EQ(events.CurrentSelected(), &slider.GetNode());
}

TEST_F(WidgetTest, ToggleGroupKeepsExactlyOneOnUnlessSwitchingOffIsAllowed) {
    auto& group = canvas->AddComponent<Ui::ToggleGroup>();
    std::vector<Ui::Toggle*> toggles;
    std::vector<std::string> log;
    std::vector<Connection> connections;
    for (int i = 0; i < 3; ++i) {
        auto& t = ImageBox("t" + std::to_string(i), *canvas, {0, 0, 10, 10}).AddComponent<Ui::Toggle>();
        t.SetGroup(&group);
        connections.push_back(t.OnValueChanged().Connect(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); }));
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    // The toggle being replaced reports off before the new one reports on.
    EXPECT_EQ(log, (std::vector<std::string>{"0 on", "0 off", "2 on"}));
    toggles[2]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(toggles[2]->IsOn());
    group.SetAllowSwitchOff(true);
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());

    // A toggle leaving the group is on its own again.
    toggles[1]->SetIsOn(true);
    // It leaves while on. Were it still a member, turning on toggle 0 would switch it off; the
    // group now holds only toggles 0 and 2.
    toggles[1]->SetGroup(nullptr);
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(group.Toggles().size(), 2u);

    Pointer({5, 5}, true, true);  // the topmost toggle, t2, flips
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
}

TEST_F(WidgetTest, ScrollbarSnapsToItsSteps) {
    auto& bar = ImageBox("bar", *canvas, {0, 0, 10, 100}).AddComponent<Ui::Scrollbar>();
    bar.SetDirection(Ui::SliderDirection::BottomToTop);
    bar.SetNumberOfSteps(5);
    bar.SetValue(0.3f);
    // Five steps give the positions 0, 0.25, 0.5, 0.75 and 1, and 0.3 lies nearest to 0.25.
    EXPECT_FLOAT_EQ(bar.Value(), 0.25f);
    bar.SetValue(-1.0f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.0f);
    bar.SetSize(0.5f);
    Pointer({5, 75}, true, true);  // the handle centre at 3/4: value (0.75 - 0.25) / 0.5 = 1
    EXPECT_FLOAT_EQ(bar.Value(), 1.0f);
}

TEST_F(WidgetTest, ClonedWidgetsKeepTheirSettingsAndLinkInsideTheCopy) {
    SceneNode& row = Box("row", *canvas, {0, 0, 100, 10});
    auto& group = row.AddComponent<Ui::ToggleGroup>();
    auto& first = ImageBox("first", row, {0, 0, 10, 10}).AddComponent<Ui::Toggle>();
    auto& second = ImageBox("second", row, {10, 0, 10, 10}).AddComponent<Ui::Toggle>();
    first.SetGroup(&group);
    second.SetGroup(&group);
    first.SetIsOn(true);
    auto& outside = ImageBox("outside", *canvas, {0, 50, 10, 10}).AddComponent<Ui::Button>();
    // One link leaves the row and one stays inside it, so the clone has to treat the two
    // differently: the inner one must point to the copied sibling, the outer one to the same
    // button as before.
    first.SetNavigation({.up = &outside, .down = nullptr, .left = nullptr, .right = &second});
    int changes = 0;
    auto c = first.OnValueChanged().Connect([&](bool) { ++changes; });

    SceneNode& copy = row.Clone(canvas);
    auto* copyGroup = copy.GetComponent<Ui::ToggleGroup>();
    auto* copyFirst = copy.GetTransform().Find("first")->GetNode().GetComponent<Ui::Toggle>();
    auto* copySecond = copy.GetTransform().Find("second")->GetNode().GetComponent<Ui::Toggle>();
    // Stops the test here if a lookup failed, since the pointers are dereferenced below.
    ASSERT_TRUE(copyGroup && copyFirst && copySecond);
    EXPECT_TRUE(copyFirst->IsOn());
    EXPECT_EQ(copyFirst->Group(), copyGroup);
    EXPECT_EQ(copyGroup->Toggles().size(), 2u);
    EXPECT_EQ(copyFirst->FindSelectable(Ui::MoveDirection::Right), copySecond);
    EXPECT_EQ(copyFirst->FindSelectable(Ui::MoveDirection::Up), &outside);
    // The copies answer to their own group, so switching the second one on turns off the copied
    // first toggle and leaves the original on.
    copySecond->SetIsOn(true);
    EXPECT_FALSE(copyFirst->IsOn());
    EXPECT_TRUE(first.IsOn());
    EXPECT_EQ(changes, 0);  // listeners stay with the original
}

}  // namespace
}  // namespace Zelt::Engine::Test
