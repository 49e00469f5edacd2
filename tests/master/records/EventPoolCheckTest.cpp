/*
 * Writes small JSON master tables to a scratch folder and asks Tool::DryEventPools which event
 * groups a run could use up before its last event node. The fixture's SetUp writes the tables that
 * stay the same, then each test calls Areas to add the nodes and node limits that make its pools
 * tight or wide. The check answers with one text line per problem, and an empty list means the
 * pools hold. The same finding is looked for through the masterdb "check" command, and a last test
 * without the fixture runs the check on the sample content.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "master/records/EventPoolCheck.h"
#include "master/records/MasterDbTool.h"

namespace Zelt::App::Mst {
namespace {

namespace fs = std::filesystem;

// Ends each line with a newline, so a part searched for in the joined text can only match within
// one line, and a failed expectation prints the lines apart.
std::string PoolLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// One map of two areas, each of three levels that mix a battle with the events of the area's group.
class EventPoolCheck : public testing::Test {
protected:
    // Leaves out MissionNode and MissionNodeLimit, which Areas writes, so a test has to call Areas
    // before it runs the check.
    void SetUp() override {
        // A folder per test: ctest runs this suite's tests side by side.
        dir = fs::path(testing::TempDir()) /
              (std::string("event_pool_check_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run left behind, as TearDown may not have been
        // reached then.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("Character", R"([{"ID": "hero", "UnlockType": "Default"}, {"ID": "ghost", "UnlockType": "ViewOnly"}])");
        // Events name a reward by its RewardID, not by its ID. The row "rw_link" leads on to the
        // "rw_cards" rows through its MasterID, so the check has to follow the link to learn that
        // only cards wait behind it.
        Write("Reward", R"([
            {"ID": "r_money", "RewardID": "rw_money", "Type": "Money", "MasterID": "Money"},
            {"ID": "r_special", "RewardID": "rw_special", "Type": "SpecialCardSelect", "MasterID": "x"},
            {"ID": "r_link", "RewardID": "rw_link", "Type": "Reward", "MasterID": "rw_cards"},
            {"ID": "r_card", "RewardID": "rw_cards", "Type": "Card", "MasterID": "card_a"}])");
        // The raw string keeps the backslash, so JSON turns it into a line break inside ev_b's
        // list: reward IDs may be parted by a comma and a newline. IgnoreCharacters is a comma
        // list too.
        Write("DungeonEvent", R"([
            {"ID": "ev_a", "IgnoreCharacters": "", "RewardIDs": "rw_money"},
            {"ID": "ev_b", "IgnoreCharacters": "", "RewardIDs": "rw_money,\nrw_money"},
            {"ID": "ev_c", "IgnoreCharacters": "", "RewardIDs": ""},
            {"ID": "ev_fox", "IgnoreCharacters": "", "RewardIDs": "rw_money,rw_special"},
            {"ID": "ev_linked", "IgnoreCharacters": "", "RewardIDs": "rw_link"},
            {"ID": "ev_not_hero", "IgnoreCharacters": "ghost,hero", "RewardIDs": "rw_money"}])");
        // Order puts m1 before m2 on the map, so events drawn in m1 count as possibly used when m2
        // is judged.
        Write("MissionLottery", R"([{"MapID": "map", "Order": 0, "MissionID": "m1", "Weight": 1},
                                    {"MapID": "map", "Order": 1, "MissionID": "m2", "Weight": 1}])");
        std::string levels = "[";
        // Three levels for each mission; m = 2 and i = 1 gives level "l21" of mission "m2" with
        // Index 1 and group "g2". The text starts as "[", so a size above 1 means a level is
        // already there and a comma is due.
        for (int m = 1; m <= 2; ++m)
            for (int i = 0; i < 3; ++i)
                levels += std::string(levels.size() > 1 ? "," : "") + R"({"ID": "l)" + std::to_string(m) + std::to_string(i) +
                          R"(", "MissionID": "m)" + std::to_string(m) + R"(", "Index": )" + std::to_string(i) +
                          R"(, "GroupID": "g)" + std::to_string(m) + "\"}";
        Write("MissionLevel", levels + "]");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the table is complete on disk
    // before the check reads it. Writing a table again replaces its old text.
    void Write(const std::string& table, const std::string& text) { std::ofstream(dir / (table + ".json")) << text; }
    // Each area's events and its most event nodes (0: as many as it has levels).
    void Areas(const std::vector<std::string>& first, int firstMax, const std::vector<std::string>& second, int secondMax) {
        // A battle node in each group makes its levels mixed ones, where an event is possible but
        // not certain.
        std::string nodes = R"([{"ID": "n1_b", "GroupID": "g1", "Weight": 3, "Type": "Battle", "StageID": "b"},
                                {"ID": "n2_b", "GroupID": "g2", "Weight": 3, "Type": "Battle", "StageID": "b"})";
        // Counts on through both areas, so the node IDs stay unique even when the two groups share
        // an event.
        int n = 0;
        for (const auto& [group, events] : {std::pair{"g1", first}, std::pair{"g2", second}})
            for (const auto& event : events)
                nodes += std::string(R"(, {"ID": "n)") + std::to_string(n++) + R"(", "GroupID": ")" + group +
                         R"(", "Weight": 2, "Type": "Event", "StageID": ")" + event + "\"}";
        Write("MissionNode", nodes + "]");
        Write("MissionNodeLimit", R"([{"MissionID": "m1", "Type": "Event", "Min": 1, "Max": )" + std::to_string(firstMax) +
                                      R"(}, {"MissionID": "m2", "Type": "Event", "Min": 0, "Max": )" +
                                      std::to_string(secondMax) + "}]");
    }

    fs::path dir;
};

TEST_F(EventPoolCheck, AGroupThatARunCanUseUpBeforeItsLastEventNodeIsAProblem) {
    struct Case {
        const char* name;
        std::vector<std::string> first;
        int firstMax;
        std::vector<std::string> second;
        int secondMax;
        std::vector<std::string> said;  // each a part of one line; none: the pools hold
    };
    // A pool holds when it has more usable events than may have run before its last event node.
    // With ev_a and ev_b for two nodes, one may be gone before the second, and one is left. In the
    // third case two may be gone from the first area and one more from the second's own first
    // node, so all three of its events can be used up.
    const Case cases[] = {
        {"two events for two nodes, a third for the next area", {"ev_a", "ev_b"}, 2, {"ev_c"}, 1, {}},
        {"the next area shares one event and keeps another", {"ev_a", "ev_b"}, 2, {"ev_a", "ev_c"}, 1, {}},
        // The first area may have run both of the second's shared events.
        {"the next area's third node", {"ev_a", "ev_b"}, 2, {"ev_a", "ev_b", "ev_c"}, 2,
         {"mission 'm2' draws up to 2 event node(s) of the group (2 in all) after up to 2 on the map before it",
          "always has 'ev_a', 'ev_b', 'ev_c', of which 3 may have run"}},
        {"a special card a full hand refuses", {"ev_a", "ev_fox"}, 2, {"ev_c"}, 1,
         {"group 'g1'", "for 'hero'", "(refused at times: 'ev_fox' by its reward 'rw_special')"}},
        {"a link to cards that can all be refused", {"ev_a", "ev_linked"}, 2, {"ev_c"}, 1,
         {"'ev_linked' by its reward 'rw_link'"}},
        // The viewing-only character plays no run.
        {"an event the character may not play", {"ev_a", "ev_not_hero"}, 2, {"ev_c"}, 1, {"always has 'ev_a', of which 1"}},
        {"no maximum: every mixed level may be an event", {"ev_a", "ev_b"}, 0, {"ev_c"}, 1,
         {"draws up to 3 event node(s) of the group (3 in all) after up to 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the two tables of the case before, so the cases can share one folder.
        Areas(c.first, c.firstMax, c.second, c.secondMax);
        const auto lines = Tool::DryEventPools(dir);
        // Exactly one line in a failing case also shows that the other area, whose pool holds, is
        // not reported along with it.
        EXPECT_EQ(lines.size(), c.said.empty() ? 0u : 1u) << PoolLines(lines);
        for (const auto& part : c.said)
            EXPECT_NE(PoolLines(lines).find(part), std::string::npos) << part << "\n" << PoolLines(lines);
    }
}

// ev_fox can be refused, which leaves ev_a alone for two nodes. The finding goes to the normal
// output with status 1, and the text is checked too, so that the status is tied to this pool.
TEST_F(EventPoolCheck, MasterdbCheckFailsOnAPoolThatRunsDry) {
    Areas({"ev_a", "ev_fox"}, 2, {"ev_c"}, 1);
    std::ostringstream out, err;
    EXPECT_EQ(Tool::RunMasterDb({"check", dir.string()}, out, err), 1);
    EXPECT_NE(out.str().find("the events of group 'g1' can run out on map 'map'"), std::string::npos) << out.str();
}

TEST(EventPoolCheckShipped, TheSampleMapsNeverRunOutOfEvents) {
    // Without the variable the test expects to be started from the source root.
    const char* source = std::getenv("ZELT_SOURCE_DIR");
    const fs::path content = (source ? fs::path(source) : fs::current_path()) / "content/master";
    // Stops here with the path in the message when the folder is wrong, so a bad working directory
    // is not mistaken for a result about the pools.
    ASSERT_TRUE(fs::is_regular_file(content / "DungeonEvent.json")) << content;
    const auto lines = Tool::DryEventPools(content);
    EXPECT_TRUE(lines.empty()) << PoolLines(lines);
}

}  // namespace
}  // namespace Zelt::App::Mst
