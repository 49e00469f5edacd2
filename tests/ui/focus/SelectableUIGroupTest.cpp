#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/UiTestSupport.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

// A cross of five buttons around a centre, plus an inactive one below the centre's right neighbour.
class SelectableUIGroupTest : public Testing::UiFixture {
protected:
    SelectableUIGroupTest() {
        LifecycleBatch batch;
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.GetRectTransform()->SetAnchorMin({0, 0});
        canvas.GetRectTransform()->SetAnchorMax({1, 1});
        canvas.GetRectTransform()->SetSizeDelta({0, 0});
        canvas.AddComponent<Ui::Canvas>();
        center = &Make(canvas, "Center", {0, 0});
        up = &Make(canvas, "Up", {0, 200});
        down = &Make(canvas, "Down", {0, -200});
        left = &Make(canvas, "Left", {-300, 0});
        right = &Make(canvas, "Right", {300, 0});
        hidden = &Make(canvas, "Hidden", {300, -200});
        hidden->GetNode().SetActive(false);
        center->SetUp(up);
        center->SetDown(down);
        center->SetLeft(left);
        center->SetRight(right);
        right->SetDown(hidden);
        up->SetDown(center);
        group = &canvas.AddComponent<SelectableUIGroup>();
        group->SetLayoutList({center, up, down, left, right, hidden});
    }

    SelectableButtonHover& Make(SceneNode& parent, const std::string& name, Vector2 at) {
        SceneNode& node = SceneNode::CreateUi(name, &parent);
        node.GetRectTransform()->SetAnchoredPosition(at);
        node.GetRectTransform()->SetSizeDelta({200, 100});
        node.AddComponent<Ui::Image>();
        node.AddComponent<Ui::Button>();
        return node.AddComponent<SelectableButtonHover>();
    }

    SelectableUIBase* Current() const {
        SelectableUIBase* ui = nullptr;
        group->TryGetCurrentUI(ui);
        return ui;
    }
    // A plain button in the corner, outside the group: a click lights it, the keys never land on it.
    Ui::Button& CornerButton() {
        SceneNode& node = SceneNode::CreateUi("Corner", &group->GetNode());
        node.GetRectTransform()->SetAnchoredPosition({800, 450});
        node.GetRectTransform()->SetSizeDelta({200, 100});
        node.AddComponent<Ui::Image>();
        return node.AddComponent<Ui::Button>();
    }

    SelectableButtonHover *center, *up, *down, *left, *right, *hidden;
    SelectableUIGroup* group = nullptr;
};

TEST_F(SelectableUIGroupTest, InputDirectionsFollowTheLinksAndStopAtEmptyOrInactiveOnes) {
    struct Case {
        const char* name;
        SelectableButtonHover* from;
        Vector2 input;
        SelectableButtonHover* to;
        int sounds;
    };
    const std::vector<Case> cases = {
        {"diagonal goes up", center, {0.7f, 0.7f}, up, 1},
        {"left diagonal tie goes up", center, {-0.7f, 0.7f}, up, 1},
        {"mostly left", center, {-0.8f, 0.7f}, left, 1},
        {"right", center, {1, 0}, right, 1},
        {"down", center, {0, -1}, down, 1},
        {"zero moves nothing", center, {0, 0}, center, 0},
        {"not a number moves nothing", center, {std::nanf(""), std::nanf("")}, center, 0},
        {"empty link", down, {0, -1}, down, 0},
        {"inactive target", right, {0, -1}, right, 0},
        {"one-way link", left, {1, 0}, left, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SelectableUIBase*> list = group->ControlUIList();
        group->Selected(static_cast<int>(std::find(list.begin(), list.end(), c.from) - list.begin()));
        ASSERT_EQ(Current(), c.from);
        ClearCues();
        group->OnInputSelected(c.input);
        EXPECT_EQ(Current(), c.to);
        EXPECT_EQ(Count("se_sys_Select"), c.sounds);
        EXPECT_TRUE(c.to->IsSelected());
        EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), &c.to->GetNode());
    }
}

TEST_F(SelectableUIGroupTest, CreationSelectsTheFirstAndSelectionDeselectsTheOthers) {
    EXPECT_EQ(Current(), center);
    EXPECT_TRUE(center->IsSelected());
    group->Selected(1);
    EXPECT_TRUE(up->IsSelected());
    EXPECT_FALSE(center->IsSelected());
    // The same widget again: no sound, but it is selected again.
    int selections = 0;
    auto counter = up->OnSelected().Subscribe([&](SelectableUIBase* const&) { ++selections; });
    ClearCues();
    group->Selected(1);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(Count("se_sys_Select"), 0);
    group->Selected(42);
    EXPECT_EQ(Current(), up);
    // The engine navigation mirrors the links.
    EXPECT_EQ(center->CachedButton()->GetNavigation().up.Get(), up->CachedButton());
    center->ClearLink();
    EXPECT_EQ(center->CachedButton()->GetNavigation().up.Get(), nullptr);
    EXPECT_THROW(group->Selected(SelectableUIGroup::Direction::Invalid), NotSupportedError);
}

TEST_F(SelectableUIGroupTest, DisabledWidgetsTakeFocusButNotSubmitsOrPresses) {
    int submits = 0;
    auto subscription = group->OnAnySubmitAsObservable().Subscribe([&](SelectableUIBase* const&) { ++submits; });
    group->Submit();
    EXPECT_EQ(submits, 1);
    group->DisableUIs();
    // Disabling dropped the engine's selection: the first press shows the focus again.
    group->OnInputSelected(1, 0);
    EXPECT_EQ(Current(), center);
    group->OnInputSelected(1, 0);
    EXPECT_EQ(Current(), right);
    group->Submit();
    EXPECT_EQ(submits, 1);
    Click(*left->GetNode().GetRectTransform());
    EXPECT_EQ(Current(), right);
    group->EnableUIs();
    Click(*left->GetNode().GetRectTransform());
    EXPECT_EQ(Current(), left);
    EXPECT_TRUE(left->IsSelectFromPointer());
    EXPECT_EQ(submits, 2);
}

// When the light has left the current widget (a click on a button the keys never land on, a widget
// that went away), a directional press shows it again, or the first widget when the current one is
// gone, before the next press moves on.
TEST_F(SelectableUIGroupTest, ADirectionalPressWithTheLightOffTheCurrentWidgetShowsItFirst) {
    SceneNode& cornerNode = CornerButton().GetNode();
    int cornerClicks = 0;
    auto cornerClick = cornerNode.GetComponent<Ui::Button>()->OnClick().Connect([&] { ++cornerClicks; });
    enum class Loss { CornerClick, NothingSelected, CurrentHidden };
    struct Case {
        const char* name;
        SelectableButtonHover* from;
        Loss loss;
        Vector2 press;
        SelectableButtonHover* shown;
        SelectableButtonHover* next;
    };
    const Case cases[] = {
        {"a click on a button outside the group", center, Loss::CornerClick, {1, 0}, center, right},
        {"the selection dropped", up, Loss::NothingSelected, {0, -1}, up, center},
        {"the current widget hidden", up, Loss::CurrentHidden, {1, 0}, center, right},
    };
    auto& events = Ui::EventSystem::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.from->Selected(false);
        ASSERT_EQ(Current(), c.from);
        switch (c.loss) {
            case Loss::CornerClick: Click(*cornerNode.GetRectTransform()); break;
            case Loss::NothingSelected: events.SetSelected(nullptr); break;
            case Loss::CurrentHidden: c.from->GetNode().SetActive(false); break;
        }
        ASSERT_FALSE(events.CurrentSelected() == &c.from->GetNode() && c.from->GetNode().ActiveInHierarchy());
        group->OnInputSelected(c.press);
        EXPECT_EQ(Current(), c.shown);
        EXPECT_EQ(events.CurrentSelected(), &c.shown->GetNode());
        group->OnInputSelected(c.press);
        EXPECT_EQ(Current(), c.next);
        EXPECT_EQ(events.CurrentSelected(), &c.next->GetNode());
        c.from->GetNode().SetActive(true);
    }
    EXPECT_EQ(cornerClicks, 1);
}

// Enter after a click lit a button outside the group does not press the group's widget unseen: it
// shows the light there first, and the next Enter presses it. With nothing lit it presses at once.
TEST_F(SelectableUIGroupTest, EnterWithAnotherButtonLitShowsTheGroupsLightBeforeItPresses) {
    auto& corner = CornerButton();
    SceneNode& cornerNode = corner.GetNode();
    int submits = 0;
    auto subscription = group->OnAnySubmitAsObservable().Subscribe([&](SelectableUIBase* const&) { ++submits; });
    auto& events = Ui::EventSystem::Instance();
    center->Selected(false);
    Click(*cornerNode.GetRectTransform());
    ASSERT_EQ(events.CurrentSelected(), &corner.GetNode());
    group->Submit();
    EXPECT_EQ(submits, 0);
    EXPECT_EQ(events.CurrentSelected(), &center->GetNode());
    group->Submit();
    EXPECT_EQ(submits, 1);
    events.SetSelected(nullptr);
    group->Submit();
    EXPECT_EQ(submits, 2);
}

TEST_F(SelectableUIGroupTest, PointerHoverSelectsWithTheSoundUnlessTurnedOff) {
    Ui::PointerInput& pointer = Ui::PointerInput::Instance();
    ClearCues();
    pointer.MoveTo(Ui::RectMath::ScreenRect(*up->GetNode().GetRectTransform()).Center());
    app.StepFrames(1);
    EXPECT_EQ(Current(), up);
    EXPECT_EQ(Count("se_sys_Select"), 1);
    group->SetCanPlayMouseSelectedSE(false);
    pointer.MoveTo(Ui::RectMath::ScreenRect(*down->GetNode().GetRectTransform()).Center());
    app.StepFrames(1);
    EXPECT_EQ(Current(), down);
    EXPECT_TRUE(down->IsSelectFromPointer());
    EXPECT_EQ(Count("se_sys_Select"), 1);
}

TEST_F(SelectableUIGroupTest, ReinitialisingReplacesThePointerSubscriptions) {
    // A screen initialises its group again at every opening; one hover must still select once.
    const std::size_t bound = group->PointerSubscriptionCount();
    EXPECT_EQ(bound, 12u);  // a press and a hover for each of the six widgets
    for (int opening = 0; opening < 3; ++opening) group->Initialize({center, up, down, left, right, hidden});
    EXPECT_EQ(group->PointerSubscriptionCount(), bound);
    int selections = 0;
    auto counter = up->OnSelected().Subscribe([&](SelectableUIBase* const&) { ++selections; });
    ClearCues();
    Ui::PointerInput::Instance().MoveTo(Ui::RectMath::ScreenRect(*up->GetNode().GetRectTransform()).Center());
    app.StepFrames(1);
    EXPECT_EQ(Current(), up);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(Count("se_sys_Select"), 1);
    // A destroyed group hears nothing more.
    Destroy(*group);
    group = nullptr;
    app.StepFrames(1);
    Ui::PointerInput::Instance().MoveTo(Ui::RectMath::ScreenRect(*down->GetNode().GetRectTransform()).Center());
    app.StepFrames(1);
    EXPECT_EQ(Count("se_sys_Select"), 1);
}

TEST_F(SelectableUIGroupTest, EmptyInitializeKeepsEverythingAndClearKeepsTheCurrentWidget) {
    group->Initialize({});
    EXPECT_EQ(group->ControlUIList().size(), 6u);
    group->Clear();
    EXPECT_FALSE(group->AnyUI());
    // Moves still act on the old current widget, and the emptied list no longer follows the selection.
    group->OnInputSelected(0, 1);
    EXPECT_TRUE(up->IsSelected());
    EXPECT_EQ(Current(), center);
    // An inactive first widget becomes current without being selected.
    group->Initialize({hidden, center});
    EXPECT_EQ(Current(), hidden);
    EXPECT_FALSE(hidden->IsSelected());
    SelectableButton* button = nullptr;
    EXPECT_TRUE(group->TryGetCurrentUI(button));
}

TEST_F(SelectableUIGroupTest, KeyRepeatBindingMovesOncePerRepeat) {
    MakeInputManager("Home");
    auto map = InputManagement::InputActionGroup(*actions->FindMap("Home"));
    center->SetRight(right);
    right->SetRight(center);
    auto binding = InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*map.Select(), *group);
    ClearCues();
    input.Press("Keyboard/RightArrow");
    // First move at once, the next after 0.25 s, then every 0.1 s: 3 moves within 0.4 s.
    app.StepFrames(24);
    input.Release("Keyboard/RightArrow");
    app.StepFrames(1);
    EXPECT_EQ(Count("se_sys_Select"), 3);
}

}  // namespace
}  // namespace Zelt::App::UI
