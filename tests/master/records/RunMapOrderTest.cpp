/*
 * Checks how a progress number becomes a map ID, how it advances, which mission a map position
 * draws and when a position is the last one. MapDataUtility reads its tables from the published
 * database, so SetUp publishes a full set and TearDown withdraws it; tests that need other
 * settings publish a second database in its place. Draws come from a scripted random source, and
 * the captured log separates ordinary fallbacks from missing data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/Doubles.h"
#include "master/records/MapDataUtility.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;

using Testing::MakeTable;

// Maps of orders 1 to 6, settings of the main and the other characters' progressions, and the
// lottery rows of two maps.
class MapOrder : public testing::Test {
protected:
    void SetUp() override {
        // Starting from empty tables means a lookup in a table not filled below finds nothing,
        // where an absent slot could fail.
        MemoryDatabase::Slots slots = Testing::EmptyTableSlots();
        std::vector<Map::Fields> maps;
        for (int order = 1; order <= 6; ++order) maps.push_back({"map_" + std::to_string(order), order});
        slots[*TableSlot("Map")] = MakeTable<MapTable>(maps);
        // MaxMapNumber caps the default character at 5 + 1 = 6 and MaxDLCMapNumber the others at 1
        // + 1 = 2. CircuitMapNumber and DLCMapNumber are orders, looked up in the map table: 6
        // leads to map_6, 4 to map_4.
        slots[*TableSlot("Setting")] = MakeTable<SettingTable>({{"CircuitMapNumber", "6"},
                                                                {"DLCMapNumber", "4"},
                                                                {"MaxDLCMapNumber", "1"},
                                                                {"MaxMapNumber", "5"}});
        // Stored in (MapID) order; rows of one position stay in their stored order.
        slots[*TableSlot("MissionLottery")] = MakeTable<MissionLotteryTable>({
            {"map_1", 0, "m_first", 1},
            {"map_1", 1, "m_light", 1},
            {"map_1", 1, "m_heavy", 3},
            {"map_1", 2, "m_last", 0},
            {"map_2", 0, "m_only", 0},
        });
        slots[*TableSlot("Character")] =
            MakeTable<CharacterTable>({{"broch", 2, Character::CharacterUnlockType::Default, {}, {}, {}},
                                       {"tirwen", 1, Character::CharacterUnlockType::Default, {}, {}, {}}});
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
        Engine::Log::AddSink(&sink);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(&sink);
        MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    // Passed in explicitly by most tests, so that they do not depend on how the default is found
    // in the character table.
    const MstString k_default = "tirwen";
    Engine::Test::ScriptedRandom random;
    Engine::CaptureSink sink;
};

TEST_F(MapOrder, ProgressAdvancesByOneAndStopsOnePastTheLastMap) {
    struct Case {
        std::int32_t current;
        const char* character;
        std::int32_t expected;
    };
    // The result is the smaller of current + 1 and the character's cap: 5 gives 6 and 6 stays 6
    // for tirwen, while broch already stops at 2.
    const Case cases[] = {
        {3, "tirwen", 4}, {5, "tirwen", 6}, {6, "tirwen", 6},          {0, "tirwen", 1}, {1, "broch", 2},
        {2, "broch", 2},  {0, "", 1},       {2147483647, "tirwen", 6},  // no wrap at the integer limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapDataUtility::IncMapOrder(c.current, c.character, k_default), c.expected)
            << c.current << " " << c.character;
    }
}

TEST_F(MapOrder, MissingBoundSettingKeepsProgressAtOne) {
    MstMemoryManager::Instance().SetDatabase(nullptr);
    MemoryDatabase::Slots slots;
    // The setting table is present but has no rows, so each cap is taken as 0 and progress stops
    // at 0 + 1. A progress of 4 is therefore pulled back to 1.
    slots[*TableSlot("Setting")] = MakeTable<SettingTable>({});
    MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
    EXPECT_EQ(MapDataUtility::IncMapOrder(0, "tirwen", k_default), 1);
    EXPECT_EQ(MapDataUtility::IncMapOrder(4, "tirwen", k_default), 1);
    EXPECT_EQ(MapDataUtility::IncMapOrder(4, "broch", k_default), 1);
}

TEST_F(MapOrder, MapOfTheProgressFallsBackToTheCircuitOrTheOtherCharactersMap) {
    struct Case {
        std::int32_t order;
        const char* character;
        const char* expected;
    };
    const Case cases[] = {
        {3, "tirwen", "map_3"}, {7, "tirwen", "map_6"},  // past the last map: the circuit map
        {3, "broch", "map_4"},                           // every other character plays the one fixed map
        {1, "broch", "map_4"},  {3, "TIRWEN", "map_4"},  // ordinal: not the default character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapDataUtility::GetMapID(c.order, c.character, k_default), c.expected)
            << c.order << " " << c.character;
    }
    // Going to the circuit map or the fixed map is normal play and must not log.
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(MapOrder, NoDefaultCharacterMakesEveryoneAnOtherCharacter) {
    // An absent default matches nobody, not even an empty character ID: the second call uses the
    // cap of the others, so 3 becomes 2 and not 4.
    EXPECT_EQ(MapDataUtility::GetMapID(3, "tirwen", MstString()), "map_4");
    EXPECT_EQ(MapDataUtility::IncMapOrder(3, "", MstString()), 2);
}

TEST_F(MapOrder, DefaultCharacterComesFromTheCharacterTable) {
    // "tirwen" has the lower Order of the two default characters.
    EXPECT_EQ(MapDataUtility::GetMapID(2, "tirwen"), "map_2");
    // broch is unlocked by default as well, but with Order 2 against 1 it is not the default
    // character and gets the fixed map.
    EXPECT_EQ(MapDataUtility::GetMapID(2, "broch"), "map_4");
    EXPECT_EQ(MapDataUtility::IncMapOrder(5, "tirwen"), 6);
}

TEST_F(MapOrder, FallbackMapWithoutARowGivesAnEmptyIDAndAnError) {
    // Takes the slots of the published database and replaces just the settings, so the maps and
    // characters stay as SetUp made them.
    MemoryDatabase::Slots slots = MstMemoryManager::Instance().DB()->Tables();
    slots[*TableSlot("Setting")] = MakeTable<SettingTable>({{"CircuitMapNumber", "9"}});
    MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
    // Order 8 has no map, and neither has the circuit order 9 used in its stead, so both steps
    // miss and an error is logged.
    EXPECT_EQ(MapDataUtility::GetMapID(8, "tirwen", k_default), "");
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(MapOrder, MissionDrawFollowsTheWeightsOfThePosition) {
    // Weights 1 and 3: a draw of 0 takes the first, 1 to 3 the second.
    random.PushInt(0).PushInt(1).PushInt(3);
    EXPECT_EQ(MapDataUtility::DrawLotsMissionID("map_1", 1, random), "m_light");
    EXPECT_EQ(MapDataUtility::DrawLotsMissionID("map_1", 1, random), "m_heavy");
    EXPECT_EQ(MapDataUtility::DrawLotsMissionID("map_1", 1, random), "m_heavy");
    // A single candidate is taken without a draw, even with weight 0.
    EXPECT_EQ(MapDataUtility::DrawLotsMissionID("map_2", 0, random), "m_only");
    // The three weighted calls used up the three scripted numbers; a draw skipped there would
    // leave one over.
    EXPECT_EQ(random.Remaining(), 0u);
}

TEST_F(MapOrder, MissionDrawWithoutCandidatesGivesEmptyAndAnError) {
    // A known map without rows at position 5 and an unknown map end the same way, with one error
    // each.
    EXPECT_EQ(MapDataUtility::DrawLotsMissionID("map_1", 5, random), "");
    EXPECT_EQ(MapDataUtility::DrawLotsMissionID("nowhere", 0, random), "");
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), 2u);
}

TEST_F(MapOrder, LastAreaIsTheHighestPositionOfTheMap) {
    struct Case {
        const char* map;
        std::int32_t position;
        bool last;
    };
    // Position 3 lies beyond map_1's highest position, 2, and still counts as last, so the test is
    // at or above the highest, not equal to it.
    const Case cases[] = {
        {"map_1", 2, true}, {"map_1", 3, true}, {"map_1", 1, false}, {"map_1", 0, false}, {"map_2", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapDataUtility::IsLastMap(c.map, c.position), c.last) << c.map << c.position;
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(MapOrder, MapWithoutLotteryRowsCountsAsItsLastAreaAndLogs) {
    // map_6 has a row in the map table but none in the lottery. Answering true lets a run end
    // there; the error tells of the missing rows.
    EXPECT_TRUE(MapDataUtility::IsLastMap("map_6", 0));
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Zelt::App::Mst
