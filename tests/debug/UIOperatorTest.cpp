// The UI operator's panels: groups and rows, the entries' wiring, removal frame by frame, selection
// without a pointer, panels from described data; and the menu's windows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "debug/console/DebugMenu.h"
#include "debug/console/DebugWidgets.h"
#include "debug/console/UIOperator.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "ui/common/TemplateLayout.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Zelt::App::DebugTools {
namespace {

class UIOperatorTest : public ::testing::Test {
protected:
    UIOperatorTest() {
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        op = &UIOperator::Build(canvas, {800.0f, 600.0f});
    }
    // The node names from the column down, rows as "-" and entries as their titles.
    std::vector<std::string> Children(Engine::SceneNode& node) {
        std::vector<std::string> names;
        for (auto* child : node.GetTransform().Children())
            if (!child->GetNode().IsMarkedForDestroy()) names.push_back(child->GetNode().Name());
        return names;
    }
    Engine::SceneNode& Column() { return *op->Content(); }
    Engine::Test::TestApp app;
    UIOperator* op = nullptr;
};

TEST_F(UIOperatorTest, NamedGroupsAreFoundAgainUnnamedOnesAreNew) {
    {
        UIOperator::VerticalGroup a(*op, "Cards");
        op->AddButton("one", {});
    }
    {
        UIOperator::VerticalGroup again(*op, "Cards");
        op->AddButton("two", {});
    }
    { UIOperator::VerticalGroup x(*op, ""); }
    { UIOperator::VerticalGroup y(*op, ""); }
    EXPECT_THAT(Children(Column()), ::testing::ElementsAre("Cards", "VerticalGroup", "VerticalGroup"));
    EXPECT_EQ(op->CurrentParent(), &Column()) << "every scope ended";
    // Inside the group: its title, then one row per entry.
    auto* cards = Column().GetTransform().Children()[0];
    EXPECT_THAT(Children(cards->GetNode()), ::testing::ElementsAre("Title", "HorizontalGroup", "HorizontalGroup"));
}

TEST_F(UIOperatorTest, EntriesInAHorizontalGroupShareItsRow) {
    UIOperator::VerticalGroup group(*op, "G");
    {
        UIOperator::HorizontalGroup row(*op, "");
        for (const char* label : {"a", "b", "c"}) op->AddButton(label, {});
    }
    op->AddButton("alone", {});
    group.Dispose();
    auto& g = Column().GetTransform().Children()[0]->GetNode();
    const auto rows = g.GetTransform().Children();
    ASSERT_EQ(rows.size(), 3u);  // title, the shared row, the lone entry's row
    EXPECT_EQ(rows[1]->ChildCount(), 3);
    EXPECT_EQ(rows[2]->ChildCount(), 1);
    std::vector<std::string> titles;
    for (auto* e : op->UIOperatorEntryList()) titles.push_back(e->Title());
    EXPECT_THAT(titles, ::testing::ElementsAre("a", "b", "c", "alone"));
}

TEST_F(UIOperatorTest, ASliderClampsReportsOnlyChangesAndStepsByMoves) {
    std::vector<float> reported;
    auto result = op->AddSlider("Speed", 50.0f, 0.0f, 10.0f, true, [&](float v) { reported.push_back(v); });
    auto* entry = op->UIOperatorEntryList().back();
    EXPECT_EQ(entry->Title(), "Speed[10]");
    EXPECT_EQ(result.UI->Value(), 10.0f);
    EXPECT_TRUE(reported.empty());
    op->ToNextEntry();  // the only entry
    ASSERT_EQ(op->CurrentSelectEntry(), entry);
    op->Move(1.0f);
    EXPECT_EQ(result.UI->Value(), 10.0f);
    op->Move(-1.0f);
    op->Move(0.0f);
    EXPECT_EQ(result.UI->Value(), 9.0f);
    EXPECT_EQ(entry->Title(), "Speed[9]");
    EXPECT_THAT(reported, ::testing::ElementsAre(9.0f));
    // Not whole numbers: a tenth a move.
    auto fine = op->AddSlider("Fine", 0.5f, 0.0f, 1.0f, false, {});
    op->ToNextEntry();
    op->Move(1.0f);
    EXPECT_NEAR(fine.UI->Value(), 0.6f, 1e-5f);
}

TEST_F(UIOperatorTest, DropdownsAndTogglesReportTheirStartAndSubmitSteps) {
    std::vector<int> picks;
    auto dropdown = op->AddDropdown("List", 7, {"a", "b", "c"}, [&](int i) { picks.push_back(i); });
    EXPECT_EQ(dropdown.UI->Value(), 2);
    std::vector<bool> states;
    auto toggle = op->AddToggle("Flag", true, [&](bool on) { states.push_back(on); });
    EXPECT_THAT(states, ::testing::ElementsAre(true));
    op->ToNextEntry();  // from nothing: the entry after the first one added
    EXPECT_EQ(op->CurrentSelectEntry()->Title(), "Flag");
    op->Submit();
    EXPECT_THAT(states, ::testing::ElementsAre(true, false));
    op->ToPrevEntry();
    EXPECT_EQ(op->CurrentSelectEntry()->Title(), "List");
    op->Submit();  // wraps from the last option to the first
    EXPECT_THAT(picks, ::testing::ElementsAre(2, 0));
    op->ToPrevEntry();  // no entry before the first: it stays
    EXPECT_EQ(op->CurrentSelectEntry()->Title(), "List");
    EXPECT_TRUE(op->CurrentSelectEntry()->IsSelectable());
    op->ClearSelect();
    op->Submit();
    EXPECT_THAT(picks, ::testing::ElementsAre(2, 0));
}

TEST_F(UIOperatorTest, ReleasingAnEntryEmptiesItsRowAndGroupOneFrameApart) {
    int pressed = 0;
    UIOperator::Result<Engine::Ui::Button> button;
    {
        UIOperator::VerticalGroup group(*op, "Only");
        button = op->AddButton("press", [&] { ++pressed; });
    }
    auto& group = Column().GetTransform().Children()[0]->GetNode();
    Engine::Handle<Engine::SceneNode> rowHandle(&group.GetTransform().Children()[1]->GetNode());
    Engine::Handle<Engine::SceneNode> groupHandle(&group);
    button.Dispose();
    EXPECT_TRUE(op->UIOperatorEntryList().empty());
    ASSERT_TRUE(rowHandle.Get());
    EXPECT_FALSE(rowHandle.Get()->IsMarkedForDestroy()) << "rows are tested on the next frame";
    app.StepFrames(1);
    EXPECT_TRUE(!rowHandle.Get() || rowHandle.Get()->IsMarkedForDestroy()) << "the row goes first";
    ASSERT_TRUE(groupHandle.Get());
    EXPECT_FALSE(groupHandle.Get()->IsMarkedForDestroy());
    app.StepFrames(2);
    EXPECT_FALSE(groupHandle.Get()) << "then the emptied group";
    // Destroying an entry's node releases it the same way.
    auto label = op->AddButton("other", {});
    Engine::Destroy(label.UI->GetNode());
    app.StepFrames(1);
    EXPECT_TRUE(op->UIOperatorEntryList().empty());
}

TEST_F(UIOperatorTest, SwitchesTakeBothLabelsAndFollowTheirStream) {
    std::vector<bool> seen;
    auto result = op->AddToggleSwitch("Left", "Right", true, [&](bool on) { seen.push_back(on); });
    EXPECT_EQ(op->UIOperatorEntryList().back()->Title(), "Left_Right");
    op->ToNextEntry();
    op->Submit();
    EXPECT_THAT(seen, ::testing::ElementsAre(true, false));
    result.Dispose();
    result.UI->SetValue(true);
    EXPECT_THAT(seen, ::testing::ElementsAre(true, false)) << "released: no more calls";
}

TEST_F(UIOperatorTest, APickerReportsItsValueAtOnceAndOnChangeAndALabelOutlivesItsHandle) {
    std::vector<std::optional<Engine::DateTime>> seen;
    auto picker = op->AddDateTime([&](std::optional<Engine::DateTime> v) { seen.push_back(v); });
    EXPECT_EQ(op->UIOperatorEntryList().back()->Title(), "");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0]);
    const auto when = Engine::DateTime::FromParts(2024, 2, 29, 12, 0, 0);
    picker.UI->picker.SetValue(when);
    picker.UI->picker.SetValue(when);  // unchanged: no second report
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], when);
    auto label = op->AddLabel("note");
    const auto before = op->UIOperatorEntryList().size();
    label.Dispose();
    app.StepFrames(2);
    EXPECT_EQ(op->UIOperatorEntryList().size(), before) << "a label's handle holds nothing to release";
}

// A small described type: members out of order, one without a label, an enum holding an undeclared
// value, a number whose edit does not convert.
DebugUIMember Member(std::string name, DebugUIMemberKind kind, DebugUIMarker marker, std::string label = {}, int order = 0) {
    DebugUIMember m;
    m.name = std::move(name);
    m.kind = kind;
    m.marker = marker;
    m.label = std::move(label);
    m.order = order;
    return m;
}

struct Settings {
    int speed = 3;
    int mode = 9;  // not among the declared values
    bool loud = false;
    int calls = 0;
    DebugUIObject Describe(bool marked = true) {
        DebugUIObject o;
        if (marked) o.groupLabel = "";
        o.text = "Settings";
        DebugUIMember speedMember = Member("speed", DebugUIMemberKind::Field, DebugUIMarker::Plain, "", 2);
        speedMember.type = DebugUIType::Int32;
        speedMember.get = [this] { return std::to_string(speed); };
        speedMember.set = [this](const std::string& t) { speed = std::stoi(t); };
        DebugUIMember modeMember = Member("mode", DebugUIMemberKind::Property, DebugUIMarker::Plain, "Mode", 1);
        modeMember.type = DebugUIType::Enum;
        modeMember.enumNames = {"Easy", "Hard"};
        modeMember.enumValues = {1, 2};
        modeMember.get = [this] { return std::to_string(mode); };
        modeMember.set = [this](const std::string& t) { mode = std::stoi(t); };
        DebugUIMember loudMember = Member("loud", DebugUIMemberKind::Field, DebugUIMarker::Plain, "Loud", 1);
        loudMember.type = DebugUIType::Bool;
        loudMember.get = [this] { return loud ? "true" : "false"; };
        loudMember.set = [this](const std::string& t) { loud = t == "true"; };
        DebugUIMember call = Member("Ping", DebugUIMemberKind::Method, DebugUIMarker::Button, "", 0);
        call.call = [this] { ++calls; };
        DebugUIMember hidden = Member("hidden", DebugUIMemberKind::Field, DebugUIMarker::None);
        o.members = {speedMember, modeMember, loudMember, call, hidden};
        return o;
    }
};

TEST_F(UIOperatorTest, DescribedDataBecomesAGroupInMarkerOrder) {
    Settings settings;
    auto keep = op->AddGroup(settings.Describe());
    std::vector<std::string> titles;
    for (auto* e : op->UIOperatorEntryList()) titles.push_back(e->Title());
    // Order 0, then the two of order 1 as listed, then 2; an empty label shows the member's name.
    EXPECT_THAT(titles, ::testing::ElementsAre("Ping", "Mode", "Loud", "speed"));
    EXPECT_EQ(Column().GetTransform().Children()[0]->GetNode().Name(), "Settings");
    auto* mode = op->UIOperatorEntryList().front()->NextUIEntry->GetNode().GetComponentInChildren<Engine::Ui::Dropdown>();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Value(), 0) << "an undeclared value shows the first option";
    EXPECT_EQ(settings.mode, 1) << "and the initial report writes it";
    mode->SetValue(1);
    EXPECT_EQ(settings.mode, 2);
    auto* field = op->UIOperatorEntryList().back()->GetNode().GetComponentInChildren<Engine::Ui::InputField>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Keyboard(), Engine::Ui::KeyboardType::NumberPad);
    field->SetText("12");
    EXPECT_EQ(settings.speed, 12);
    field->SetText("twelve");
    EXPECT_EQ(settings.speed, 12) << "a text that does not convert keeps the value";
    op->ToNextEntry();
    op->ToPrevEntry();
    op->Submit();
    EXPECT_EQ(settings.calls, 1);
    // A type without the group marker adds nothing.
    Settings plain;
    const auto before = op->UIOperatorEntryList().size();
    op->AddGroup(plain.Describe(false));
    EXPECT_EQ(op->UIOperatorEntryList().size(), before);
}

// ---- the menu ----

class DebugMenuTest : public ::testing::Test {
protected:
    DebugMenuTest() {
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        menu = &DebugMenu::Build(canvas);
        menu->Initialize();
    }
    DebugWindow* Add(const std::string& name, int order) {
        return menu->AddWindow(name, order, [&name](Engine::SceneNode& root) -> DebugWindow* {
            auto& node = Engine::SceneNode::CreateUi(name, &root);
            auto& op = UIOperator::Build(node, {400.0f, 300.0f});
            auto& window = node.AddComponent<DebugPanelWindow>();
            window.m_uIOperator = &op;
            return &window;
        });
    }
    std::vector<std::string> Buttons() {
        std::vector<std::string> names;
        for (auto* b : menu->MenuButtons()) names.push_back(b->Name());
        return names;
    }
    Engine::Test::TestApp app;
    DebugMenu* menu = nullptr;
};

TEST_F(DebugMenuTest, WindowsSortByOrderThenAdditionAndOpenOneAtATime) {
    EXPECT_FALSE(menu->IsIn());
    menu->Initialize();  // a second start changes nothing
    EXPECT_FALSE(menu->IsIn());
    EXPECT_EQ(menu->CurrentWindow(), nullptr);
    menu->MenuSelect(1);  // nothing registered: nothing opens
    EXPECT_EQ(menu->CurrentWindow(), nullptr);
    auto* b = Add("B", 5);
    auto* a = Add("A", 1);
    auto* c = Add("C", 5);
    EXPECT_EQ(Add("B", 0), b) << "an existing name returns its window";
    EXPECT_THAT(Buttons(), ::testing::ElementsAre("A", "B", "C"));
    EXPECT_FALSE(a->IsOpen());
    menu->In();
    menu->MenuSelect(1);  // no current window: the first
    EXPECT_EQ(menu->CurrentWindow(), a);
    menu->MenuSelect(-1);  // before the first: the last
    EXPECT_EQ(menu->CurrentWindow(), c);
    EXPECT_TRUE(c->IsOpen());
    EXPECT_FALSE(a->IsOpen());
    menu->MenuSelect(1);  // past the last: the first
    EXPECT_EQ(menu->CurrentWindow(), a);
    // Hiding closes every window but keeps the current one; showing reopens it.
    menu->Out();
    EXPECT_FALSE(a->IsOpen());
    menu->In();
    EXPECT_TRUE(a->IsOpen());
    menu->DeleteWindow("B");
    app.StepFrames(1);
    EXPECT_THAT(Buttons(), ::testing::ElementsAre("A", "C"));
    menu->OpenWindow("missing");
    EXPECT_EQ(menu->CurrentWindow(), a);
}

TEST(DebugMenuSwipeTest, HorizontalSwipesShowAndHide) {
    struct Case {
        Engine::Vector2 press, end;
        SwipeResult want;
    };
    const Case cases[] = {
        {{100, 0}, {0, 0}, SwipeResult::Out},    // ended left of the press
        {{0, 0}, {100, 0}, SwipeResult::In},
        {{50, 50}, {0, 0}, SwipeResult::Out},    // equal extents count as horizontal
        {{0, 100}, {0, 0}, SwipeResult::None},   // vertical
        {{0, 0}, {0, 0}, SwipeResult::None},
    };
    for (const auto& c : cases) EXPECT_EQ(Swipe(c.press, c.end), c.want) << c.press.x << "," << c.press.y;
}

// What the game under the swipe strip receives.
class PointerRecorder final : public Engine::Component,
                              public Engine::Ui::IPointerDownHandler,
                              public Engine::Ui::IPointerUpHandler,
                              public Engine::Ui::IPointerClickHandler,
                              public Engine::Ui::IScrollHandler {
public:
    static constexpr bool kCloneable = false;
    void OnPointerDown(Engine::Ui::PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(Engine::Ui::PointerEvent&) override { events.push_back("up"); }
    void OnPointerClick(Engine::Ui::PointerEvent&) override { events.push_back("click"); }
    void OnScroll(Engine::Ui::PointerEvent&) override { events.push_back("scroll"); }
    std::vector<std::string> events;
};

// The strip over the game: while the menu is hidden a click on it reaches the game below and a swipe to
// the right shows the menu; while it is shown nothing is passed on and a swipe to the left hides it; a
// vertical drag does neither.
TEST(DebugMenuSlideTest, TheStripPassesPointerEventsThroughWhileTheMenuIsHidden) {
    Engine::Test::TestApp app;
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    UI::TemplateLayout::Stretch(canvas);
    // The game's button, drawn before the menu and so below its strip.
    auto& game = UI::TemplateLayout::MakePanel("Game", canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f}, Engine::Color::White(), true);
    auto& recorder = game.AddComponent<PointerRecorder>();
    auto& menu = DebugMenu::Build(canvas);
    menu.Initialize();
    app.StepFrames(1);
    auto* strip = canvas.GetComponentInChildren<DebugMenuInOutSlide>();
    ASSERT_NE(strip, nullptr);
    const auto at = Engine::Ui::RectMath::ScreenRect(*strip->GetNode().GetRectTransform()).Center();
    auto& pointer = Engine::Ui::PointerInput::Instance();
    const auto click = [&] {
        pointer.MoveTo(at);
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
    };
    const auto drag = [&](Engine::Vector2 by) {
        pointer.MoveTo(at);
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        for (int i = 1; i <= 4; ++i) {
            pointer.MoveTo(at + by * (static_cast<float>(i) / 4.0f));
            app.StepFrames(1);
        }
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
    };
    EXPECT_EQ(strip->NodeBelow(at), &game);
    click();
    EXPECT_THAT(recorder.events, ::testing::ElementsAre("down", "up", "click"));
    pointer.MoveTo(at);
    pointer.Scroll({0.0f, 1.0f});
    app.StepFrames(1);
    EXPECT_EQ(recorder.events.back(), "scroll");

    drag({0.0f, 200.0f});
    EXPECT_FALSE(menu.IsIn()) << "a vertical drag neither shows nor hides";
    drag({200.0f, 0.0f});
    EXPECT_TRUE(menu.IsIn()) << "ended right of the press: shown";
    recorder.events.clear();
    click();
    EXPECT_TRUE(recorder.events.empty()) << "nothing passes while the menu is shown";
    EXPECT_EQ(strip->NodeBelow(at), nullptr);
    drag({-200.0f, 0.0f});
    EXPECT_FALSE(menu.IsIn()) << "ended left of the press: hidden";
    recorder.events.clear();
    click();
    EXPECT_THAT(recorder.events, ::testing::ElementsAre("down", "up", "click"));
}

class HoverRecorder final : public Engine::Component,
                            public Engine::Ui::IPointerEnterHandler,
                            public Engine::Ui::IPointerExitHandler {
public:
    static constexpr bool kCloneable = false;
    void OnPointerEnter(Engine::Ui::PointerEvent&) override { events.push_back("enter"); }
    void OnPointerExit(Engine::Ui::PointerEvent&) override { events.push_back("exit"); }
    std::vector<std::string> events;
};

// A game button whose picture is a child of the node that handles it, as most buttons are built: what
// the strip passes on reaches that node, as a click straight on the picture would; the exit reaches it
// though the pointer is no longer over the strip; a press released over another button clicks neither.
TEST(DebugMenuSlideTest, TheStripPassesEventsToTheHandlerAboveThePictureBelowIt) {
    Engine::Test::TestApp app;
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    UI::TemplateLayout::Stretch(canvas);
    struct GameButton {
        PointerRecorder* pointer;
        HoverRecorder* hover;
    };
    const auto makeButton = [&canvas](const char* name, float y) {
        auto& button = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi(name, &canvas), {-900.0f, y}, {200.0f, 100.0f});
        UI::TemplateLayout::MakePanel("Face", button, {0.0f, 0.0f}, {200.0f, 100.0f}, Engine::Color::White(), true);
        return GameButton{&button.AddComponent<PointerRecorder>(), &button.AddComponent<HoverRecorder>()};
    };
    const GameButton upper = makeButton("Upper", 60.0f);
    const GameButton lower = makeButton("Lower", -60.0f);
    auto& menu = DebugMenu::Build(canvas);
    menu.Initialize();
    app.StepFrames(1);
    auto* strip = canvas.GetComponentInChildren<DebugMenuInOutSlide>();
    ASSERT_NE(strip, nullptr);
    const auto stripRect = Engine::Ui::RectMath::ScreenRect(*strip->GetNode().GetRectTransform());
    const auto onUpper = Engine::Ui::RectMath::ScreenRect(*upper.pointer->GetNode().GetRectTransform()).Center();
    const auto onLower = Engine::Ui::RectMath::ScreenRect(*lower.pointer->GetNode().GetRectTransform()).Center();
    const Engine::Vector2 stripOverUpper{stripRect.Center().x, onUpper.y};
    const Engine::Vector2 stripOverLower{stripRect.Center().x, onLower.y};
    auto& pointer = Engine::Ui::PointerInput::Instance();
    const auto moveTo = [&](Engine::Vector2 at) {
        pointer.MoveTo(at);
        app.StepFrames(1);
    };
    const auto press = [&](bool down) {
        if (down) pointer.Press(Engine::Ui::PointerButton::Left);
        else pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
    };

    moveTo(stripOverUpper);
    EXPECT_THAT(upper.hover->events, ::testing::ElementsAre("enter"));
    press(true);
    press(false);
    EXPECT_THAT(upper.pointer->events, ::testing::ElementsAre("down", "up", "click"));
    moveTo(onUpper + Engine::Vector2{300.0f, 0.0f});
    EXPECT_THAT(upper.hover->events, ::testing::ElementsAre("enter", "exit"));

    upper.pointer->events.clear();
    moveTo(stripOverUpper);
    press(true);
    moveTo(stripOverLower);
    press(false);
    EXPECT_THAT(upper.pointer->events, ::testing::ElementsAre("down", "up")) << "released elsewhere: no click";
    EXPECT_TRUE(lower.pointer->events.empty());
}

}  // namespace
}  // namespace Zelt::App::DebugTools
