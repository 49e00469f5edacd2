/*
 * Tests how layout groups, the grid and the size fitter place and size UI nodes, by building small
 * trees under the fixture's canvas and comparing screen rectangles worked out by hand. Three of
 * the tests call Layout::RebuildNow, so their results are there without a frame being stepped. The
 * size fitter and rebuild order tests step a frame instead, because they check what the layout
 * step does by itself. The rebuild order test compares no rectangles: its groups write to a shared
 * string, and the order of the entries is the result.
 */
#include "UiTestSupport.h"
#include "engine/ui/FontAsset.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <utility>

namespace Zelt::Engine::Test {
namespace {

using Ui::RectMath::ScreenRect;

class LayoutTest : public UiTest {
protected:
    // The box starts at 7x7, a size no test prefers, so a 7x7 result shows that the group left the
    // size alone. A flexible size of -1 leaves that axis without a weight of its own.
    SceneNode& Child(SceneNode& parent, const std::string& name, Vector2 preferred, Vector2 flexible = {-1, -1}) {
        SceneNode& node = Box(name, parent, {0, 0, 7, 7});
        auto& e = node.AddComponent<Ui::LayoutElement>();
        e.SetPreferredSize(preferred);
        e.SetFlexibleSize(flexible);
        return node;
    }

    static void ExpectRects(const std::vector<SceneNode*>& nodes, const std::vector<Rect>& expected,
                            const std::string& what) {
        // A failed ASSERT leaves only this helper, not the test that called it; it is still needed
        // here, since the loop indexes both vectors by the same i.
        ASSERT_EQ(nodes.size(), expected.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Rect r = ScreenRect(*nodes[i]->GetRectTransform());
            EXPECT_NEAR(r.x, expected[i].x, 1e-3f) << what << " child " << i;
            EXPECT_NEAR(r.y, expected[i].y, 1e-3f) << what << " child " << i;
            EXPECT_NEAR(r.width, expected[i].width, 1e-3f) << what << " child " << i;
            EXPECT_NEAR(r.height, expected[i].height, 1e-3f) << what << " child " << i;
        }
    }
};

TEST_F(LayoutTest, GroupsPlaceTheirChildren) {
    // The group spans (0, 0)-(200, 100) on screen; children prefer 40x20 and 60x30, padding 10/10/5/5.
    struct Case {
        const char* name;
        bool vertical;
        bool controlSize;
        bool expand;
        Ui::TextAnchor alignment;
        // Expected rectangles of a and b, in that order. y is the bottom edge and grows upwards: a
        // 7 high child under the top padding of 5 sits at 100 - 5 - 7 = 88.
        std::vector<Rect> rects;
    };
    // Worked for the centred row: the children need 40 + 4 + 60 = 104 of the 180 inside the
    // padding, so the first starts at 10 + (180 - 104) / 2 = 48 and the second at 48 + 40 + 4 =
    // 92. Expanded, the 76 left over gives each child 38 more, hence 78 and 98. In the expanded
    // column 90 - 54 = 36 is left, 18 each, hence 38 and 48.
    const Case cases[] = {
        {"row, sizes kept, upper left", false, false, false, Ui::TextAnchor::UpperLeft,
         {{10, 88, 7, 7}, {21, 88, 7, 7}}},
        {"row, preferred sizes, middle centre", false, true, false, Ui::TextAnchor::MiddleCenter,
         {{48, 40, 40, 20}, {92, 35, 60, 30}}},
        {"row, expanded", false, true, true, Ui::TextAnchor::UpperLeft,
         {{10, 5, 78, 90}, {92, 5, 98, 90}}},  // the room left is shared evenly
        {"column, preferred sizes, lower right", true, true, false, Ui::TextAnchor::LowerRight,
         {{150, 39, 40, 20}, {130, 5, 60, 30}}},
        {"column, expanded", true, true, true, Ui::TextAnchor::UpperLeft,
         {{10, 57, 180, 38}, {10, 5, 180, 48}}},
    };
    for (const Case& c : cases) {
        SceneNode& root = Box(c.name, *canvas, {0, 0, 200, 100});
        Ui::HorizontalOrVerticalLayoutGroup* group = nullptr;
        if (c.vertical) {
            group = &root.AddComponent<Ui::VerticalLayoutGroup>();
        } else {
            group = &root.AddComponent<Ui::HorizontalLayoutGroup>();
        }
        group->SetPadding({.left = 10, .right = 10, .top = 5, .bottom = 5});
        group->SetSpacing(4);
        group->SetControlChildSize(c.controlSize, c.controlSize);
        group->SetForceExpand(c.expand, c.expand);
        group->SetChildAlignment(c.alignment);
        SceneNode& a = Child(root, "a", {40, 20});
        SceneNode& b = Child(root, "b", {60, 30});
        // Neither this child nor the hidden one may take room or spacing: either would shift a and
        // b in the centred, expanded and lower right cases.
        SceneNode& ignored = Child(root, "ignored", {1, 1});
        ignored.GetComponent<Ui::LayoutElement>()->SetIgnoreLayout(true);
        SceneNode& hidden = Child(root, "hidden", {1, 1});
        hidden.SetActive(false);
        Ui::Layout::RebuildNow(*root.GetRectTransform());
        ExpectRects({&a, &b}, c.rects, c.name);
        EXPECT_EQ(ScreenRect(*ignored.GetRectTransform()), Rect(0, 0, 7, 7)) << c.name;
        Destroy(root);
    }
}

TEST_F(LayoutTest, FlexibleChildrenShareTheRoomLeft) {
    SceneNode& root = Box("row", *canvas, {0, 0, 300, 50});
    auto& group = root.AddComponent<Ui::HorizontalLayoutGroup>();
    group.SetControlChildSize(true, true);
    // With expansion off, only the flexible weights hand out spare room: 300 - 100 = 200 is split
    // 1 to 3 into 50 and 150, and the child without a weight stays at 100.
    group.SetForceExpand(false, false);
    SceneNode& fixed = Child(root, "fixed", {100, 50});
    SceneNode& one = Child(root, "one", {0, 50}, {1, -1});
    SceneNode& three = Child(root, "three", {0, 50}, {3, -1});
    Ui::Layout::RebuildNow(*root.GetRectTransform());
    ExpectRects({&fixed, &one, &three}, {{0, 0, 100, 50}, {100, 0, 50, 50}, {150, 0, 150, 50}}, "flexible");
}

TEST_F(LayoutTest, GridFillsFixedColumnsRowByRow) {
    SceneNode& root = Box("grid", *canvas, {0, 0, 300, 300});
    auto& grid = root.AddComponent<Ui::GridLayoutGroup>();
    grid.SetColumnCount(2);
    grid.SetCellSize({50, 40});
    grid.SetSpacing({10, 5});
    grid.SetPadding({.left = 4, .right = 0, .top = 6, .bottom = 0});
    std::vector<SceneNode*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(&Box("c" + std::to_string(i), root, {0, 0, 1, 1}));
    Ui::Layout::RebuildNow(*root.GetRectTransform());
    // Columns start at 4 and 4 + 50 + 10 = 64. The first row's bottom is 300 - 6 - 40 = 254, the
    // second's 254 - 5 - 40 = 209, where the third cell starts again at the left.
    ExpectRects(cells, {{4, 254, 50, 40}, {64, 254, 50, 40}, {4, 209, 50, 40}}, "grid");
    EXPECT_EQ(Ui::Layout::SizesOf(root, 0).preferred, 4 + 50 * 2 + 10);
    EXPECT_EQ(Ui::Layout::SizesOf(root, 1).preferred, 6 + 40 * 2 + 5);
}

TEST_F(LayoutTest, SizeFitterWrapsAColumnOfTextsInTheLayoutStep) {
    SceneNode& root = Box("panel", *canvas, {0, 0, 10, 10});
    auto& group = root.AddComponent<Ui::VerticalLayoutGroup>();
    group.SetControlChildSize(true, true);
    group.SetForceExpand(false, false);
    group.SetPadding({.left = 1, .right = 1, .top = 1, .bottom = 1});
    root.AddComponent<Ui::SizeFitter>().SetFit(Ui::FitMode::PreferredSize, Ui::FitMode::PreferredSize);
    for (const char* line : {"hello", "<b>hi</b>"}) {
        auto& text = Box(line, root, {0, 0, 1, 1}).AddComponent<Ui::Text>();
        text.SetFont(Ui::FontAsset::FixedAdvance(10));
        text.SetText(line);
    }
    app.StepFrames(1);
    // The longer text sets the width, 5 * 10 + 2 = 52; the tags of the other add nothing. Two
    // lines of 10 plus the padding make 22.
    EXPECT_EQ(ScreenRect(*root.GetRectTransform()), Rect(0, 0, 52, 22));
}

// Logs "<node><axis>" for every arrangement, then arranges as a column.
class LoggingGroup final : public Ui::VerticalLayoutGroup {
public:
    explicit LoggingGroup(std::string& log) : m_log(&log) {}
    void Arrange(int axis) override {
        *m_log += GetNode().Name() + std::to_string(axis) + " ";
        VerticalLayoutGroup::Arrange(axis);
    }

private:
    // Not owned: the string must outlive every Arrange call. A cloned group writes to the same
    // string.
    std::string* m_log;
};

class MidFrameAction final : public Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        // The action is emptied before it runs, so it runs once and not again in later frames.
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

// The layout step rebuilds the topmost enabled groups in creation order of their nodes (whenever the
// components came), then the topmost fitters; each tree widths first, then heights, top down. Groups
// enabled, disabled or destroyed in the middle of a frame change which trees are topmost.
TEST_F(LayoutTest, TopmostGroupsAndFittersAreRebuiltInTheirNodesOrderAsTheyComeAndGo) {
    std::string log;
    auto& mid = SceneNode::Create("Mid").AddComponent<MidFrameAction>();
    // Steps one frame with the action run in its Update, and returns a copy of what that frame
    // alone logged.
    const auto frame = [&](std::function<void()> action = nullptr) {
        mid.action = std::move(action);
        log.clear();
        app.StepFrames(1);
        return log;
    };
    SceneNode& f = Box("F", *canvas, {0, 0, 50, 50});
    SceneNode& g = Box("G", f, {0, 0, 10, 10});
    SceneNode& a = Box("A", *canvas, {0, 0, 100, 100});
    SceneNode& b = Box("B", *canvas, {0, 0, 100, 100});
    SceneNode& c = Box("C", a, {0, 0, 10, 10});
    SceneNode& d = Box("D", *canvas, {0, 0, 100, 100});
    SceneNode& e = Box("E", d, {0, 0, 10, 10});
    // The components are added in another order than the nodes were created, so sorting by
    // component age would fail the first expectation.
    g.AddComponent<LoggingGroup>(log);
    b.AddComponent<LoggingGroup>(log);
    c.AddComponent<LoggingGroup>(log);
    auto& aGroup = a.AddComponent<LoggingGroup>(log);
    auto& dGroup = d.AddComponent<LoggingGroup>(log);
    dGroup.SetEnabled(false);
    e.AddComponent<LoggingGroup>(log);
    f.AddComponent<Ui::SizeFitter>().SetFit(Ui::FitMode::PreferredSize, Ui::FitMode::PreferredSize);

    // C follows A within each axis because it lies in A's tree. E stands for itself while D's
    // group is off. G comes last, though its node is older than A, because it is rebuilt through
    // the fitter on F.
    EXPECT_EQ(frame(), "A0 C0 A1 C1 B0 B1 E0 E1 G0 G1 ");
    EXPECT_EQ(frame([&] { dGroup.SetEnabled(true); }), "A0 C0 A1 C1 B0 B1 D0 E0 D1 E1 G0 G1 ");
    // Without A's group, C is topmost and takes the place of its own node, created after B and
    // before D.
    EXPECT_EQ(frame([&] { aGroup.SetEnabled(false); }), "B0 B1 C0 C1 D0 E0 D1 E1 G0 G1 ");
    EXPECT_EQ(frame([&] { aGroup.SetEnabled(true); }), "A0 C0 A1 C1 B0 B1 D0 E0 D1 E1 G0 G1 ");
    // Destruction comes after the layout step: the frame that asks still lays the node out.
    EXPECT_EQ(frame([&] { Destroy(b); }), "A0 C0 A1 C1 B0 B1 D0 E0 D1 E1 G0 G1 ");
    EXPECT_EQ(frame([&] { Destroy(dGroup); }), "A0 C0 A1 C1 D0 E0 D1 E1 G0 G1 ");
    // D's group is gone by now, so E is topmost again; the inactive A takes C out with it.
    EXPECT_EQ(frame([&] { a.SetActive(false); }), "E0 E1 G0 G1 ");
    EXPECT_EQ(frame(), "E0 E1 G0 G1 ");
    EXPECT_EQ(frame([&] { a.SetActive(true); }), "A0 C0 A1 C1 E0 E1 G0 G1 ");
    // A copy joins in its nodes' place: after every older group, still before the fitters.
    a.Clone(canvas);
    EXPECT_EQ(frame(), "A0 C0 A1 C1 E0 E1 A0 C0 A1 C1 G0 G1 ");
}

}  // namespace
}  // namespace Zelt::Engine::Test
