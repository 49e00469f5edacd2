/*
 * Runs the map lottery and the level lookups on small hand-made master tables. A test installs
 * levels, nodes and limits, lets a MapBuilder draw one node for each level, and reads the result
 * back from the stages stored in the map save. The builder draws by weight within a level's group,
 * keeps to the maximums where it can, and then swaps nodes to reach the minimums. Tables, save,
 * random streams and captured log belong to the fixture and are shared by all builders in a test,
 * so Install comes before Build, and the stored stages are cleared before drawing anew.
 */
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "run/map/MapBuilder.h"
#include "run/map/MapEntry.h"

namespace Zelt::App::Run::Testing {
namespace {

// A Min of 0 asks for nothing, and a Max of 0 means no maximum, not "none allowed". The mission
// defaults to the "m1" that the tests build.
MissionNodeLimit::Fields Limit(NodeType type, int min, int max, std::string mission = "m1") {
    MissionNodeLimit::Fields f{};
    f.MissionID = mission;
    f.Type = type;
    f.Min = min;
    f.Max = max;
    return f;
}

class MapLotteryTest : public RunRulesTest {
protected:
    // Replaces all three tables each time. Leaving out the limits installs an empty limit table,
    // so rows from an earlier call in the same test do not stay in force.
    void Install(std::vector<MissionLevel::Fields> levels, std::vector<MissionNode::Fields> nodes,
                 std::vector<MissionNodeLimit::Fields> limits = {}) {
        Put<Mst::Tables::MissionLevelTable>(slots, "MissionLevel", std::move(levels));
        Put<Mst::Tables::MissionNodeTable>(slots, "MissionNode", std::move(nodes));
        slots[*Mst::TableSlot("MissionNodeLimit")] =
            Mst::Testing::MakeTable<Mst::Tables::MissionNodeLimitTable>(std::move(limits));
        // Published last, once all three slots are filled, so that the rules see one consistent
        // set.
        Publish();
    }
    // "level=node" per stored stage, in stored order.
    std::vector<std::string> Stored() {
        std::vector<std::string> out;
        // Reads the save and not a builder, so stages left by an earlier build appear here too
        // unless they were cleared.
        for (const auto& d : map.DrawnStageDataList()) out.push_back(d.MissionLevelID() + "=" + d.MissionNodeID());
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(MapLotteryTest, SingleKindLevelsComeFirstIgnoreMaximumsAndCount) {
    // The groups of l2 and l3 offer only Battle, so they are settled before l1 although l1 has the
    // lowest index. Together they make two battles against a maximum of 1.
    Install({Level("l1", 0, "mixed"), Level("l2", 1, "battles"), Level("l3", 2, "battles2")},
            {Node("b1", "battles", NodeType::Battle), Node("b2", "battles", NodeType::Battle),
             Node("b3", "battles2", NodeType::Battle), Node("x1", "mixed", NodeType::Battle),
             Node("x2", "mixed", NodeType::Rest, 0)},
            {Limit(NodeType::Battle, 0, 1)});
    MapBuilder builder(run);
    ASSERT_TRUE(builder.Build("m1"));
    auto stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(stored[0] == "l2=b1" || stored[0] == "l2=b2");
    EXPECT_EQ(stored[1], "l3=b3");
    // The two single-kind battles filled the maximum: the mixed level cannot take a third.
    EXPECT_EQ(stored[2], "l1=x2");
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Battle), 2);
    // x2 has weight 0 but is still eligible: with x1 ruled out by the maximum it is taken
    // normally, without the error that no square can be chosen.
    EXPECT_EQ(Count(Engine::LogLevel::Error, "マスが選べません"), 0);
}

TEST_F(MapLotteryTest, MaxZeroIsNoMaximum) {
    Install({Level("l1", 0, "g"), Level("l2", 1, "g"), Level("l3", 2, "g")},
            {Node("s", "g", NodeType::Shop, 5), Node("r", "g", NodeType::Rest, 0)}, {Limit(NodeType::Shop, 0, 0)});
    MapBuilder builder(run);
    ASSERT_TRUE(builder.Build("m1"));
    // s holds all the weight, so it wins as long as it is eligible. Were the maximum of 0 taken
    // literally, r would have to stand in.
    for (const auto& d : map.DrawnStageDataList()) EXPECT_EQ(d.MissionNodeID(), "s");
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Shop), 3);
}

TEST_F(MapLotteryTest, NoEligibleCandidateLogsAndExceedsTheMaximum) {
    Install({Level("l1", 0, "g"), Level("l2", 1, "g")},
            {Node("s", "g", NodeType::Shop, 1), Node("r", "g", NodeType::Rest, 1)},
            {Limit(NodeType::Shop, 0, 1), Limit(NodeType::Rest, 0, 0)});
    // Rest unlimited: no error. Now cap both at 1 with three levels.
    MapBuilder builder(run);
    ASSERT_TRUE(builder.Build("m1"));
    EXPECT_EQ(Count(Engine::LogLevel::Error, "マスが選べません"), 0);

    map.DrawnStageDataList().clear();
    // Three levels now share room for two nodes, one Shop and one Rest. The third level finds no
    // eligible candidate, logs the error once and still gets a node, so three stages are stored
    // and the build succeeds.
    Install({Level("l1", 0, "g"), Level("l2", 1, "g"), Level("l3", 2, "g")},
            {Node("s", "g", NodeType::Shop, 1), Node("r", "g", NodeType::Rest, 1)},
            {Limit(NodeType::Shop, 0, 1), Limit(NodeType::Rest, 0, 1)});
    MapBuilder second(run);
    ASSERT_TRUE(second.Build("m1"));
    EXPECT_EQ(map.DrawnStageDataList().size(), 3u);
    EXPECT_EQ(Count(Engine::LogLevel::Error, "m1.m1 マスが選べません マスの制限数を調整してください"), 1);
}

TEST_F(MapLotteryTest, TwoShortWithOneSwapStaysOneShort) {
    // l2 can only be an Event. l1 draws e1, because r1 has weight 0, and is then swapped to r1.
    // That gives one Rest of the two required and no level left to swap, yet Build still returns
    // true and the shortage stays listed.
    Install({Level("l1", 0, "er"), Level("l2", 1, "e")},
            {Node("e1", "er", NodeType::Event, 1), Node("r1", "er", NodeType::Rest, 0), Node("e2", "e", NodeType::Event)},
            {Limit(NodeType::Rest, 2, 0)});
    MapBuilder builder(run);
    ASSERT_TRUE(builder.Build("m1"));
    EXPECT_EQ(Stored(), (Strings{"l2=e2", "l1=r1"}));
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Rest), 1);
    EXPECT_EQ(builder.LimitInfo().GetShortageInfos().size(), 1u);
    EXPECT_EQ(Count(Engine::LogLevel::Info, "書き換え: Level(l1) => Node(r1, Rest)"), 1);
}

// A holds Shop at its minimum and offers the short Rest; B holds Event and offers Shop.
TEST_F(MapLotteryTest, ChainMovesShopToBThenRestToA) {
    // The first draw gives a_shop and b_event, leaving Rest one short. Changing a at once would
    // drop Shop from 1 to 0, below its minimum, so b takes over the Shop first and a is then free
    // for the Rest. The stages are stored in that order.
    Install({Level("a", 0, "ga"), Level("b", 1, "gb")},
            {Node("a_shop", "ga", NodeType::Shop, 1), Node("a_rest", "ga", NodeType::Rest, 0),
             Node("b_event", "gb", NodeType::Event, 1), Node("b_shop", "gb", NodeType::Shop, 0)},
            {Limit(NodeType::Shop, 1, 1), Limit(NodeType::Rest, 1, 0)});
    MapBuilder builder(run);
    ASSERT_TRUE(builder.Build("m1"));
    EXPECT_EQ(Stored(), (Strings{"b=b_shop", "a=a_rest"}));
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Shop), 1);
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Rest), 1);
    // The search marks levels as used along the way; the marks must be gone afterwards, or a later
    // search would skip those levels.
    for (const auto& info : builder.Undecideds()) EXPECT_FALSE(info.isUsed);
}

TEST_F(MapLotteryTest, FailedChainRestoresCountsAndOrder) {
    // The same start as above, but b offers Treasure in place of Shop. Nobody can take over the
    // Shop from a, so the Rest cannot be placed.
    Install({Level("a", 0, "ga"), Level("b", 1, "gb")},
            {Node("a_shop", "ga", NodeType::Shop, 1), Node("a_rest", "ga", NodeType::Rest, 0),
             Node("b_event", "gb", NodeType::Event, 1), Node("b_treasure", "gb", NodeType::Treasure, 0)},
            {Limit(NodeType::Shop, 1, 1), Limit(NodeType::Rest, 1, 0)});
    MapBuilder builder(run);
    ASSERT_TRUE(builder.Build("m1"));
    std::vector<std::string> before;
    for (const auto& info : builder.Undecideds()) before.push_back(info.missionNode->ID().Str());
    // Build has already tried this in vain. Calling it again directly lets the undecided levels be
    // compared before and after: a failed attempt must put back nodes, order and counts, and log
    // no rewrite.
    EXPECT_FALSE(builder.ReplaceMissionNode(NodeType::Rest));
    std::vector<std::string> after;
    for (const auto& info : builder.Undecideds()) after.push_back(info.missionNode->ID().Str());
    EXPECT_EQ(before, after);
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Shop), 1);
    EXPECT_EQ(builder.LimitInfo().Count(NodeType::Rest), 0);
    EXPECT_EQ(Count(Engine::LogLevel::Info, "書き換え"), 0);
}

TEST_F(MapLotteryTest, WeightsZeroTakeTheLastAndOneCandidateDrawsNothing) {
    Install({Level("l1", 0, "zero"), Level("l2", 1, "one")},
            {Node("z1", "zero", NodeType::Battle, 0), Node("z2", "zero", NodeType::Battle, 0),
             Node("o1", "one", NodeType::Rest, 0)});
    MapBuilder builder(run);
    // The state is saved before the build so that the draws can be counted afterwards by replaying
    // them.
    const auto start = streams[Engine::RandomStream::Map].GetState();
    ASSERT_TRUE(builder.Build("m1"));
    EXPECT_EQ(Stored(), (Strings{"l1=z2", "l2=o1"}));
    // Two zero weights still make one draw; the single candidate makes none.
    Engine::XorShiftRandom expected;
    // One Range call from the same start must reach the same state. A second draw for l2, or none
    // for l1, would leave the stream somewhere else.
    expected.SetState(start);
    expected.Range(0, 0);
    EXPECT_EQ(streams[Engine::RandomStream::Map].GetState(), expected.GetState());
}

TEST_F(MapLotteryTest, SecondVisitDrawsNothingAndDuplicateLimitsStoreNothing) {
    Install({Level("l1", 0, "g"), Level("l2", 1, "g")},
            {Node("s", "g", NodeType::Shop), Node("r", "g", NodeType::Rest)});
    MapBuilder builder(run);
    EXPECT_TRUE(builder.BuildIfNeeded("m1"));
    const auto drawn = Stored();
    const auto state = streams[Engine::RandomStream::Map].GetState();
    // A new builder has no memory of the first, so its refusal to draw can only come from the
    // stages in the save.
    MapBuilder again(run);
    EXPECT_FALSE(again.BuildIfNeeded("m1"));
    EXPECT_EQ(Stored(), drawn);
    EXPECT_EQ(streams[Engine::RandomStream::Map].GetState(), state);

    map.DrawnStageDataList().clear();
    // Two limit rows for Shop in one mission contradict each other. The build fails before storing
    // anything, and with the stages cleared above, the empty list shows it.
    Install({Level("l1", 0, "g")}, {Node("s", "g", NodeType::Shop), Node("r", "g", NodeType::Rest)},
            {Limit(NodeType::Shop, 0, 1), Limit(NodeType::Shop, 1, 2)});
    MapBuilder broken(run);
    EXPECT_FALSE(broken.Build("m1"));
    EXPECT_TRUE(map.DrawnStageDataList().empty());
    EXPECT_EQ(Count(Engine::LogLevel::Error, "two node limit rows"), 1);
}

TEST_F(MapLotteryTest, SameSeedSameDraws) {
    std::vector<MissionLevel::Fields> levels;
    std::vector<MissionNode::Fields> nodes;
    for (int i = 0; i < 8; ++i) levels.push_back(Level("l" + std::to_string(i), i, "g"));
    nodes = {Node("s", "g", NodeType::Shop, 3), Node("r", "g", NodeType::Rest, 2), Node("e", "g", NodeType::Event, 5)};
    Install(levels, nodes, {Limit(NodeType::Shop, 2, 3), Limit(NodeType::Rest, 2, 0)});
    MapBuilder first(run);
    ASSERT_TRUE(first.Build("m1"));
    const auto drawn = Stored();
    map.DrawnStageDataList().clear();
    // Puts the streams back on the seed that the first build is expected to have started from.
    // Without this, the second build would go on from where the first one stopped.
    streams.Seed(42);
    MapBuilder second(run);
    ASSERT_TRUE(second.Build("m1"));
    EXPECT_EQ(Stored(), drawn);
    // The minimums hold for the drawn map as well, so the repeated result is also a valid one and
    // not merely the same.
    EXPECT_GE(first.LimitInfo().Count(NodeType::Shop), 2);
    EXPECT_GE(first.LimitInfo().Count(NodeType::Rest), 2);
}

TEST_F(MapLotteryTest, MissionLevelsFollowTheMasterDataLoadedNow) {
    const auto mission = std::make_shared<const Mission>([] {
        Mission::Fields f{};
        f.MissionID = "m1";
        return f;
    }());
    // Asks for the levels anew on each call with the same mission object, so a sorted list
    // remembered for that mission would show up as stale after the second Install.
    auto ids = [&] {
        Strings out;
        for (const auto& l : MissionLevels(*mission)) out.push_back(l->ID().Str());
        return out;
    };
    Install({Level("b", 1, "g"), Level("a", 0, "g")}, {});
    EXPECT_EQ(ids(), (Strings{"a", "b"}));
    // Other master data with the same mission: its levels, not the ones sorted before.
    Install({Level("c", 0, "g"), Level("d", 2, "g"), Level("e", 1, "g")}, {});
    EXPECT_EQ(ids(), (Strings{"c", "e", "d"}));
}

TEST_F(MapLotteryTest, NextLevelsAreTheWholeIDsTheLastLevelAtTheIndexNames) {
    auto level = [](std::string id, int index, std::string next) {
        auto f = Level(std::move(id), index, "g");
        f.NextMissionLevelID = next;
        return f;
    };
    // Stored out of Index order; "l1" is a prefix of "l10" and "l1x" a longer form of "l1".
    Install({level("l1", 0, "l10,,l2"), level("l10", 2, ""), level("l1x", 1, "l3"), level("l2", 1, "l3,l1"),
             level("l3", 3, "")},
            {});
    const auto mission = std::make_shared<const Mission>([] {
        Mission::Fields f{};
        f.MissionID = "m1";
        return f;
    }());
    const auto levels = MissionLevels(*mission);
    Strings order;
    for (const auto& l : levels) order.push_back(l->ID().Str());
    // Sorted by Index; l1x and l2 share index 1 and keep the order in which they were stored. The
    // lookups below depend on this order.
    EXPECT_EQ(order, (Strings{"l1", "l1x", "l2", "l10", "l3"}));
    struct Case {
        int index;
        Strings next;
    };
    const Case cases[] = {
        {0, {"l2", "l10"}},  // an empty part names nothing, in the levels' order
        {1, {"l1", "l3"}},   // of two levels at one index the last one's list counts
        {2, {}},
        {7, {}},  // no level there
    };
    // For index 0 the list "l10,,l2" names l10 and l2. They come back as l2, l10, since l2 has the
    // lower index, and neither l1 nor l1x slips in through a partial match. For index 1 the list
    // of l2 counts and that of l1x is ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Strings next;
        for (const auto& l : NextLevels(levels, c.index)) next.push_back(l->ID().Str());
        EXPECT_EQ(next, c.next);
        Strings fromMission;
        // The overload that takes a mission finds the levels itself and must agree with the one
        // given a sorted list.
        for (const auto& l : NextLevels(*mission, c.index)) fromMission.push_back(l->ID().Str());
        EXPECT_EQ(fromMission, c.next);
    }

    // Both levels at the current index are marked, and only their stages.
    for (const char* id : {"l1", "l1x", "l2", "l10"}) {
        Save::Parameter::DrawnStageData stage;
        stage.SetMissionLevelID(id);
        map.DrawnStageDataList().push_back(stage);
    }
    // Index 1 is where l1x and l2 lie, so l1 before it and l10 after it must stay uncleared.
    map.SetCurrentNodeIndex(1);
    MarkCurrentLevelCleared(run, levels);
    Strings cleared;
    for (const auto& stage : map.DrawnStageDataList())
        if (stage.IsCleared()) cleared.push_back(stage.MissionLevelID());
    EXPECT_EQ(cleared, (Strings{"l1x", "l2"}));
    // The address is compared, not the content: the lookup returns the stored stage itself, so
    // changes made through it reach the save. For l3, a level that exists but has no drawn stage,
    // it returns null.
    EXPECT_EQ(DrawnStageOf(run, std::string_view("l1")), &map.DrawnStageDataList()[0]);
    EXPECT_EQ(DrawnStageOf(run, "l3"), nullptr);
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
