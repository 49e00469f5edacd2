/*
 * Checks the lasting player data: styles, costumes, the books of things met or acquired, the
 * progress per character and the bonuses from unlocked style levels. Most tests use a player of
 * their own and depend on the master tables alone. The maximum HP of a style is the exception,
 * because it reads the unlocked abilities of the live player. The small record for a chosen
 * character is checked at the end.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::Json::FromJson;
using Engine::Json::ToJson;
using Engine::LogLevel;

// The table order of the characters differs from their order numbers on purpose: c_dlc has 2, c_a
// has 1 and c_b has 0. The last column is 0 for a default character or costume.
class PlayerParameterTest : public SaveTest {
protected:
    PlayerParameterTest() {
        Master().characters = {{"c_dlc", 2, 1}, {"c_a", 1, 0}, {"c_b", 0, 0}};
        Master().costumes = {{"co_def", "c_a", 0}, {"co_req", "c_a", 1}};
    }
};

TEST_F(PlayerParameterTest, ChangeStyleWrapsAndNeedsTwoStyles) {
    PlayerParameter player;
    player.StyleDataList() = {StyleData(StyleName::k_Diviner)};
    player.SetStyleID(StyleName::k_Diviner);
    // With a single style there is nothing to change to, so the call returns false and the ID
    // stays.
    EXPECT_FALSE(player.ChangeStyle());
    EXPECT_EQ(player.StyleID(), "s0001");

    player.StyleDataList().emplace_back(StyleName::k_Magician);
    player.SetStyleID(StyleName::k_Magician);
    // From the last style the change wraps round to the first, then goes on to the second.
    EXPECT_TRUE(player.ChangeStyle());
    EXPECT_EQ(player.StyleID(), "s0001");
    EXPECT_TRUE(player.ChangeStyle());
    EXPECT_EQ(player.StyleID(), "s0002");
    player.SetStyleID("unknown");
    // True does not mean that the ID changed: with two styles in the list, a current ID that is
    // not among them is kept.
    EXPECT_TRUE(player.ChangeStyle());
    EXPECT_EQ(player.StyleID(), "unknown");
}

TEST_F(PlayerParameterTest, UnlockCostumeMarksOnlyNonDefaultCostumesNew) {
    PlayerParameter player;
    player.UnlockCostume("co_def", false);
    player.UnlockCostume("co_req", true);
    // A repeated unlock adds no second entry to either list. The ID list does not follow the order
    // of the calls, as co_req stands before co_def.
    player.UnlockCostume("co_req", false);
    EXPECT_EQ(player.CostumeIDList(), (std::vector<std::string>{"co_req", "co_def"}));
    EXPECT_EQ(player.UnconfirmedCostumeIDList(), std::vector<std::string>{"co_req"});
    // Clearing empties the list of new costumes too, so no mark is left for a costume that is no
    // longer owned.
    player.CostumeClear();
    EXPECT_TRUE(player.CostumeIDList().empty());
    EXPECT_TRUE(player.UnconfirmedCostumeIDList().empty());
}

// The result tells whether anything new was added. A repeat within one call counts once, so e1,
// e1, e2 stores two IDs, and the same call again returns false.
TEST_F(PlayerParameterTest, BookListsAddEachIDOnce) {
    PlayerParameter player;
    EXPECT_TRUE(player.AddEncounteredEnemies({"e1", "e1", "e2"}));
    EXPECT_EQ(player.EncounteredEnemyList(), (std::vector<std::string>{"e1", "e2"}));
    EXPECT_FALSE(player.AddEncounteredEnemies({"e1", "e1", "e2"}));
    EXPECT_TRUE(player.AddAcquiredCard("card"));
    EXPECT_FALSE(player.AddAcquiredCard("card"));
    EXPECT_TRUE(player.AddAcquiredCharm("charm"));
    EXPECT_FALSE(player.AddAcquiredCharm("charm"));
    player.UnlockPlayableCharacter("c_dlc");
    player.UnlockPlayableCharacter("c_dlc");
    EXPECT_EQ(player.PlayableCharacterIDList(), std::vector<std::string>{"c_dlc"});
    EXPECT_EQ(player.UnconfirmedPlayableCharacterIDList(), std::vector<std::string>{"c_dlc"});
}

// c_dlc comes first in the table but is no default character, and c_b has the lower order number
// but comes later, so c_a is found. With an empty table the result is an empty ID.
TEST_F(PlayerParameterTest, PlayableCharacterFallsBackToTheFirstDefaultCharacterInTableOrder) {
    PlayerParameter player;
    EXPECT_EQ(player.PlayableCharacterID(), "c_a");
    Master().characters.clear();
    EXPECT_EQ(player.PlayableCharacterID(), "c_a");  // stored once found
    PlayerParameter none;
    EXPECT_EQ(none.PlayableCharacterID(), "");
}

// The character's order number is the index into the list. A short stored list reads as 0 beyond
// its end and is filled up to nine entries, so [3,1] with 7 for order 2 becomes
// [3,1,7,0,0,0,0,0,0].
TEST_F(PlayerParameterTest, DungeonProgressIsStoredAsNineEntries) {
    auto player = FromJson<PlayerParameter>("{\"m_saveDungeonProgressList\":[3,1]}");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetDungeonProgress("c_b"), 3);  // order 0
    EXPECT_EQ(player->GetDungeonProgress("c_a"), 1);  // order 1
    EXPECT_EQ(player->GetDungeonProgress("c_dlc"), 0);
    player->SetDungeonProgress("c_dlc", 7);
    auto json = *Engine::Json::Parse(ToJson(*player));
    EXPECT_EQ(json["m_saveDungeonProgressList"], nlohmann::json::parse("[3,1,7,0,0,0,0,0,0]"));
}

// Eleven entries are more than nine, which logs one error but still yields a player. The unknown
// character then logs once when read and once when set, three in total. Order 9 lies just past the
// last index 8 and reads as 0.
TEST_F(PlayerParameterTest, OverlongProgressListAndUnknownCharactersAreRefusedWithALog) {
    auto player = FromJson<PlayerParameter>("{\"m_saveDungeonProgressList\":[1,2,3,4,5,6,7,8,9,10,11]}");
    ASSERT_TRUE(player);
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error).size(), 1u);
    EXPECT_EQ(player->GetDungeonProgress("nobody"), 0);
    player->SetDungeonProgress("nobody", 5);
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error).size(), 3u);
    Master().characters.push_back({"c_far", 9, 0});
    EXPECT_EQ(player->GetDungeonProgress("c_far"), 0);
}

TEST_F(PlayerParameterTest, StrategyBonusesSumTheirValuesByType) {
    Master().styleLevels = {{"lv1", "s0001", "ab1", ""}, {"lv2", "s0001", "ab2", ""}, {"lv3", "s0002", "ab3", ""}};
    Master().styleAbilities = {{"ab1", 8, "10"}, {"ab2", 8, "5"}, {"ab3", 0, "20"}};
    Master().styleMaxHP = {{"s0001", 70}, {"s0002", 60}};
    PlayerParameter player;
    player.StrategyBonusList() = {"lv1", "lv2", "missing"};
    // Each bonus ID leads through its style level to an ability. Type 8 finds 10 and 5, so the sum
    // is 15; "missing" has no row and adds nothing.
    EXPECT_EQ(player.GetBonusIntValue(8), 15);
    EXPECT_EQ(player.GetBonusStringValues(8), (std::vector<std::string>{"10", "5"}));
    EXPECT_EQ(player.GetBonusIntValue(0), 0);

    // StyleData looks at the live player, not at the local one above, so the user data must exist
    // first.
    User().Initialize();
    User().Player().Data()->PointUnlockAbilityList() = {"lv3", "lv1"};
    // The base of 60 for s0002 plus the 20 of ab3, which has type 0, makes 80.
    EXPECT_EQ(StyleData("s0002").CalcMaxHp(), 80);
    EXPECT_EQ(StyleData("s0001").CalcMaxHp(), 70);  // lv1 is not a MaxHP ability
}

// The costume is chosen on construction, from the character's row marked as default, and is
// written along with the character.
TEST_F(PlayerParameterTest, CharacterDataTakesTheDefaultCostume) {
    CharacterData data("c_a");
    EXPECT_EQ(data.CostumeID(), "co_def");
    EXPECT_EQ(ToJson(data), "{\"m_characterID\":\"c_a\",\"m_costumeID\":\"co_def\"}");
}

}  // namespace
}  // namespace Zelt::App::Save::Test
