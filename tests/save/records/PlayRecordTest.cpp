/*
 * Checks the history of finished runs: what a record takes from the live run, which record gives
 * way when the list is full, and how the list is stored. Adding a record reads the map, the deck
 * and the clock at that moment, so the tests prepare those before they call AddRecord. Long lists
 * are read from JSON instead, which allows locked records and sizes above the limit.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/runtime/DateTime.h"
#include "engine/testkit/Doubles.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Reason = PlayRecordData::ReasonID;
using NodeType = MapParameter::NodeType;

// The mission levels are chosen for the node counts: each row holds an ID, its place in the map
// and a running number. The map m4 starts its running number at 0, the others at 1.
class PlayRecordTest : public SaveTest {
protected:
    PlayRecordTest() {
        Master().characters = {{"hero", 0, 0}};
        Master().areaNames = {{"m1", "AREA_1"}, {"m2", "AREA_2"}, {"m3", "AREA_3"}, {"m4", "AREA_4"}};
        Master().missionLevels = {{"m1", {{"l1", 0, 1}, {"l2", 1, 4}}},
                                  {"m2", {{"k1", 0, 1}, {"k2", 1, 2}, {"k3", 2, 6}}},
                                  {"m3", {{"n1", 0, 1}}},
                                  // A map whose start node is a level of its own, before the first step.
                                  {"m4", {{"s0", 0, 0}, {"s1", 1, 1}}}};
        User().Initialize();
    }
    // Asks the slot on each call, so that after a Load the tests look at what was read.
    PlayRecordParameter& Records() { return *User().PlayRecord().Data(); }
    // Builds records r0, r1 and so on, oldest first, with the first lockedFirst of them locked.
    // The numbered enemy IDs let a test tell which record was evicted.
    std::shared_ptr<PlayRecordParameter> WithRecords(int count, int lockedFirst) {
        std::string text = "{\"m_records\":[";
        for (int i = 0; i < count; ++i) {
            if (i) text += ",";
            text += "{\"m_lock\":" + std::string(i < lockedFirst ? "true" : "false") + ",\"m_enemyID\":\"r" +
                    std::to_string(i) + "\"}";
        }
        text += "]}";
        return ReadShared<PlayRecordParameter>(text);
    }
};

// The list holds 100 records including the new one, and locked records are passed over. With r0 to
// r2 locked, r3 goes instead. A list of 103 must lose four to take one more, r0 to r3, so the case
// looks for the last of them. With 99 stored there is room and nothing is removed.
TEST_F(PlayRecordTest, FullListEvictsTheOldestUnlockedRecord) {
    struct Case { int stored; int locked; int count; const char* removed; };
    for (Case c : {Case{100, 0, 100, "r0"}, Case{100, 3, 100, "r3"}, Case{99, 0, 100, nullptr},
                   Case{103, 0, 100, "r3"}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " locked " + std::to_string(c.locked));
        auto records = WithRecords(c.stored, c.locked);
        ASSERT_TRUE(records);
        records->AddRecord(Reason::Retire, "new");
        EXPECT_EQ(static_cast<int>(records->Records().size()), c.count);
        EXPECT_EQ(records->RecordCount(), c.count);
        EXPECT_EQ(records->Records().back()->EnemyID(), "new");
        if (c.removed) {
            for (const auto& r : records->Records()) EXPECT_NE(r->EnemyID(), c.removed);
        }
    }
}

// With nothing to evict, the new record is still added and the list grows to 101, past its usual
// limit, with one warning.
TEST_F(PlayRecordTest, EveryRecordLockedStopsEvictionInsteadOfLooping) {
    auto records = WithRecords(100, 100);
    ASSERT_TRUE(records);
    User().Map().Data()->SetStartMissionID("m1");
    records->AddRecord(Reason::Defeat, "new");
    EXPECT_EQ(records->Records().size(), 101u);
    EXPECT_EQ(m_app.Log().Lines(Engine::LogLevel::Warning),
              std::vector<std::string>{"PlayRecordParameter: every stored record is locked; none is removed."});
}

// At node 0 of a later map the run is still credited to the previous area: m3 after m2 gives
// AREA_2. The counts match differences of the running numbers: 4 - 1 = 3 for m1 at node 1, 2 - 1 =
// 1 for m2 at node 1, and 6 - 1 = 5 for the whole of m2. At node 0 of a first map the count is 1.
TEST_F(PlayRecordTest, AreaInfoNamesTheAreaAndCountsNodes) {
    struct Case { int order; std::string current; std::string previous; int node; const char* area; int count; };
    for (const Case& c : {Case{0, "m1", "", 0, "AREA_1", 1}, Case{0, "m1", "", 1, "AREA_1", 3},
                          Case{2, "m3", "m2", 0, "AREA_2", 5}, Case{1, "m2", "m1", 1, "AREA_2", 1},
                          Case{0, "m4", "", 0, "AREA_4", 1}}) {
        SCOPED_TRACE(c.current + " " + std::to_string(c.node));
        MapParameter map;
        map.SetMissionOrder(c.order);
        map.SetCurrentMissionID(c.current);
        map.SetPreviousMissionID(c.previous);
        map.SetCurrentNodeIndex(c.node);
        auto info = PlayRecordData::GetAreaInfo(map);
        EXPECT_EQ(info.areaNameID, c.area);
        EXPECT_EQ(info.nodeCount, c.count);
    }
}

TEST_F(PlayRecordTest, SetupCopiesTheRunAndTheDeckAtTheEnd) {
    // UTC is 05:06:07 and the local offset nine hours, so a mix-up of the two shows in the hour.
    Engine::Test::FakeWallClock clock(Engine::DateTime::FromParts(2026, 3, 4, 5, 6, 7),
                                      9 * 3600 * Engine::DateTime::kTicksPerSecond);
    Engine::DateTime::SetClock(&clock);
    auto& map = *User().Map().Data();
    map.SetStartMissionID("m1");
    map.SetMoney(77);
    map.AddPassedNodeType(NodeType::Start);
    map.AddPassedNodeType(NodeType::Battle);
    map.AddAchievedCommission("cm", false, 30);
    map.TryAddCharm(std::make_shared<CharmData>("x", false));
    auto card = std::make_shared<CardData>("A", 1);
    User().Deck().Data()->CardDataList().Add(card);

    auto record = Records().AddRecord(Reason::ClearCircuit, "boss");
    // The live run is reset before the record is examined; whatever the record still knows, it
    // holds itself.
    User().Reset();
    EXPECT_EQ(record->CharaID(), "hero");
    EXPECT_EQ(record->Money(), 77);
    EXPECT_EQ(record->AreaNameID(), "AREA_1");
    ASSERT_EQ(record->Cards().size(), 1u);
    EXPECT_EQ(record->Cards()[0].CardID(), "A");
    EXPECT_EQ(record->Charms().size(), 1u);
    EXPECT_EQ(record->AchievedCommissions().size(), 1u);
    // The last node type is not in the map's list. It is added for the result from the reason:
    // Clear for ClearCircuit, Failed for Retire.
    EXPECT_EQ(record->GetNodeTypesAddResult(),
              (std::vector<NodeType>{NodeType::Start, NodeType::Battle, NodeType::Clear}));
    EXPECT_EQ(record->CreateTimeUtcTicks(), Engine::DateTime::UtcNow().ticks);
    EXPECT_EQ(record->CreateTimeUtcTicks(), Engine::DateTime::FromParts(2026, 3, 4, 5, 6, 7).ticks);
    // The ticks are stored in UTC and turned into local time when asked for: 5 + 9 = 14.
    EXPECT_EQ(record->GetCreateTime().Hour(), 14);

    // The name is put in the table after the record was made, so the title is looked up when asked
    // for and the record keeps just the ID and the points.
    Master().glossaryNames = {{"cm", "Clear the woods"}};
    EXPECT_EQ(record->GetCommissionsTitleAndPoints(),
              (std::vector<std::pair<std::string, int>>{{"Clear the woods", 30}}));

    auto retired = Records().AddRecord(Reason::Retire, "");
    EXPECT_EQ(retired->GetNodeTypesAddResult().back(), NodeType::Failed);
    // The clock is a local of this test, so the global pointer to it must not outlive the test.
    Engine::DateTime::SetClock(nullptr);
}

TEST_F(PlayRecordTest, RecordsSurviveAWriteWithEnumsAsIntegers) {
    Records().AddRecord(Reason::DefeatByEnemy, "e9");
    User().PlayRecord().Save();
    auto json = *Engine::Json::Parse(Store().GetString("PlayRecordParameter"));
    // The reason is stored as its number, so renumbering the enum would change the meaning of
    // records already saved.
    EXPECT_EQ(json["m_records"][0]["m_reason"], 3);
    User().PlayRecord().Load();
    ASSERT_EQ(Records().RecordCount(), 1);
    EXPECT_EQ(Records().Records()[0]->Reason(), Reason::DefeatByEnemy);
    EXPECT_EQ(Records().Records()[0]->EnemyID(), "e9");
}

}  // namespace
}  // namespace Zelt::App::Save::Test
