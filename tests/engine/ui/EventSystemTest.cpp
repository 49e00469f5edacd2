#include "UiTestSupport.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Zelt::Engine::Test {
namespace {

// Records every pointer event it receives as "<node>:<event>".
class Recorder : public Component,
                 public Ui::IPointerEnterHandler,
                 public Ui::IPointerExitHandler,
                 public Ui::IPointerDownHandler,
                 public Ui::IPointerUpHandler,
                 public Ui::IPointerClickHandler,
                 public Ui::IBeginDragHandler,
                 public Ui::IDragHandler,
                 public Ui::IEndDragHandler,
                 public Ui::IScrollHandler {
public:
    explicit Recorder(std::vector<std::string>& log) : m_log(&log) {}
    void OnPointerEnter(Ui::PointerEvent&) override { Add("enter"); }
    void OnPointerExit(Ui::PointerEvent&) override { Add("exit"); }
    void OnPointerDown(Ui::PointerEvent&) override { Add("down"); }
    void OnPointerUp(Ui::PointerEvent&) override { Add("up"); }
    void OnPointerClick(Ui::PointerEvent&) override { Add("click"); }
    void OnBeginDrag(Ui::PointerEvent&) override { Add("begin"); }
    void OnDrag(Ui::PointerEvent& e) override { Add("drag " + std::to_string(static_cast<int>(e.delta.x))); }
    void OnEndDrag(Ui::PointerEvent&) override { Add("end"); }
    void OnScroll(Ui::PointerEvent& e) override { Add("scroll " + std::to_string(static_cast<int>(e.scrollDelta.y))); }

private:
    void Add(const std::string& what) { m_log->push_back(GetNode().Name() + ":" + what); }
    std::vector<std::string>* m_log;
};

using Lines = std::vector<std::string>;

class EventSystemTest : public UiTest {
protected:
    Lines log;
};

TEST_F(EventSystemTest, PointerEventsGoToTheFirstHandlerUpFromTheHit) {
    SceneNode& panel = ImageBox("panel", *canvas, {0, 0, 400, 400});
    panel.AddComponent<Recorder>(log);
    // The icon has no handler: its events bubble to the panel. The label is no raycast target.
    SceneNode& icon = ImageBox("icon", panel, {10, 10, 50, 50});
    SceneNode& label = ImageBox("label", panel, {100, 100, 50, 50});
    label.GetComponent<Ui::Image>()->SetRaycastTarget(false);
    label.AddComponent<Recorder>(log);
    (void)icon;

    Pointer({20, 20});
    Pointer({20, 20}, true);
    Pointer({120, 120}, false, true);  // released over the label: still the panel's click
    Pointer({120, 120}, false, false);
    Ui::PointerInput::Instance().Scroll({0, -3});
    Pointer({30, 30});
    Pointer({900, 900});
    EXPECT_EQ(log, (Lines{"panel:enter", "panel:down", "panel:begin", "panel:drag 100", "panel:up", "panel:click",
                          "panel:end", "panel:scroll -3", "panel:exit"}));
}

TEST_F(EventSystemTest, CanvasGroupsThatLetRaysThroughPassTheEventsBelow) {
    SceneNode& back = ImageBox("back", *canvas, {0, 0, 100, 100});
    back.AddComponent<Recorder>(log);
    SceneNode& veil = ImageBox("veil", *canvas, {0, 0, 100, 100});
    veil.AddComponent<Recorder>(log);
    auto& group = veil.AddComponent<Ui::CanvasGroup>();

    Pointer({50, 50}, true, true);
    group.SetBlocksRaycasts(false);
    Pointer({50, 50}, true, true);
    EXPECT_EQ(log, (Lines{"veil:enter", "veil:down", "veil:up", "veil:click", "veil:exit", "back:enter", "back:down",
                          "back:up", "back:click"}));
}

// Records enters (with whether the pointer moved), moves and exits.
class HoverRecorder : public Component,
                      public Ui::IPointerEnterHandler,
                      public Ui::IPointerExitHandler,
                      public Ui::IPointerMoveHandler {
public:
    explicit HoverRecorder(std::vector<std::string>& log) : m_log(&log) {}
    void OnPointerEnter(Ui::PointerEvent& e) override { Add(e.moved ? "enter" : "enter at rest"); }
    void OnPointerExit(Ui::PointerEvent&) override { Add("exit"); }
    void OnPointerMove(Ui::PointerEvent&) override { Add("move"); }

private:
    void Add(const std::string& what) { m_log->push_back(GetNode().Name() + ":" + what); }
    std::vector<std::string>* m_log;
};

// A node that comes under a resting pointer hears that the pointer rests, and of the pointer's first
// move on it; the whole hovered chain hears the moves, none while the pointer rests.
TEST_F(EventSystemTest, ANodeThatCameUnderARestingPointerHearsItsMoves) {
    SceneNode& panel = ImageBox("panel", *canvas, {0, 0, 400, 400});
    panel.AddComponent<HoverRecorder>(log);
    SceneNode& card = ImageBox("card", panel, {300, 300, 80, 80});
    card.AddComponent<HoverRecorder>(log);

    Pointer({20, 20});
    Pointer({20, 20});
    card.GetRectTransform()->SetAnchoredPosition({0, 0});  // slides under the pointer
    Pointer({20, 20});
    Pointer({20, 20});
    Pointer({22, 20});
    Pointer({900, 900});
    EXPECT_EQ(log, (Lines{"panel:enter", "card:enter at rest", "card:move", "panel:move", "card:exit", "panel:exit"}));
}

TEST_F(EventSystemTest, ADragPastTheThresholdCancelsThePressOfAnotherNode) {
    SceneNode& list = ImageBox("list", *canvas, {0, 0, 400, 400});
    struct DragOnly : Component, Ui::IBeginDragHandler, Ui::IDragHandler, Ui::IEndDragHandler {
        Lines* log;
        explicit DragOnly(Lines& l) : log(&l) {}
        void OnBeginDrag(Ui::PointerEvent&) override { log->push_back("list:begin"); }
        void OnDrag(Ui::PointerEvent& e) override { log->push_back("list:drag " + std::to_string(int(e.delta.y))); }
        void OnEndDrag(Ui::PointerEvent&) override { log->push_back("list:end"); }
    };
    list.AddComponent<DragOnly>(log);
    struct PressOnly : Component, Ui::IPointerDownHandler, Ui::IPointerUpHandler, Ui::IPointerClickHandler {
        Lines* log;
        explicit PressOnly(Lines& l) : log(&l) {}
        void OnPointerDown(Ui::PointerEvent&) override { log->push_back("row:down"); }
        void OnPointerUp(Ui::PointerEvent&) override { log->push_back("row:up"); }
        void OnPointerClick(Ui::PointerEvent&) override { log->push_back("row:click"); }
    };
    SceneNode& row = ImageBox("row", list, {0, 0, 400, 50});
    row.AddComponent<PressOnly>(log);

    Pointer({10, 10}, true);
    Pointer({10, 15});  // under the threshold
    Pointer({10, 25});
    Pointer({10, 30});
    Pointer({10, 30}, false, true);
    EXPECT_EQ(log, (Lines{"row:down", "list:begin", "row:up", "list:drag 10", "list:drag 5", "list:end"}));
}

class NavigationTest : public UiTest {
protected:
    Ui::Selectable& Make(const std::string& name) {
        return ImageBox(name, *canvas, {0, 0, 10, 10}).AddComponent<Ui::Button>();
    }
};

TEST_F(NavigationTest, NavigateFollowsExplicitLinksOnly) {
    Ui::Selectable& start = Make("start");
    Ui::Selectable& right = Make("right");
    Ui::Selectable& off = Make("off");
    Ui::Selectable& hidden = Make("hidden");
    Ui::Selectable& grouped = Make("grouped");
    off.SetInteractable(false);
    hidden.GetNode().SetActive(false);
    grouped.GetNode().AddComponent<Ui::CanvasGroup>().SetInteractable(false);
    start.SetNavigation({.up = &off, .down = &hidden, .left = nullptr, .right = &right});
    right.SetNavigation({.up = nullptr, .down = nullptr, .left = &grouped, .right = nullptr});

    struct Case {
        Ui::MoveDirection direction;
        Ui::Selectable* expected;
    };
    const Case cases[] = {
        {Ui::MoveDirection::Left, &start},  // empty link
        {Ui::MoveDirection::Up, &start},    // not interactable
        {Ui::MoveDirection::Down, &start},  // inactive
        {Ui::MoveDirection::Right, &right},
        {Ui::MoveDirection::Left, &right},  // its canvas group forbids interaction
    };
    auto& events = Ui::EventSystem::Instance();
    start.Select();
    for (const Case& c : cases) {
        events.Navigate(c.direction);
        EXPECT_EQ(events.CurrentSelected(), &c.expected->GetNode()) << static_cast<int>(c.direction);
    }
    EXPECT_EQ(start.LastTrigger(), "Normal");
    EXPECT_EQ(right.LastTrigger(), "Selected");
    EXPECT_EQ(off.LastTrigger(), "Disabled");
}

TEST_F(NavigationTest, SubmitAndClickPressButtonsThatAreInteractable) {
    auto& button = static_cast<Ui::Button&>(Make("ok"));
    int clicks = 0;
    auto connection = button.OnClick().Connect([&] { ++clicks; });
    auto& events = Ui::EventSystem::Instance();

    events.Submit();  // nothing selected
    Pointer({5, 5}, true);
    EXPECT_EQ(events.CurrentSelected(), &button.GetNode());  // the press selects
    EXPECT_EQ(button.LastTrigger(), "Pressed");
    Pointer({5, 5}, false, true);
    events.Submit();
    EXPECT_EQ(clicks, 2);

    button.SetInteractable(false);
    EXPECT_EQ(events.CurrentSelected(), nullptr);
    Pointer({5, 5}, true, true);
    button.Select();
    events.Submit();
    EXPECT_EQ(clicks, 2);
}

// A press on what cannot take the selection is no choice: the keys go on from what they had, and its
// light stays. A press on another button that takes input moves the selection there.
TEST_F(NavigationTest, OnlyAPressOnASelectableThatTakesInputMovesTheSelection) {
    Ui::Selectable& focused = ImageBox("focused", *canvas, {0, 0, 50, 50}).AddComponent<Ui::Button>();
    ImageBox("plate", *canvas, {100, 0, 50, 50});
    Ui::Selectable& locked = ImageBox("locked", *canvas, {200, 0, 50, 50}).AddComponent<Ui::Button>();
    locked.SetInteractable(false);
    SceneNode& window = ImageBox("window", *canvas, {300, 0, 50, 50});
    window.AddComponent<Ui::CanvasGroup>().SetInteractable(false);
    ImageBox("behindGlass", window, {300, 0, 50, 50}).AddComponent<Ui::Button>();
    Ui::Selectable& other = ImageBox("other", *canvas, {400, 0, 50, 50}).AddComponent<Ui::Button>();
    struct Case {
        const char* where;
        Vector2 at;
        Ui::Selectable* selected;
    };
    const Case cases[] = {
        {"nothing under the pointer", {900, 900}, &focused},
        {"a picture that takes no selection", {120, 20}, &focused},
        {"a locked button", {220, 20}, &focused},
        {"a button of a window that takes no input", {320, 20}, &focused},
        {"another button", {420, 20}, &other},
    };
    auto& events = Ui::EventSystem::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        focused.Select();
        Pointer(c.at, true);
        EXPECT_EQ(events.CurrentSelected(), &c.selected->GetNode());
        Pointer(c.at, false, true);
        EXPECT_EQ(events.CurrentSelected(), &c.selected->GetNode());
        EXPECT_EQ(focused.LastTrigger(), c.selected == &focused ? "Selected" : "Normal");
    }
}

// A button only the pointer uses (a corner or close button) is clicked like any other but leaves the
// keys' light where it was; the mark survives the copy a template's instance is made by.
TEST_F(NavigationTest, AButtonThatDoesNotSelectOnPressClicksAndLeavesTheSelection) {
    Ui::Selectable& focused = ImageBox("focused", *canvas, {0, 0, 50, 50}).AddComponent<Ui::Button>();
    struct Case {
        const char* name;
        bool selectsOnPress;
        bool cloned;
    };
    const Case cases[] = {
        {"a button that selects on a press", true, false},
        {"a button that does not", false, false},
        {"a copy of one that does not", false, true},
    };
    auto& events = Ui::EventSystem::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode* node = &ImageBox(c.name, *canvas, {100, 0, 50, 50});
        node->AddComponent<Ui::Button>().SetSelectsOnPress(c.selectsOnPress);
        if (c.cloned) {
            SceneNode& copy = node->Clone(canvas);
            node->SetActive(false);
            Destroy(node);
            node = &copy;
        }
        auto& button = *node->GetComponent<Ui::Button>();
        int clicks = 0;
        auto connection = button.OnClick().Connect([&] { ++clicks; });
        focused.Select();
        Pointer({120, 20}, true);
        EXPECT_EQ(button.LastTrigger(), "Pressed");
        Pointer({120, 20}, false, true);
        EXPECT_EQ(clicks, 1);
        SceneNode* expected = c.selectsOnPress ? node : &focused.GetNode();
        EXPECT_EQ(events.CurrentSelected(), expected);
        EXPECT_EQ(focused.LastTrigger(), c.selectsOnPress ? "Normal" : "Selected");
        // The keys still reach it by a link.
        focused.Select();
        focused.SetNavigation({.up = nullptr, .down = nullptr, .left = nullptr, .right = &button});
        events.Navigate(Ui::MoveDirection::Right);
        EXPECT_EQ(events.CurrentSelected(), node);
        connection.Dispose();
        Destroy(node);
        app.StepFrames(1);
    }
}

// A window whose buttons do not take input yet (a wipe still over it) must not hear the release of a
// press made then as a click once they do.
TEST_F(NavigationTest, AClickPressesAButtonOnlyWhenItTookInputAsThePressBegan) {
    enum class Gate { None, Flag, Group };
    struct Case {
        const char* name;
        Gate lockedAtPress;
        int clicks;
    };
    const Case cases[] = {
        {"open all along", Gate::None, 1},
        {"made interactable during the press", Gate::Flag, 0},
        {"its window's group opened during the press", Gate::Group, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& button = static_cast<Ui::Button&>(Make(c.name));
        int clicks = 0;
        auto connection = button.OnClick().Connect([&] { ++clicks; });
        Ui::CanvasGroup* group = c.lockedAtPress == Gate::Group ? &button.GetNode().AddComponent<Ui::CanvasGroup>() : nullptr;
        if (c.lockedAtPress == Gate::Flag) button.SetInteractable(false);
        if (group) group->SetInteractable(false);
        Pointer({5, 5}, true);
        button.SetInteractable(true);
        if (group) group->SetInteractable(true);
        Pointer({5, 5}, false, true);
        EXPECT_EQ(clicks, c.clicks);
        // The next whole click on it is the player's.
        Pointer({5, 5}, true, true);
        EXPECT_EQ(clicks, c.clicks + 1);
        connection.Dispose();
        Destroy(&button.GetNode());
        app.StepFrames(1);
    }

    // Only the locked widget misses the click: a handler of its own beside a button kept disabled
    // (one that only holds a flag) still hears it.
    auto& beside = static_cast<Ui::Button&>(Make("beside"));
    beside.SetEnabled(false);
    Lines heard;
    beside.GetNode().AddComponent<Recorder>(heard);
    Pointer({5, 5}, true, true);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "beside:click"), heard.end());
}

TEST_F(NavigationTest, SelectionChangesDeselectTheOldNodeFirst) {
    struct Watch : Component, Ui::ISelectHandler, Ui::IDeselectHandler {
        Lines* log;
        explicit Watch(Lines& l) : log(&l) {}
        void OnSelect(Ui::SelectionEvent&) override { log->push_back(GetNode().Name() + ":select"); }
        void OnDeselect(Ui::SelectionEvent&) override { log->push_back(GetNode().Name() + ":deselect"); }
    };
    Lines log;
    SceneNode& a = SceneNode::CreateUi("a", canvas);
    SceneNode& b = SceneNode::CreateUi("b", canvas);
    a.AddComponent<Watch>(log);
    b.AddComponent<Watch>(log);
    auto& events = Ui::EventSystem::Instance();
    events.SetSelected(&a);
    events.SetSelected(&a);
    events.SetSelected(&b);
    events.SetSelected(nullptr);
    EXPECT_EQ(log, (Lines{"a:select", "a:deselect", "b:select", "b:deselect"}));
    events.SetSelected(&b);
    Destroy(b);
    app.StepFrames(1);
    EXPECT_EQ(events.CurrentSelected(), nullptr);
}

}  // namespace
}  // namespace Zelt::Engine::Test

namespace Zelt::Engine::Test {
namespace {

// Runs an action in its Update: a change made in the middle of a frame.
class MidFrame final : public Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

class CanvasOrderTest : public UiTest {
protected:
    static SceneNode& Screen(const std::string& name) {
        SceneNode& node = SceneNode::CreateUi(name);
        RectTransform& rect = *node.GetRectTransform();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        return node;
    }
    Lines Hits() const {
        Lines names;
        for (const Ui::RaycastHit& h : Ui::EventSystem::Instance().HitTestAll({20, 20})) names.push_back(h.node->Name());
        return names;
    }
    void During(std::function<void()> action) {
        mid->action = std::move(action);
        app.StepFrames(1);
    }
    MidFrame* mid = &SceneNode::Create("Mid").AddComponent<MidFrame>();
    Lines log;
};

// Canvases of one sorting order stack by creation order of their nodes, whenever their components came;
// one disabled, deactivated or destroyed in the middle of a frame leaves the hit test and comes back in
// its place.
TEST_F(CanvasOrderTest, CanvasesStackByTheirNodesAsTheyComeAndGo) {
    SceneNode& x = Screen("X");
    SceneNode& y = Screen("Y");
    ImageBox("YImage", y, {10, 10, 40, 40});
    ImageBox("XImage", x, {10, 10, 40, 40});
    auto& yCanvas = y.AddComponent<Ui::Canvas>();
    auto& xCanvas = x.AddComponent<Ui::Canvas>();  // the newer component, on the older node
    app.StepFrames(1);
    EXPECT_EQ(Hits(), (Lines{"YImage", "XImage"}));

    During([&] { yCanvas.SetEnabled(false); });
    EXPECT_EQ(Hits(), (Lines{"XImage"}));
    During([&] { yCanvas.SetEnabled(true); });
    EXPECT_EQ(Hits(), (Lines{"YImage", "XImage"}));
    During([&] { x.SetActive(false); });
    EXPECT_EQ(Hits(), (Lines{"YImage"}));
    During([&] { x.SetActive(true); });
    EXPECT_EQ(Hits(), (Lines{"YImage", "XImage"}));
    // A raised sorting order wins over creation order; back at zero the nodes' order holds again.
    xCanvas.SetSortingOrder(1);
    EXPECT_EQ(Hits(), (Lines{"XImage", "YImage"}));
    xCanvas.SetSortingOrder(0);
    During([&] { Destroy(yCanvas); });
    EXPECT_EQ(Hits(), (Lines{"XImage"}));
    During([&] { Destroy(x); });
    EXPECT_TRUE(Hits().empty());

    // A pointer event that disables the canvas under the pointer ends that frame's walk safely; the
    // next frame sees the change.
    SceneNode& z = Screen("Z");
    auto& zCanvas = z.AddComponent<Ui::Canvas>();
    SceneNode& zImage = ImageBox("ZImage", z, {10, 10, 40, 40});
    zImage.AddComponent<Recorder>(log);
    class Disabler final : public Component, public Ui::IPointerEnterHandler {
    public:
        explicit Disabler(Ui::Canvas& c) : m_canvas(&c) {}
        void OnPointerEnter(Ui::PointerEvent&) override { m_canvas->SetEnabled(false); }

    private:
        Ui::Canvas* m_canvas;
    };
    zImage.AddComponent<Disabler>(zCanvas);
    Pointer({20, 20});
    EXPECT_EQ(log, (Lines{"ZImage:enter"}));
    EXPECT_TRUE(Hits().empty());
    Pointer({21, 20});
    EXPECT_EQ(log, (Lines{"ZImage:enter", "ZImage:exit"}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
