/*
 * Checks the state of a run in progress, held by the map and the deck, and how it comes back from
 * storage. Both are live records of the user data and reach into others: a new charm, card or
 * special card is also entered in the player's books. The order in which charms are displayed and
 * the shuffled deck refer to entries of a main list, so those links must be rebuilt after a read.
 * Several tests therefore save and load, or start from hand-written JSON. The user data has to be
 * initialized before the map or deck is used, which the fixture does.
 */
#include <gtest/gtest.h>

#include "core/util/IEnumerableExtensions.h"
#include "engine/data/Json.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/testkit/Doubles.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::Json::ToJson;
using Engine::LogLevel;
using NodeType = MapParameter::NodeType;

// Just ch1 has an ability, a passive that adds 5 to the maximum HP; ch2 and ch3 are there for
// order and identity.
class RunRecordsTest : public SaveTest {
protected:
    RunRecordsTest() {
        Master().characters = {{"hero", 0, 0}, {"dlc", 1, 1}};
        Master().charms = {{"ch1", "hp5", "", -1}, {"ch2", "", "", -1}, {"ch3", "", "", -1}};
        Master().charmAbilities = {{"hp5", 3, "5", 0, 0, "", "", ""}};
        User().Initialize();
    }
    MapParameter& Map() { return *User().Map().Data(); }
    DeckParameter& Deck() { return *User().Deck().Data(); }
    // Writes the slot and reads it back as the store would at the next start.
    template <class T>
    std::shared_ptr<T> RoundTrip(User::SaveDataIO<T>& slot) {
        slot.Save();
        slot.Load();
        // Asked for after Load, so the caller gets what was read. Records held from before the
        // write are different objects and cannot be compared by pointer with these.
        return slot.Data();
    }
};

// The maximum is kept within 1 to 999 and HP within 1 to the maximum. So 50/100 set to 0 ends at
// 1/1, set to 5000 at 50/999, and 120/200 set to 100 at 100/100. Raising the maximum does not heal
// a run that is not full: 50/100 becomes 50/120.
TEST_F(RunRecordsTest, MaxHPKeepsAFullRunFullAndHPInRange) {
    struct Case { int hp; int max; int setMax; int hpAfter; int maxAfter; };
    for (Case c : {Case{100, 100, 80, 80, 80}, Case{50, 100, 120, 50, 120}, Case{0, 100, 90, 1, 90},
                   Case{50, 100, 0, 1, 1}, Case{50, 100, 5000, 50, 999}, Case{120, 200, 100, 100, 100}}) {
        SCOPED_TRACE(std::to_string(c.hp) + "/" + std::to_string(c.max) + " -> " + std::to_string(c.setMax));
        MapParameter map;
        // The maximum goes first, so that an HP of 120 has room under 200.
        map.SetMaxHP(c.max);
        map.SetHP(c.hp);
        map.SetMaxHP(c.setMax);
        EXPECT_EQ(map.HP(), c.hpAfter);
        EXPECT_EQ(map.MaxHP(), c.maxAfter);
    }
}

// Money runs from 0 to 9999 unless the setting MaxMoney gives another limit. The setting is read
// at the time of the call, so a change applies to the next value set.
TEST_F(RunRecordsTest, MoneyAndCountersStayInTheirLimits) {
    MapParameter map;
    map.SetMoney(-3);
    EXPECT_EQ(map.Money(), 0);
    map.SetMoney(20000);
    EXPECT_EQ(map.Money(), 9999);
    Master().settings["MaxMoney"] = 500;
    map.SetMoney(20000);
    EXPECT_EQ(map.Money(), 500);
    map.SetFreeBuyCount(-1);
    map.SetRestRateUP(-2);
    map.SetCardRemovalCount(-9);
    // One sum is enough: a negative value kept by one of the three could not be hidden by the
    // others.
    EXPECT_EQ(map.FreeBuyCount() + map.RestRateUP() + map.CardRemovalCount(), 0);
}

// The progress must be greater than the number of maps, not equal to it. The hero needs 5 with a
// limit of 4, while the DLC character is measured against its own limit of 2 and needs 3.
TEST_F(RunRecordsTest, CircuitRunWhenProgressExceedsTheMapCount) {
    Master().settings = {{"MaxMapNumber", 4}, {"MaxDLCMapNumber", 2}};
    struct Case { const char* chara; int progress; bool circuit; };
    for (Case c : {Case{"hero", 5, true}, Case{"hero", 4, false}, Case{"dlc", 3, true}, Case{"dlc", 2, false}}) {
        // The progress is set before SetMapID, so that it is in place when the run is set up for
        // the character.
        User().Player().Data()->SetDungeonProgress(c.chara, c.progress);
        Map().SetMapID("map1", c.chara);
        EXPECT_EQ(Map().IsCircuit(), c.circuit) << c.chara << " " << c.progress;
    }
}

// Starting a run discards "old" instead of keeping it as the previous mission, along with the
// drawn stages and the node index. A later update does move the current mission to the previous
// one.
TEST_F(RunRecordsTest, StartingTheFirstMissionLeavesNoPreviousMission) {
    Map().SetCurrentMissionID("old");
    Map().DrawnStageDataList().emplace_back();
    Map().SetCurrentNodeIndex(3);
    Map().SetStartMissionID("m1");
    EXPECT_EQ(Map().CurrentMissionID(), "m1");
    EXPECT_EQ(Map().PreviousMissionID(), "");
    EXPECT_EQ(Map().CurrentNodeIndex(), 0);
    EXPECT_TRUE(Map().DrawnStageDataList().empty());
    Map().UpdateMissionID("m2");
    EXPECT_EQ(Map().PreviousMissionID(), "m1");
    EXPECT_TRUE(m_app.Log().Contains("<color=orange>マップ更新:m1 -> m2</color>"));
}

// An event counts once however often it is recorded, while each use of a special card is kept, so
// the second list can be used to count uses.
TEST_F(RunRecordsTest, HistoryListsKeepOrDropRepeatsAsTheyShould) {
    Map().AddExecutedEventID("ev");
    Map().AddExecutedEventID("ev");
    Map().AddUseSpecialCardId("sp");
    Map().AddUseSpecialCardId("sp");
    EXPECT_EQ(Map().ExecutedEventIDs().size(), 1u);
    EXPECT_EQ(Map().UseSpecialCardIds().size(), 2u);
}

TEST_F(RunRecordsTest, CharmsAreAddedOnceReequippedAndShownLastWhenUsed) {
    auto first = std::make_shared<CharmData>("ch1", false);
    auto second = std::make_shared<CharmData>("ch2", false);
    EXPECT_TRUE(Map().TryAddCharm(first));
    EXPECT_TRUE(Map().TryAddCharm(second));
    // A second object with the same ID is refused while the first is equipped: the ID decides, not
    // the object.
    EXPECT_FALSE(Map().TryAddCharm(std::make_shared<CharmData>("ch1", false)));
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Warning),
              std::vector<std::string>{"このチャームは既に入手しているため、重複して入手できません"});
    EXPECT_EQ(User().Player().Data()->AcquiredCharmList(), (std::vector<std::string>{"ch1", "ch2"}));

    first->SetEquipped(false);
    auto again = std::make_shared<CharmData>("ch1", false);
    // For a lost charm the gain succeeds, but the object already in the list is equipped again and
    // the new one is not stored, so the count stays at 2.
    EXPECT_TRUE(Map().TryAddCharm(again));
    EXPECT_TRUE(first->Equipped());
    EXPECT_EQ(Map().CharmList().size(), 2u);
    EXPECT_EQ(Map().ReadonlyDisplayCharmListRx().Count(), 2);
    // Being equipped again moves the charm to the end of the display list.
    EXPECT_EQ(Map().ReadonlyDisplayCharmListRx()[1], first);

    // Using the charm is enough to move it; the test does not tell the map about it.
    second->UseAbility();
    EXPECT_EQ(Map().ReadonlyDisplayCharmListRx()[1], second);
    // A charm that is not in the display list cannot be moved, and the call reports that with
    // false.
    CharmData stranger("ch3", false);
    EXPECT_FALSE(Map().TryMoveCharmToEnd(stranger));
}

TEST_F(RunRecordsTest, PassiveMaxHPCharmRaisesAndLowersTheMaximum) {
    auto charm = std::make_shared<CharmData>("ch1", false);
    Map().TryAddCharm(charm);
    // SetEquippedPassive goes by the equipped state of the charm: it adds the 5 while equipped and
    // takes it off otherwise. The state must therefore be changed before the call.
    Map().SetEquippedPassive(*charm);
    EXPECT_EQ(Map().MaxHP(), 105);
    // The run was full at 100, so HP rises together with the maximum.
    EXPECT_EQ(Map().HP(), 105);
    charm->SetEquipped(false);
    Map().SetEquippedPassive(*charm);
    EXPECT_EQ(Map().MaxHP(), 100);
}

// A gain brings the passive once: not again for a refused second gain, again after a loss; a charm
// only recorded (TryAddCharm, as a fixture loads one) brings none.
TEST_F(RunRecordsTest, AGainedCharmBringsItsMaxHPOnce) {
    auto charm = std::make_shared<CharmData>("ch1", false);
    EXPECT_TRUE(Map().GainCharm(charm));
    EXPECT_EQ(Map().MaxHP(), 105);
    // The refused gain must leave the maximum alone, or it would rise to 110 while one charm is
    // held.
    EXPECT_FALSE(Map().GainCharm(std::make_shared<CharmData>("ch1", false)));
    EXPECT_EQ(Map().MaxHP(), 105);
    charm->SetEquipped(false);
    Map().SetEquippedPassive(*charm);
    EXPECT_EQ(Map().MaxHP(), 100);
    // The gain is made with a new object, yet the passive returns through the one in the list,
    // which is checked two lines on.
    EXPECT_TRUE(Map().GainCharm(std::make_shared<CharmData>("ch1", false)));
    EXPECT_EQ(Map().MaxHP(), 105);
    EXPECT_TRUE(charm->Equipped()) << "the lost one is equipped again";
    charm->SetEquipped(false);
    Map().SetEquippedPassive(*charm);
    // TryAddCharm equips the lost charm again as well, but the maximum stays at 100, which is how
    // it differs from GainCharm.
    EXPECT_TRUE(Map().TryAddCharm(std::make_shared<CharmData>("ch1", false)));
    EXPECT_EQ(Map().MaxHP(), 100);
}

TEST_F(RunRecordsTest, DisplayOrderAndClockSurviveAWrite) {
    auto a = std::make_shared<CharmData>("ch1", false);
    auto b = std::make_shared<CharmData>("ch2", false);
    Map().TryAddCharm(a);
    Map().TryAddCharm(b);
    a->UseAbility();  // display: b, a
    Map().StartUpdateTimer();
    // 120 frames are two seconds, the elapsed time expected after the read.
    m_app.StepFrames(120);
    auto read = RoundTrip(User().Map());
    ASSERT_EQ(read->ReadonlyDisplayCharmListRx().Count(), 2);
    // The display list is stored as indexes into the charm list. After the read it must hold the
    // same objects as that list, or a change to a charm would not show in both.
    EXPECT_EQ(read->ReadonlyDisplayCharmListRx()[0], read->CharmList()[1]);
    EXPECT_EQ(read->ReadonlyDisplayCharmListRx()[1], read->CharmList()[0]);
    // The elapsed time is kept, but not that the timer was running; it has to be started again
    // after a load.
    EXPECT_FALSE(read->IsUpdateTime());
    EXPECT_NEAR(read->ElapsedTime(), 2.0f, 1e-4f);
}

// Of the indexes 1, 7, -1, 1, 0, two are out of range for two charms and one is a repeat. Each
// logs an error and is skipped, which leaves 1 and 0, so ch2 is shown before ch1.
TEST_F(RunRecordsTest, BadDisplayIndexesFromStorageAreDropped) {
    Store().SetString("MapParameter",
                      "{\"m_charmDataList\":[{\"m_charmID\":\"ch1\"},{\"m_charmID\":\"ch2\"}],"
                      "\"m_charmIndexsInOrderUsed\":[1,7,-1,1,0]}");
    User().Map().Load();
    const auto& display = User().Map().Data()->ReadonlyDisplayCharmListRx();
    ASSERT_EQ(display.Count(), 2);
    EXPECT_EQ(display[0]->CharmID(), "ch2");
    EXPECT_EQ(display[1]->CharmID(), "ch1");
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error).size(), 3u);
}

// No character was chosen, so the default one is used, and the resolved ID is also what gets
// written.
TEST_F(RunRecordsTest, PlayableCharacterFallsBackToTheDefaultCharacter) {
    EXPECT_EQ(Map().PlayableCharacterID(), "hero");
    EXPECT_NE(ToJson(Map()).find("\"m_playableCharacterID\":\"hero\""), std::string::npos);
}

// Both lists are written with the cards in them, so a plain read would make two objects of each
// card. The comparison by pointer checks that each shuffled entry is a card of the deck itself.
TEST_F(RunRecordsTest, ShuffledOrderIsRelinkedToTheDeckCardsAfterARead) {
    auto a = std::make_shared<CardData>("A"), b = std::make_shared<CardData>("B"), c = std::make_shared<CardData>("C");
    Deck().CardDataList().Add(a);
    Deck().CardDataList().Add(b);
    Deck().CardDataList().Add(c);
    Deck().CardDataListShuffle();
    ASSERT_EQ(Deck().ShuffledCardDataList().Count(), 3);
    auto read = RoundTrip(User().Deck());
    ASSERT_EQ(read->ShuffledCardDataList().Count(), 3);
    for (const auto& entry : read->ShuffledCardDataList()) {
        bool same = false;
        for (const auto& card : read->CardDataList()) same = same || card == entry;
        EXPECT_TRUE(same) << entry->CardID();
    }
}

// The deck's shuffle is the extensions' shuffle from the shuffles stream: the same order, and the
// stream left where that shuffle leaves it.
TEST_F(RunRecordsTest, TheDeckShufflesLikeTheExtensionsShuffle) {
    std::vector<std::shared_ptr<CardData>> cards;
    for (int i = 0; i < 12; ++i) {
        cards.push_back(std::make_shared<CardData>("c" + std::to_string(i)));
        Deck().CardDataList().Add(cards.back());
    }
    auto& stream = Engine::Random::Stream(Engine::RandomStream::Shuffles);
    Engine::Random::SeedAll(3);
    std::vector<std::shared_ptr<CardData>> expected;
    for (const auto& card : ZeltKit::IEnumerableExtensions::Shuffle(cards)) expected.push_back(card);
    // One draw beyond the shuffle records where the stream stands; it would differ if the deck
    // took more or fewer numbers.
    const int expectedNext = stream.Range(0, 1 << 30);

    // The same seed puts the stream back to the start, so both shuffles see the same numbers.
    Engine::Random::SeedAll(3);
    Deck().CardDataListShuffle();
    const std::vector<std::shared_ptr<CardData>> shuffled(Deck().ShuffledCardDataList().begin(),
                                                          Deck().ShuffledCardDataList().end());
    EXPECT_EQ(shuffled, expected);
    // Guards against two lists that agree because neither was shuffled.
    EXPECT_NE(shuffled, cards);
    EXPECT_EQ(stream.Range(0, 1 << 30), expectedNext);
}

// The shuffled card g2 has no partner in the deck. Its entry is reported with ID and GUID but
// stays in the order, so the count does not shrink.
TEST_F(RunRecordsTest, ShuffledCardMissingFromTheDeckIsLoggedAndKept) {
    Store().SetString("DeckParameter",
                      "{\"m_cardDataList\":[{\"m_guid\":\"g1\",\"m_cardID\":\"A\"}],"
                      "\"m_shuffledCardDataList\":[{\"m_guid\":\"g2\",\"m_cardID\":\"B\"}]}");
    User().Deck().Load();
    EXPECT_EQ(User().Deck().Data()->ShuffledCardDataList().Count(), 1);
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error), std::vector<std::string>{"ID:B,GUID:g2のカードが見つかりませんでした。"});
}

TEST_F(RunRecordsTest, NewCardsEnterTheBookAndSaveThePlayerOnce) {
    // Drops what the setup logged, so that the count below covers just the two cards added here.
    m_app.Log().Clear();
    Deck().CardDataList().Add(std::make_shared<CardData>("A"));
    Deck().CardDataList().Add(std::make_shared<CardData>("A"));
    // The second A is already in the book and causes no further save.
    EXPECT_EQ(InfoLinesStartingWith("Save Reserve: PlayerParameter").size(), 1u);
    EXPECT_EQ(User().Player().Data()->AcquiredCardList(), std::vector<std::string>{"A"});
    // The record is encoded when the store flushes, or before its text is read.
    Deck().CardDataList().Add(std::make_shared<CardData>("B"));
    // Loading at once shows that B reached the stored text and not just the object in memory.
    User().Player().Load();
    EXPECT_EQ(User().Player().Data()->AcquiredCardList(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(RunRecordsTest, SpecialCardCapacityAndActiveGroups) {
    Master().groups = {{"pair", {"sp1", "sp2"}, ""}, {"free", {}, ""}};
    auto& specials = Deck().SpecialCardList();
    // Nothing has been computed yet, so even the group without members is absent.
    EXPECT_TRUE(Deck().ActiveSpecialCardGroupIDs().Count() == 0);
    auto sp1 = std::make_shared<SpecialCardData>("sp1");
    auto sp2 = std::make_shared<SpecialCardData>("sp2");
    specials.Add(sp1);
    specials.Add(sp2);
    // Two special cards leave room for one more; the third, added at the end, fills the capacity.
    EXPECT_FALSE(Deck().IsCapacitySpecialCardMax());
    EXPECT_TRUE(Deck().HasSpecialCard("sp2"));
    // A group without members counts as formed as soon as anything is recomputed.
    ASSERT_EQ(Deck().ActiveSpecialCardGroupIDs().Count(), 1);
    EXPECT_EQ(Deck().ActiveSpecialCardGroupIDs()[0], "free");

    std::vector<std::string> added, removed;
    // The subscriptions begin after "free" has joined, so just the changes of "pair" are recorded.
    auto onAdd = Deck().ActiveSpecialCardGroupIDs().ObserveAdd().Subscribe(
        [&](const Engine::CollectionAddEvent<std::string>& e) { added.push_back(e.value); });
    auto onRemove = Deck().ActiveSpecialCardGroupIDs().ObserveRemove().Subscribe(
        [&](const Engine::CollectionRemoveEvent<std::string>& e) { removed.push_back(e.value); });
    // A group is active while each of its members has turns left. After sp1 alone "pair" is still
    // incomplete; sp2 completes it, and sp1 falling to 0 removes it again. Going from 3 to 1 keeps
    // sp2 active and must raise no event.
    sp1->TurnsLeft().SetValue(2);
    sp2->TurnsLeft().SetValue(3);
    sp2->TurnsLeft().SetValue(1);  // still active: nothing changes
    EXPECT_EQ(added, std::vector<std::string>{"pair"});
    sp1->TurnsLeft().SetValue(0);
    EXPECT_EQ(removed, std::vector<std::string>{"pair"});

    specials.Add(std::make_shared<SpecialCardData>("sp3"));
    EXPECT_TRUE(Deck().IsCapacitySpecialCardMax());
    EXPECT_EQ(User().Player().Data()->AcquiredSpecialCardList(), (std::vector<std::string>{"sp1", "sp2", "sp3"}));
}

// Without a setting the capacity is 999. With MaxDeckCard at 2 the deck counts as full on reaching
// the second card, not on exceeding it.
TEST_F(RunRecordsTest, DeckCapacityComesFromTheSetting) {
    EXPECT_EQ(DeckParameter::DeckCapacity(), 999);
    Master().settings["MaxDeckCard"] = 2;
    Deck().CardDataList().Add(std::make_shared<CardData>("A"));
    EXPECT_FALSE(Deck().IsCapacityCardMax());
    Deck().CardDataList().Add(std::make_shared<CardData>("B"));
    EXPECT_TRUE(Deck().IsCapacityCardMax());
}

}  // namespace
}  // namespace Zelt::App::Save::Test
