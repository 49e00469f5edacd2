/*
 * Fixes the stored form of the save records: the member names and their order, the defaults
 * written for nested records, and what older or partial JSON loads as. Stored data is found again
 * by these names, so a renamed member would make existing saves fall back to its default. The
 * records are written with ToJson and read with ReadInto, which fills an object that already
 * exists and leaves members absent from the text as they were. The last test goes through User()
 * to check that a full reset replaces the slots.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Random.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

// The member names of a record's JSON, in written order.
template <class T>
std::vector<std::string> Keys(const T& record) {
    std::vector<std::string> keys;
    std::string text = Engine::Json::ToJson(record);
    // The ordered variant keeps members as they stand in the text; plain nlohmann::json sorts them
    // by name, which would hide a change of order.
    auto json = nlohmann::ordered_json::parse(text);
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    return keys;
}

using StoredFieldsTest = SaveTest;

TEST_F(StoredFieldsTest, EverySlotWritesItsFieldsUnderTheirExactNamesInOrder) {
    // Whole lists are compared, so an added, dropped, renamed or moved member fails here.
    EXPECT_EQ(Keys(PlayerParameter{}),
              (std::vector<std::string>{"m_playableCharacterID", "m_playableCharacterIDList",
                                        "m_unconfirmedPlayableCharacterIDList", "m_reputationPoint", "m_styleID",
                                        "m_styleDataList", "m_strategyBonusList", "m_pointUnlockAbilityList",
                                        "m_costumeID", "m_costumeIDList", "m_unconfirmedCostumeIDList",
                                        "m_acquiredCardList", "m_acquiredSpecialCardList", "m_acquiredCharmList",
                                        "m_saveDungeonProgressList", "m_encounteredEnemyList", "m_difficulty",
                                        "m_unconfirmedPointExchangeList"}));
    MapParameter map;
    EXPECT_EQ(Keys(map),
              (std::vector<std::string>{"m_hp", "m_maxHP", "m_mapID", "m_missionOrder", "m_currentMissionID",
                                        "m_previousMissionID", "m_currentNodeIndex", "m_drawnStageDataList",
                                        "m_passedNodeTypes", "m_executedEventIDList", "m_isCircuit", "m_money",
                                        "m_charmDataList", "m_charmIndexsInOrderUsed", "m_styleID", "m_costumeID",
                                        "m_playableCharacterID", "m_cardRemovalCount", "m_freeBuyCount",
                                        "m_restRateUP", "m_upgradeCardData", "m_achievedCommissions",
                                        "m_usedSpecialCardIds", "m_elapsedTime", "m_difficulty",
                                        "m_sceneTransitionData", "m_runSeed"}));
    DeckParameter deck;
    EXPECT_EQ(Keys(deck), (std::vector<std::string>{"m_cardDataList", "m_shuffledCardDataList", "m_specialCardList"}));
    EXPECT_EQ(Keys(LockParameter{}), (std::vector<std::string>{"m_cardLockDataList", "m_charmLockDataList",
                                                                "m_homeButtonLockData", "m_magicianStyleLockData"}));
    EXPECT_EQ(Keys(SoundParameter{}),
              (std::vector<std::string>{"m_bgmVolume", "m_seVolume", "m_voiceVolume", "m_bgmChangeVolume",
                                        "m_overrideTitleBgmList", "m_overrideHomeBgmList", "m_overrideBattleBgmList",
                                        "m_overrideBossBattleBgmList"}));
    PlayRecordData record;
    EXPECT_EQ(Keys(record),
              (std::vector<std::string>{"m_lock", "m_reason", "m_charaID", "m_styleID", "m_costumeID", "m_difficulty",
                                        "m_hp", "m_maxHp", "m_money", "m_dungeonProgress", "m_areaNameID",
                                        "m_nodeCount", "m_enemyID", "m_time", "m_cards", "m_charms", "m_nodeTypes",
                                        "m_specialCardIDs", "m_achievedCommissions", "m_createTimeUtcTicks"}));
    // This ID is spelled "m_Id", unlike the "m_id" of other records, and must stay so for stored
    // runs to be read.
    EXPECT_EQ(Keys(AchievedCommission{}), (std::vector<std::string>{"m_Id", "m_isRevived", "m_points"}));
    EXPECT_EQ(Keys(DrawnShopData::DrawnProductData{}),
              (std::vector<std::string>{"m_positionIndex", "m_productID", "m_isDiscount", "m_discountRate",
                                        "m_subCharmAbilityIDList"}));
}

// A run saved before runs kept a seed of their own loads without one (0: the map's draws fall back on
// the game's seed); a run's seed is kept across a save.
TEST_F(StoredFieldsTest, TheRunSeedIsKeptAndAnOlderRunLoadsWithout) {
    MapParameter older;
    ASSERT_TRUE(Engine::Json::ReadInto(older, nlohmann::json::parse(R"({"m_hp": 40, "m_money": 12})")));
    EXPECT_EQ(older.RunSeed(), 0);
    EXPECT_EQ(older.HP(), 40);
    MapParameter map;
    map.SetRunSeed(123456);
    // A new map has seed 0, so the 123456 below can only have come from the text.
    MapParameter read;
    ASSERT_TRUE(Engine::Json::ReadInto(read, nlohmann::json::parse(Engine::Json::ToJson(map))));
    EXPECT_EQ(read.RunSeed(), 123456);
}

TEST_F(StoredFieldsTest, MissingNestedRecordsAreWrittenAsTheirDefaults) {
    MapParameter map;
    auto json = nlohmann::json::parse(Engine::Json::ToJson(map));
    // Nothing was assigned to these nested records, yet they are written as full objects and not
    // as null; the card's level starts at 1.
    EXPECT_EQ(json["m_upgradeCardData"],
              nlohmann::json::parse("{\"m_guid\":\"\",\"m_cardID\":\"\",\"m_level\":1,\"m_abilityUsedDataList\":[]}"));
    EXPECT_EQ(json["m_sceneTransitionData"], nlohmann::json::parse("{\"m_sceneName\":\"\",\"m_argsJson\":\"\",\"m_progressJson\":\"\"}"));
}

// A made card's GUID is drawn when it is made; its text is written whether or not anyone read it
// first, and a stored text read over it wins.
TEST_F(StoredFieldsTest, AMadeCardWritesTheGuidItDrewAndReadsTheStoredOne) {
    // Seeding twice with the same number replays the same GUIDs. The two cards take the first two
    // of the sequence in the order they are made, and the two direct draws after the second
    // seeding must match them.
    Engine::Random::SeedAll(7);
    CardData made("c0001");
    CardData next("c0002");
    Engine::Random::SeedAll(7);
    const std::string drawn = Engine::Guid::NewGuid().ToString();
    const std::string drawnNext = Engine::Guid::NewGuid().ToString();

    EXPECT_EQ(nlohmann::json::parse(Engine::Json::ToJson(made))["m_guid"], drawn) << "written unread";
    EXPECT_EQ(made.Guid(), drawn);
    EXPECT_EQ(next.Guid(), drawnNext);

    struct Case {
        const char* json;
        std::string guid;
    };
    // A stored string wins and null empties the GUID, while a number or an absent member leaves
    // the drawn one in place. Reading succeeds in all four cases.
    for (const Case& c : {Case{R"({"m_guid":"stored"})", "stored"}, Case{R"({"m_guid":null})", ""},
                          Case{R"({"m_guid":5})", drawn}, Case{R"({"m_level":1})", drawn}}) {
        // Seeded again for each case so that the card draws the same GUID as the first one above.
        Engine::Random::SeedAll(7);
        CardData card("c0001");
        EXPECT_TRUE(Engine::Json::ReadInto(card, nlohmann::json::parse(c.json)));
        EXPECT_EQ(card.Guid(), c.guid) << c.json;
        EXPECT_EQ(nlohmann::json::parse(Engine::Json::ToJson(card))["m_guid"], c.guid) << c.json;
    }
}

TEST_F(StoredFieldsTest, AllResetRenewsEverySlot) {
    User().Initialize();
    // Changed and also saved, so the 0 expected later shows that the reset does not bring back the
    // stored 9.
    User().Player().Data()->SetReputationPoint(9);
    User().Player().Save();
    auto sound = User().Sound().Data();
    User().AllReset();
    EXPECT_EQ(User().Player().Data()->ReputationPoint(), 0);
    // The sound slot was never changed, and it too must hold a new object.
    EXPECT_NE(User().Sound().Data(), sound);
}

}  // namespace
}  // namespace Zelt::App::Save::Test
