/*
 * Checks the parts of the map view one by one, without the map scene: where the scroller puts a
 * node, how an anchor moves between its clips, when the character marker follows its target, and
 * which node kind a mission candidate gets. The view tests build a few nodes in a test app and
 * step frames to let time pass. The node kind tests need no app, but they replace the shared
 * master database and so must clear it afterwards.
 */
#include <gtest/gtest.h>

#include "MapSceneTestSupport.h"
#include "master/records/RecordTestSupport.h"
#include "engine/anim/ClipSet.h"
#include "engine/ui/Canvas.h"
#include "master/records/Battle.h"
#include "master/records/MissionNode.h"
#include "master/records/RecordTestSupport.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Map::Testing {
namespace {

using Engine::SceneNode;
using UI::TemplateLayout::Place;

// A 1000-wide viewport over a map of the given width, with nodes at the given x (from the map's left).
class ScrollerFixture : public ::testing::Test {
protected:
    // Builds a canvas, a viewport, the scroll content and a map node with its children, then hands
    // these to a new scroller. A second call in one test builds another set and points scroll and
    // scroller at it.
    void Build(float mapWidth, std::vector<float> xs) {
        auto& canvas = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Canvas"));
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto& viewport = Place(SceneNode::CreateUi("Viewport", &canvas), {0, 0}, {1000, 500});
        scroll = &viewport.AddComponent<Engine::Ui::ScrollRect>();
        auto& content = SceneNode::CreateUi("Content", &viewport);
        auto& rect = *content.GetRectTransform();
        // Both x anchors are 0, so the x size delta is the content's full width. The y anchors
        // span the viewport, so a y delta of 0 means the same height. The left pivot lets the
        // content grow to the right from the viewport's left edge.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 1});
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({mapWidth, 0});
        scroll->SetContent(&rect);
        scroll->SetVertical(false);
        auto& mapNode = SceneNode::CreateUi("Map", &content);
        auto& mapRect = *Place(mapNode, {0, 0}, {mapWidth, 500}).GetRectTransform();
        mapRect.SetAnchorMin({0, 0.5f});
        mapRect.SetAnchorMax({0, 0.5f});
        mapRect.SetPivot({0, 0.5f});
        mapRect.SetAnchoredPosition({0, 0});
        std::vector<SceneNode*> nodes;
        // Place takes an offset from the parent's centre while xs count from the map's left edge,
        // hence half the width is taken off: x = 100 on a 3000-wide map becomes -1400.
        for (float x : xs) nodes.push_back(&Place(SceneNode::CreateUi("Node", &mapNode), {x - mapWidth * 0.5f, 0}, {100, 100}));
        scroller = &viewport.AddComponent<MapScroller>();
        scroller->SetScrollArea(scroll);
        scroller->Setup(&mapNode, nodes);
        app.StepFrames(1);
    }

    Engine::Test::TestApp app{{.seed = 7}};
    // Borrowed pointers to components on the nodes that Build made last; null until it has run.
    Engine::Ui::ScrollRect* scroll = nullptr;
    MapScroller* scroller = nullptr;
};

TEST_F(ScrollerFixture, NodePositionsCentreAMiddleNodeAndPinTheEnds) {
    Build(3000, {100, 200, 1500, 2900, 2950});
    struct Case {
        int index;
        float expected;
    };
    // With a viewport of 1000 and a map of 3000, the scroll range is 2000. Node 2 gives (1500 -
    // 500) / 2000 = 0.5. Node 1 would give -0.15 and node 3 would give 1.2, so they are clamped to
    // 0 and 1. An index below the list counts as the start and one past it as the end.
    for (const Case& c : {Case{-1, 0.0f}, Case{0, 0.0f}, Case{1, 0.0f} /* centred left of the start */,
                          Case{2, 0.5f}, Case{3, 1.0f} /* centred right of the end */, Case{4, 1.0f}, Case{9, 1.0f}}) {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(scroller->GetNodeTargetNormalizedPosition(c.index), c.expected);
    }
    // A middle node that fits: (x - V/2) / (C - V).
    Build(3000, {100, 1000, 2900});
    // Here (1000 - 500) / (3000 - 1000) = 0.25.
    EXPECT_FLOAT_EQ(scroller->GetNodeTargetNormalizedPosition(1), 0.25f);
}

TEST_F(ScrollerFixture, AMapAsWideAsTheViewportShowsTheLeftEndButForTheLastNode) {
    // Map and viewport are equally wide, so the scroll range is 0 and the formula would divide by
    // zero. The first and middle nodes must give 0, and the last is still pinned to 1.
    Build(1000, {100, 500, 900});
    EXPECT_EQ(scroller->GetNodeTargetNormalizedPosition(0), 0.0f);
    EXPECT_EQ(scroller->GetNodeTargetNormalizedPosition(1), 0.0f);
    EXPECT_EQ(scroller->GetNodeTargetNormalizedPosition(2), 1.0f);
}

TEST_F(ScrollerFixture, ASecondScrollStopsTheFirstWhereItStands) {
    Build(3000, {100, 1500, 2900});
    // Starts from the left end, so a position between 0 and 1 later on can only come from the
    // first scroll being under way.
    scroller->ScrollNodeTargetNormalizedPosition(0);
    auto first = scroller->ScrollTo(2, 1.0f);
    app.StepFrames(15);
    const float midway = scroll->HorizontalNormalizedPosition();
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 1.0f);
    auto second = scroller->ScrollTo(1, 1.0f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    // Killed, not completed: the position stays where the first scroll had got to.
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), midway);
    app.StepFrames(90);
    EXPECT_FALSE(scroller->IsScrolling());
    // Node 1 at x = 1500 belongs at 0.5. A first scroll still running would have gone on pulling
    // the view towards 1.
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-4f);
}

std::shared_ptr<const Engine::ClipSet> AnchorClips() {
    // "Selecting" has a short length and does not loop, so it comes to an end and "Selected" can
    // follow. "Selected" loops, so it is still playing whenever a test looks.
    return Engine::ClipSet::FromJson(nlohmann::json{
        {"default", "Default"},
        {"states", nlohmann::json::array({{{"name", "Default"}, {"length", 0}}, {{"name", "Selecting"}, {"length", 0.2}},
                                          {{"name", "Selected"}, {"length", 1.0}, {"loop", true}}, {{"name", "Start"}, {"length", 0.5}}})}});
}

TEST(NodeAnchorTest, SelectingEndsInSelectedUnlessDeselectedMeanwhile) {
    Engine::Test::TestApp app{{.seed = 7}};
    auto& node = SceneNode::Create("Anchor");
    auto& player = node.AddComponent<Engine::ClipPlayer>(AnchorClips());
    auto& anchor = node.AddComponent<NodeAnchor>();
    anchor.Setup(&player, &node);

    anchor.Selected();
    EXPECT_TRUE(player.IsPlaying("Selecting"));
    app.StepFrames(20);
    EXPECT_TRUE(player.IsPlaying("Selected"));

    // Selected and at once deselected: the default clip stays, "Selected" never follows.
    anchor.Deselected();
    anchor.Selected();
    anchor.Deselected();
    // Longer than the 20 frames that were enough above for "Selecting" to end, so a follow-up left
    // over from the cancelled selection would have shown itself by now.
    app.StepFrames(30);
    EXPECT_FALSE(player.IsPlaying("Selected"));
    EXPECT_FALSE(player.IsPlaying("Selecting"));
    EXPECT_FALSE(anchor.IsSelected());
}

TEST(MapCharaTest, FollowsItsTargetOnlyWhenTheTargetMoves) {
    Engine::Test::TestApp app{{.seed = 7}};
    auto& target = SceneNode::Create("Target");
    target.GetTransform().SetPosition({10, 20, 0});
    auto& marker = SceneNode::Create("Marker");
    auto& chara = marker.AddComponent<Chara::MapChara>();
    chara.SetTarget(&target);
    app.StepFrames(3);
    // Three frames but one move: the first placement counts, and the later frames find the target
    // where it was.
    EXPECT_EQ(chara.MoveCount(), 1);
    EXPECT_EQ(marker.GetTransform().Position(), (Engine::Vector3{10, 20, 0}));
    target.GetTransform().SetPosition({50, 20, 0});
    app.StepFrames(1);
    EXPECT_EQ(marker.GetTransform().Position(), (Engine::Vector3{50, 20, 0})) << "in the same frame, after the updates";
    EXPECT_EQ(chara.MoveCount(), 2);
}

// Node kinds by candidate type and battle rank, over a small master database.
class TemplateKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Begins with empty slots and fills only the battle table, the one these cases need rows
        // from.
        auto slots = Mst::Testing::EmptyTableSlots();
        std::vector<Mst::Class::Battle::Fields> battles;
        // In ID order, as the table keeps its rows.
        for (auto [id, rank] : {std::pair{"b_boss", 3}, std::pair{"b_elite", 2}, std::pair{"b_normal", 1}}) {
            Mst::Class::Battle::Fields f{};
            f.ID = id;
            f.Rank = rank;
            battles.push_back(f);
        }
        slots[*Mst::TableSlot("Battle")] = Mst::Testing::MakeTable<Mst::Tables::BattleTable>(std::move(battles));
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(slots));
    }
    // The manager is shared by the whole test program, so this small database must not stay behind
    // for the next test.
    void TearDown() override { Mst::MstMemoryManager::Instance().SetDatabase(nullptr); }
    static Mst::Class::MissionNode Candidate(Mst::Class::MissionNode::NodeType type, std::string stage = "") {
        Mst::Class::MissionNode::Fields f{};
        f.ID = "n";
        f.Type = type;
        f.StageID = stage;
        return Mst::Class::MissionNode(std::move(f));
    }
};

TEST_F(TemplateKindTest, KindsByTypeAndRankAndClearErrorsForTheRest) {
    using T = Mst::Class::MissionNode::NodeType;
    struct Case {
        T type;
        const char* stage;
        // The map's own node kind, a different enum from T, which is the master data's type.
        NodeType expected;
    };
    // Only battles are split by their record: rank 1 gives Battle, 2 EliteBattle and 3 BossBattle.
    // The stages "e", "t", "s" and "r" have no rows set up here, yet their kinds are found, so for
    // those the type alone decides.
    for (const Case& c : {Case{T::First, "", NodeType::Start}, Case{T::Battle, "b_normal", NodeType::Battle},
                          Case{T::Battle, "b_elite", NodeType::EliteBattle}, Case{T::Battle, "b_boss", NodeType::BossBattle},
                          Case{T::Event, "e", NodeType::Event}, Case{T::Treasure, "t", NodeType::Treasure},
                          Case{T::Shop, "s", NodeType::Shop}, Case{T::Rest, "r", NodeType::Rest}}) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(MapInitializer::TemplateKindOf(Candidate(c.type, c.stage)), c.expected);
    }
    // Caught by hand because the message matters too: it must end with the ID of the stage that
    // was not found. FAIL() covers the case where nothing is thrown.
    try {
        MapInitializer::TemplateKindOf(Candidate(T::Battle, "b_gone"));
        FAIL() << "a battle without its record has no template";
    } catch (const Engine::NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "対応するバトルが存在しません。b_gone");
    }
    EXPECT_THROW(MapInitializer::TemplateKindOf(Candidate(T::InValid)), Engine::NotSupportedError);
}

}  // namespace
}  // namespace Zelt::App::Map::Testing
