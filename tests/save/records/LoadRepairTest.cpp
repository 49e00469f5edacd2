/*
 * Loads tampered save texts into the user's records and checks both the repaired values and the
 * warnings logged for them. The fixture fills a small master whose limits and IDs decide what
 * counts as out of range or unknown, then initializes the user. A test puts JSON under a record's
 * key in the store, clears the log if it reads warnings afterwards, calls that record's Load and
 * looks at its Data. Warnings are compared as whole lists, so their wording and order are held
 * fixed as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::LogLevel;

// Saves edited by hand or damaged on disk: each tampered field is read back within its range (or the
// entry dropped), with one warning that names the record, the field and what was found.
class LoadRepairTest : public SaveTest {
protected:
    // The expected ranges come from these rows: MaxHP bounds m_maxHP, MaxMoney bounds m_money, and
    // MaxDeckCard is kept at 4 so that a deck of six overflows it. c1 has levels 1 to 3 and c2
    // just level 1, so a level is cut to a different maximum depending on the card.
    LoadRepairTest() {
        Master().settings = {{"MaxHP", 999}, {"MaxMoney", 9999}, {"MaxDeckCard", 4}};
        Master().cards = {{"c1", 0, 1, -1, ""}, {"c2", 0, 1, -1, ""}};
        for (auto [id, level] : {std::pair{"c1", 1}, {"c1", 2}, {"c1", 3}, {"c2", 1}}) {
            MstCardLevelRow row;
            row.cardID = id;
            row.level = level;
            Master().cardLevels.push_back(row);
        }
        Master().charms = {{"ch1", "", "", -1}, {"ch2", "", "", -1}};
        // Four known IDs, one more than the three special cards a deck keeps, so the surplus case
        // can overflow with valid IDs.
        for (const char* id : {"sp1", "sp2", "sp3", "sp4"}) {
            MstSpecialCardRow row;
            row.id = id;
            Master().specialCards.push_back(row);
        }
        // Comes after the master rows, so that whatever the records ask of the master while being
        // set up is answered from them.
        User().Initialize();
    }
    // Holds warnings alone, in the order they were logged since the last Clear; error lines are
    // not among them and are counted separately.
    std::vector<std::string> Warnings() { return m_app.Log().Lines(LogLevel::Warning); }
};

// The arguments go into the JSON unescaped, so they must already be valid inside a JSON string.
// The guid, not the card ID, ties a draw-order entry to its deck card.
std::string Card(const std::string& guid, const std::string& id, int level = 1) {
    return "{\"m_guid\":\"" + guid + "\",\"m_cardID\":\"" + id + "\",\"m_level\":" + std::to_string(level) + "}";
}
// Unescaped as well: Charm("zz\\n9") puts a backslash and an n into the JSON, which the JSON
// reader turns into a line break.
std::string Charm(const std::string& id) { return "{\"m_charmID\":\"" + id + "\",\"m_equipped\":true}"; }

TEST_F(LoadRepairTest, EachTamperedFieldIsRepairedWithOneLine) {
    auto& user = User();
    // The check runs after the load, and lines must equal the logged warnings exactly. A row that
    // leaves errors out demands that the load logs no error.
    struct Case {
        const char* name;
        const char* key;
        std::string text;
        std::function<void()> check;
        std::vector<std::string> lines;
        std::size_t errors = 0;  // the relink's own error lines
    };
    // Both lambdas ask for the data at the moment of the check, so they see what the load left and
    // not something fetched before it.
    auto map = [&] { return user.Map().Data(); };
    auto deck = [&] { return user.Deck().Data(); };
    const std::vector<Case> cases = {
        {"negative HP", "MapParameter", R"({"m_hp":-50,"m_maxHP":86})", [&] { EXPECT_EQ(map()->HP(), 1); },
         {"MapParameter: m_hp -50 is outside 1..86; it is read as 1."}},
        {"HP above the maximum", "MapParameter", R"({"m_hp":120,"m_maxHP":86})", [&] { EXPECT_EQ(map()->HP(), 86); },
         {"MapParameter: m_hp 120 is outside 1..86; it is read as 86."}},
        {"maximum of 0", "MapParameter", R"({"m_hp":5,"m_maxHP":0})",
         [&] {
             // The maximum is repaired before the HP is judged against it: 0 becomes 1, then 5 is
             // measured against 1..1 and becomes 1 too. In the reverse order the HP would meet the
             // impossible range 1..0.
             EXPECT_EQ(map()->MaxHP(), 1);
             EXPECT_EQ(map()->HP(), 1);
         },
         {"MapParameter: m_maxHP 0 is outside 1..999; it is read as 1.",
          "MapParameter: m_hp 5 is outside 1..1; it is read as 1."}},
        {"maximum above the limit", "MapParameter", R"({"m_hp":1500,"m_maxHP":5000})",
         [&] { EXPECT_EQ(map()->MaxHP(), 999); },
         {"MapParameter: m_maxHP 5000 is outside 1..999; it is read as 999.",
          "MapParameter: m_hp 1500 is outside 1..999; it is read as 999."}},
        {"negative money", "MapParameter", R"({"m_money":-3})", [&] { EXPECT_EQ(map()->Money(), 0); },
         {"MapParameter: m_money -3 is outside 0..9999; it is read as 0."}},
        {"money above the limit", "MapParameter", R"({"m_money":20000})", [&] { EXPECT_EQ(map()->Money(), 9999); },
         {"MapParameter: m_money 20000 is outside 0..9999; it is read as 9999."}},
        {"negative counters", "MapParameter", R"({"m_cardRemovalCount":-1,"m_freeBuyCount":-2})",
         [&] {
             // No setting limits these counters, so the upper bound named in the warning is simply
             // the largest int.
             EXPECT_EQ(map()->CardRemovalCount(), 0);
             EXPECT_EQ(map()->FreeBuyCount(), 0);
         },
         {"MapParameter: m_cardRemovalCount -1 is outside 0..2147483647; it is read as 0.",
          "MapParameter: m_freeBuyCount -2 is outside 0..2147483647; it is read as 0."}},
        {"unknown difficulty", "MapParameter", R"({"m_difficulty":7})",
         [&] { EXPECT_EQ(map()->Difficulty(), DifficultyType::VeryEasy); },
         {"MapParameter: m_difficulty 7 is outside 0..3; it is read as 3."}},
        {"unknown and repeated charms", "MapParameter",
         "{\"m_charmDataList\":[" + Charm("ch1") + "," + Charm("zz\\n9") + "," + Charm("ch2") + "," + Charm("ch1") +
             "],\"m_charmIndexsInOrderUsed\":[3,2,1,0]}",
         [&] {
             // The unknown ID contains a line break once read. The expected warning shows it
             // escaped, as a backslash and an n, which keeps the message on one line.
             ASSERT_EQ(map()->CharmList().size(), 2u);
             EXPECT_EQ(map()->CharmList()[0]->CharmID(), "ch1");
             EXPECT_EQ(map()->CharmList()[1]->CharmID(), "ch2");
             // The display order keeps what is left, in the stored order.
             ASSERT_EQ(map()->DisplayCharms().size(), 2u);
             // In the saved list, index 3 is the second ch1, 2 is ch2, 1 is the unknown charm and
             // 0 is the first ch1. The order 3,2,1,0 without the two dropped entries comes down to
             // ch2, ch1.
             EXPECT_EQ(map()->DisplayCharms()[0]->CharmID(), "ch2");
             EXPECT_EQ(map()->DisplayCharms()[1]->CharmID(), "ch1");
         },
         {"MapParameter: m_charmDataList: the charm ID \"zz\\n9\" is not in the master data; the charm is dropped.",
          "MapParameter: m_charmDataList: the charm \"ch1\" is held twice; the second is dropped."}},
        {"unknown enhanced card", "MapParameter", "{\"m_upgradeCardData\":" + Card("g", "nope") + "}",
         [&] { EXPECT_EQ(map()->UpgradeCardData(), nullptr); },
         {"MapParameter: m_upgradeCardData: the card ID \"nope\" is not in the master data; the card is dropped."}},
        {"unknown cards and levels out of range", "DeckParameter",
         "{\"m_cardDataList\":[" + Card("g1", "c1", 999) + "," + Card("g2", "ghost") + "," + Card("g3", "c2", -4) +
             "],\"m_shuffledCardDataList\":[" + Card("g2", "ghost") + "," + Card("g3", "c2", -4) + "," +
             Card("g1", "c1", 999) + "]}",
         [&] {
             // With the ghost card gone, g3 moves up to index 1. Level 999 is cut to c1's highest,
             // 3, and -4 is raised to 1.
             ASSERT_EQ(deck()->CardDataList().Count(), 2);
             EXPECT_EQ(deck()->CardDataList()[0]->Level(), 3);
             EXPECT_EQ(deck()->CardDataList()[1]->Level(), 1);
             ASSERT_EQ(deck()->ShuffledCardDataList().Count(), 2);
             // The draw order holds the deck's own cards, not copies: g3 and g1 are the entries at
             // deck positions 1 and 0. Their bad levels and the ghost appear in both saved lists,
             // yet are reported once, under m_cardDataList.
             EXPECT_EQ(deck()->ShuffledCardDataList()[0], deck()->CardDataList()[1]);
             EXPECT_EQ(deck()->ShuffledCardDataList()[1], deck()->CardDataList()[0]);
         },
         {"DeckParameter: m_cardDataList c1 m_level 999 is outside 1..3; it is read as 3.",
          "DeckParameter: m_cardDataList: the card ID \"ghost\" is not in the master data; the card is dropped.",
          "DeckParameter: m_cardDataList c2 m_level -4 is outside 1..1; it is read as 1."}},
        {"a draw-order card outside the deck", "DeckParameter",
         "{\"m_cardDataList\":[" + Card("g1", "c1") + "],\"m_shuffledCardDataList\":[" + Card("g1", "c1") + "," +
             Card("g7", "c1", 50) + "," + Card("g8", "ghost") + "]}",
         [&] {
             // g7 shares its card ID with g1 but has another guid, so it stays a card of its own
             // and its level 50 is cut to 3. The relink adds the single error line this row
             // expects.
             ASSERT_EQ(deck()->ShuffledCardDataList().Count(), 2);
             EXPECT_EQ(deck()->ShuffledCardDataList()[1]->Level(), 3);
         },
         {"DeckParameter: m_shuffledCardDataList c1 m_level 50 is outside 1..3; it is read as 3.",
          "DeckParameter: m_shuffledCardDataList: the card ID \"ghost\" is not in the master data; the card is "
          "dropped."},
         1},
        {"more cards than a deck holds", "DeckParameter",
         "{\"m_cardDataList\":[" + Card("a", "c1") + "," + Card("b", "c1") + "," + Card("c", "c1") + "," +
             Card("d", "c1") + "," + Card("e", "c1") + "," + Card("f", "c1") + "],\"m_shuffledCardDataList\":[" +
             Card("f", "c1") + "," + Card("a", "c1") + "," + Card("a", "c1") + "," + Card("a", "c1") + "," +
             Card("a", "c1") + "," + Card("a", "c1") + "]}",
         [&] {
             // The cut takes entries from the end, so a to d stay and e and f go.
             ASSERT_EQ(deck()->CardDataList().Count(), 4);
             EXPECT_EQ(deck()->CardDataList()[3]->Guid(), "d");
             // f leaves the draw order first, because the deck no longer holds it, and gets no
             // warning of its own. Five entries for a remain, which is why the message counts 5
             // and not 6, and the cut to 4 follows.
             EXPECT_EQ(deck()->ShuffledCardDataList().Count(), 4);
         },
         {"DeckParameter: m_cardDataList holds 6 entries, more than 4; the last 2 are dropped.",
          "DeckParameter: m_shuffledCardDataList holds 5 entries, more than 4; the last 1 are dropped."}},
        {"unknown and surplus special cards", "DeckParameter",
         R"({"m_specialCardList":[{"m_specialCardID":"sp1"},{"m_specialCardID":"who"},{"m_specialCardID":"sp2"},)"
         R"({"m_specialCardID":"sp3"},{"m_specialCardID":"sp4"}]})",
         [&] {
             // The unknown ID is removed before the entries are counted: five saved ones become
             // four, one over the limit of three, so sp4 goes and sp3 ends up at index 2.
             ASSERT_EQ(deck()->SpecialCardList().Count(), 3);
             EXPECT_EQ(deck()->SpecialCardList()[2]->SpecialCardID(), "sp3");
         },
         {"DeckParameter: m_specialCardList: the special card ID \"who\" is not in the master data; the special "
          "card is dropped.",
          "DeckParameter: m_specialCardList holds 4 entries, more than 3; the last 1 are dropped."}},
        {"negative carry-overs", "BattleParameter", R"({"m_energy":-5,"m_revivalHpRate":-0.5})",
         [&] {
             // The rate has a lower bound but no upper one, so its warning says "below 0" where
             // the energy's names a range.
             EXPECT_EQ(user.Battle().Data()->Energy(), 0);
             EXPECT_EQ(user.Battle().Data()->RevivalHpRate(), 0.0f);
         },
         {"BattleParameter: m_energy -5 is outside 0..2147483647; it is read as 0.",
          "BattleParameter: m_revivalHpRate -0.5 is below 0; it is read as 0."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store().SetString(c.key, c.text);
        // Cleared after the text is stored and before the load, so that the comparison below sees
        // the lines of this load and none from earlier rows.
        m_app.Log().Clear();
        // The key is wrapped in std::string because == on two char pointers compares addresses. A
        // new row with another key needs its own line here, or nothing is loaded and its check
        // reads old data.
        if (std::string(c.key) == "MapParameter") user.Map().Load();
        if (std::string(c.key) == "DeckParameter") user.Deck().Load();
        if (std::string(c.key) == "BattleParameter") user.Battle().Load();
        c.check();
        EXPECT_EQ(Warnings(), c.lines);
        EXPECT_EQ(m_app.Log().Lines(LogLevel::Error).size(), c.errors);
    }
}

// The values sit on the edges of their ranges: HP 86 of 86, money equal to MaxMoney, level 3 as
// c1's highest. The bounds are therefore inclusive. The enhanced card with an empty ID must count
// as no card and not as an unknown one.
TEST_F(LoadRepairTest, ValuesInRangeAndKnownIDsReadWithoutALine) {
    // No enhanced card is written as a card of defaults.
    Store().SetString("MapParameter", "{\"m_hp\":86,\"m_maxHP\":86,\"m_money\":9999,\"m_charmDataList\":[" +
                                          Charm("ch1") + "],\"m_charmIndexsInOrderUsed\":[0],\"m_upgradeCardData\":" +
                                          Card("", "") + "}");
    Store().SetString("DeckParameter", "{\"m_cardDataList\":[" + Card("a", "c1", 3) + "," + Card("b", "c2") + "]}");
    m_app.Log().Clear();
    User().Map().Load();
    User().Deck().Load();
    EXPECT_EQ(User().Map().Data()->HP(), 86);
    EXPECT_EQ(User().Map().Data()->CharmList().size(), 1u);
    EXPECT_EQ(User().Deck().Data()->CardDataList().Count(), 2);
    EXPECT_TRUE(Warnings().empty());
}

// A master that knows no cards or charms (none loaded) cannot judge an ID: nothing is dropped for it.
TEST_F(LoadRepairTest, AMasterWithoutCardsDropsNoIDs) {
    // With the fixture's rows "ghost" and "zz" would be dropped as unknown. Both lists have to be
    // emptied, since the deck test relies on the cards and the map test on the charms.
    Master().cards.clear();
    Master().charms.clear();
    Store().SetString("DeckParameter", "{\"m_cardDataList\":[" + Card("a", "ghost") + "]}");
    Store().SetString("MapParameter", "{\"m_charmDataList\":[" + Charm("zz") + "]}");
    User().Deck().Load();
    User().Map().Load();
    EXPECT_EQ(User().Deck().Data()->CardDataList().Count(), 1);
    EXPECT_EQ(User().Map().Data()->CharmList().size(), 1u);
}

TEST_F(LoadRepairTest, PlayRecordsBeyondTheSlotsBoundDropTheOldestUnlockedFirst) {
    std::string text = "{\"m_records\":[";
    // 103 entries against a limit of 100 means three must go. The money equals the entry's
    // position, which lets the checks tell which ones were kept.
    for (int i = 0; i < 103; ++i) {
        if (i) text += ",";
        // The first two are locked and stay; the next three unlocked ones go.
        text += "{\"m_lock\":" + std::string(i < 2 ? "true" : "false") + ",\"m_money\":" + std::to_string(i) + "}";
    }
    Store().SetString("PlayRecordParameter", text + "]}");
    m_app.Log().Clear();
    User().PlayRecord().Load();
    const auto& records = User().PlayRecord().Data()->Records();
    ASSERT_EQ(records.size(), 100u);
    // Entries 0 and 1 are the oldest but locked, so the cut passes over them and takes 2, 3 and 4.
    // The entry after the locked pair is then the one with money 5.
    EXPECT_EQ(records[0]->Money(), 0);
    EXPECT_EQ(records[1]->Money(), 1);
    EXPECT_EQ(records[2]->Money(), 5);
    EXPECT_EQ(Warnings(), std::vector<std::string>{
                              "PlayRecordParameter: m_records holds 103 entries, more than 100; the oldest 3 are dropped."});
}

}  // namespace
}  // namespace Zelt::App::Save::Test
