/*
 * Drives CardMakeAction through its three ways of making a card: MakeAsync, which involves the
 * views, TryMakeInstantBattleCardData, which only builds the card, and MakeToDeck, which takes a
 * saved card. The tests follow a card from its master records to its pile, the player's book and
 * the stored save. Several of them install a new master database halfway or before registering the
 * actions, to see which records a card is built from. Refusals are checked by what they leave
 * untouched: piles, book, save and task handles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CardFlowSupport.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Random.h"

namespace Zelt::App::Battle::Testing {
namespace {

// With the finders' info lines wanted every card is looked up afresh; this is the quiet path.
struct QuietLog {
    // Initialised before the constructor body runs, so it holds the level from before the change,
    // which the destructor puts back.
    Engine::LogLevel was = Engine::Log::MinLevel();
    QuietLog() { Engine::Log::SetMinLevel(Engine::LogLevel::Warning); }
    ~QuietLog() { Engine::Log::SetMinLevel(was); }
};

// A master of one card with the given level rows (the other tables empty until the caller fills them).
Mst::MemoryDatabase::Slots OneCardSlots(const char* id, Mst::Class::Card::CardCategory category,
                                      std::vector<Mst::Class::CardLevel::Fields> levels) {
    // The slots are returned without being installed, so the caller can add further tables before
    // building the database.
    auto slots = Mst::Testing::EmptyTableSlots();
    Mst::Class::Card::Fields card{};
    card.ID = id;
    card.Category = category;
    slots[*Mst::TableSlot("Card")] = Mst::Testing::MakeTable<Mst::Tables::CardTable>({card});
    slots[*Mst::TableSlot("CardLevel")] = Mst::Testing::MakeTable<Mst::Tables::CardLevelTable>(std::move(levels));
    return slots;
}

class CardMakeTest : public CardFlowTest {
protected:
    // Returns the live list, not a copy, so a test can also put cards in the book through it.
    std::vector<std::string>& Acquired() { return Save::UserData::Instance().Player().Data()->AcquiredCardList(); }
    // Reads the stored text under the player's key. The tests take an empty string to mean that no
    // save was written.
    static std::string SavedPlayer() { return Engine::PreferenceStore::Instance().GetString(Save::UserData::Instance().Player().SaveKey()); }
    // Anything other than Deck or Hand falls through to the cemetery, so pass only real
    // destinations.
    BattleCardList& PileOf(ToMovePointType to) {
        switch (to) {
            case ToMovePointType::Deck: return context->Deck();
            case ToMovePointType::Hand: return context->Hand();
            default: return context->Cemetery();
        }
    }
};

// One destination and the number of cards its pile holds before the make.
struct MakeCase {
    const char* name;
    ToMovePointType to;
    int cardsAlready;
};

// Joins the card fixture with the parameter interface, so the test body runs once for each
// MakeCase listed below.
class CardMakeIntoPileTest : public CardMakeTest, public ::testing::WithParamInterface<MakeCase> {};

// The view sees the new card before it is in any pile; then it goes on top of its pile, whatever the
// pile's size (only the hand has a limit), and the player's book records it.
TEST_P(CardMakeIntoPileTest, TheCardLandsOnTopOfItsPileAfterItsSubscribersSawIt) {
    const MakeCase c = GetParam();
    // The delay keeps the hand-off open for a while, so the make can be observed unfinished after
    // the call.
    RegisterCardActions(0.1f);
    BattleCardList& pile = PileOf(c.to);
    Fill(pile, c.cardsAlready);
    // Starts at -1 so that a subscriber that was never called differs from one that found the card
    // in no pile, which gives 0.
    int inPilesWhenSeen = -1;
    ToMovePointType seenTo = ToMovePointType::Invalid;
    auto sub = Action<CardMakeAction>().OnCardMakeAsObservable().Subscribe([&](const CardMakeAction::CardMakeEvent& e) {
        const auto& card = *std::get<0>(e);
        // Adds three yes-or-no answers: 0 means the card is in none of the piles at the moment it
        // is announced.
        inPilesWhenSeen = context->Deck().Contains(card) + context->Hand().Contains(card) +
                          context->Cemetery().Contains(card);
        seenTo = std::get<2>(e);
    });

    // Level 0 lies below the lowest level and must come out as 1. The -1 leaves the cost alone and
    // false asks for no shuffle.
    auto task = Action<CardMakeAction>().MakeAsync("cost3", 0, c.to, -1, false);
    EXPECT_FALSE(task.IsDone()) << "waits for the card-making view";
    ASSERT_TRUE(Finish(task));
    BattleCardPtr card = task.Result();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(inPilesWhenSeen, 0);
    EXPECT_EQ(seenTo, c.to);
    EXPECT_EQ(pile.Count(), c.cardsAlready + 1);
    // The highest index is the top of the pile.
    EXPECT_EQ(pile[pile.Count() - 1], card);
    EXPECT_EQ(card->CardData()->Level(), 1) << "raised to the base level";
    EXPECT_EQ(card->OwnerToken(), context->Partner());
    EXPECT_EQ(Acquired(), std::vector<std::string>{"cost3"});
    // Looks in the stored text as well as the list, so a book changed in memory but not saved
    // would fail here.
    EXPECT_NE(SavedPlayer().find("cost3"), std::string::npos);
    EXPECT_EQ(HandMaxNotices(), 0);
}

// Thirty cards are well past the hand's limit of ten, which shows that deck and cemetery do not
// have it. Nine in the hand leave room for exactly one. The name of each case becomes the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Piles, CardMakeIntoPileTest,
                         ::testing::Values(MakeCase{"Deck", ToMovePointType::Deck, 30},
                                           MakeCase{"Hand", ToMovePointType::Hand, 9},
                                           MakeCase{"Cemetery", ToMovePointType::Cemetery, 30}),
                         [](const ::testing::TestParamInfo<MakeCase>& info) { return std::string(info.param.name); });

// A card's GUID is drawn when it is made, however late it is first asked for.
TEST_F(CardMakeTest, AMadeCardsGuidIsTheOneDrawnWhenItWasMade) {
    RegisterCardActions();
    // Both lambdas seed the generator with 11, so they see the same random sequence. If a GUID
    // were drawn on first request, asking in reverse would give the second card the first value A,
    // and the result would be {B, A} where {A, B} is expected.
    auto askedInOrder = [&] {
        Engine::Random::SeedAll(11);
        auto first = MakeCard("c0001");
        const std::string firstGuid = first->Guid();
        auto second = MakeCard("c0002");
        return std::vector<std::string>{firstGuid, second->Guid()};
    };
    auto askedLateAndReversed = [&] {
        Engine::Random::SeedAll(11);
        auto first = MakeCard("c0001");
        auto second = MakeCard("c0002");
        // Read into a local first, because the braces below are evaluated from left to right and
        // would otherwise ask the first card first.
        const std::string secondGuid = second->Guid();
        return std::vector<std::string>{first->Guid(), secondGuid};
    };
    const auto expected = askedInOrder();
    EXPECT_EQ(askedLateAndReversed(), expected);
    // Without this, a constant GUID would pass the comparison above.
    EXPECT_NE(expected[0], expected[1]);
    for (const auto& guid : expected) EXPECT_TRUE(Engine::Guid::TryParse(guid)) << guid;
}

// Cards of one ID and level are made from the same records for as long as the master stays; a card
// made after a reload reads the new tables, never the records of the old ones.
TEST_F(CardMakeTest, CardsShareTheirRecordsUntilTheMasterIsReloaded) {
    RegisterCardActions();
    // Raises the log level before the first make, so that both cards take the path on which
    // records are kept.
    QuietLog quiet;
    auto first = MakeCard("c0001");
    auto again = MakeCard("c0001");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->MstCard(), again->MstCard());
    EXPECT_EQ(first->MstCard()->Category(), Mst::Class::Card::CardCategory::Attack);
    EXPECT_NE(first->Guid(), again->Guid()) << "each card still draws its own GUID";

    using namespace Mst::Class;
    using namespace Mst::Tables;
    // The new row differs from the fixture's in category and cost: Spell instead of Attack and 4
    // instead of 1. A card built from the old records would show in either.
    auto slots = OneCardSlots("c0001", Card::CardCategory::Spell, {{"c0001_1", "c0001", 1, 4, "", "", "", ""}});
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));

    auto reloaded = MakeCard("c0001");
    ASSERT_TRUE(reloaded);
    // The expected record is looked up in the database now installed, so this ties the card to the
    // new table itself and not just to equal values.
    EXPECT_EQ(reloaded->MstCard(), Mst::MstMemoryManager::Card()->FindByID(Mst::MstString::Borrow("c0001")));
    EXPECT_EQ(reloaded->MstCard()->Category(), Card::CardCategory::Spell);
    EXPECT_EQ(reloaded->Cost(), 4);
    BattleCardPtr missing;
    EXPECT_FALSE(Action<CardMakeAction>().TryMakeInstantBattleCardData("c0002", 1, missing)) << "gone with the old table";
}

// The kept records of a card are those of its level: cards of one ID made at two levels, in turn,
// each take their own level's cost, attack power and abilities, the ones the card's save record
// gives; the cards of one level share one ability list.
TEST_F(CardMakeTest, AKeptCardTakesTheCostAndPowerOfItsOwnLevel) {
    using namespace Mst::Class;
    using namespace Mst::Tables;
    // The two levels differ in each checked value: level 1 costs 2 with dmg6, level 2 costs 1 with
    // dmg9. A mix-up between them cannot go unnoticed.
    auto slots = OneCardSlots("atk", Card::CardCategory::Attack,
                              {{"atk_1", "atk", 1, 2, "dmg6", "", "", ""}, {"atk_2", "atk", 2, 1, "dmg9", "", "", ""}});
    using MstAbility = Mst::Class::CardAbility;
    // Builds a damage ability that differs only in ID and value. The value is text in the record,
    // and the card must turn "6" into an attack power of 6.
    const auto damage = [](const char* id, const char* value) {
        MstAbility::Fields f{};
        f.ID = id;
        f.AbilityType = MstAbility::CardAbilityType::Damage;
        f.Condition = MstAbility::CardAbilityCondition::CardUsing;
        f.Target = MstAbility::CardAbilityTarget::SelectedEnemy;
        f.EffectValue = value;
        return f;
    };
    slots[*Mst::TableSlot("CardAbility")] =
        Mst::Testing::MakeTable<CardAbilityTable>({damage("dmg6", "6"), damage("dmg9", "9")});
    // Installed before the actions are registered and the first card is made, so the fixture's own
    // tables play no part here.
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    RegisterCardActions();
    QuietLog quiet;
    struct Want {
        int level, cost, power;
        const char* ability;
    };
    // Maps a level to the address of the ability list first seen for it. The addresses are
    // compared, so equal lists in different places would not count as shared.
    std::map<int, const std::vector<BattleCardData::CardAbilityPtr>*> listOfLevel;
    // Kept alive, so that no card takes the place a gone one had.
    std::vector<BattleCardPtr> cards;
    // The levels alternate, so the third and fourth cards come after the other level was used.
    // Records kept by card ID alone would give the third card level 2's cost of 1 instead of 2.
    for (const Want want : {Want{1, 2, 6, "dmg6"}, Want{2, 1, 9, "dmg9"}, Want{1, 2, 6, "dmg6"}, Want{2, 1, 9, "dmg9"}}) {
        SCOPED_TRACE("level " + std::to_string(want.level));
        BattleCardPtr made;
        ASSERT_TRUE(Action<CardMakeAction>().TryMakeInstantBattleCardData("atk", want.level, made));
        ASSERT_EQ(made->CardData()->Level(), want.level);
        cards.push_back(made);
        const auto& abilities = made->MstCardAbilities();
        ASSERT_EQ(abilities.size(), 1u);
        EXPECT_EQ(abilities.front()->ID().View(), want.ability);
        // try_emplace stores the address only for a level not seen yet and reports whether it did.
        // Later cards of that level leave the entry alone and are compared with it.
        const auto [kept, first] = listOfLevel.try_emplace(want.level, &abilities);
        if (!first) {
            EXPECT_EQ(kept->second, &abilities) << "a second card of the level shares the first one's list";
        }
        EXPECT_EQ(made->Cost(), want.cost);
        EXPECT_EQ(made->AttackPower().BaseAttackPower(), want.power);
        // The save record computes cost and power too, and must agree with the battle card checked
        // above.
        EXPECT_EQ(made->CardData()->GetCost(), want.cost);
        EXPECT_EQ(made->CardData()->GetPower(), want.power);
    }
}

TEST_F(CardMakeTest, AFullHandTakesNoMadeCardAndNothingIsRecorded) {
    RegisterCardActions();
    // Ten cards are the limit, so the hand has no place left.
    Fill(context->Hand(), 10);
    int published = 0;
    auto sub = Action<CardMakeAction>().OnCardMakeAsObservable().Subscribe([&](const auto&) { ++published; });
    auto task = Action<CardMakeAction>().MakeAsync("cost3", 1, ToMovePointType::Hand, -1, false);
    // Finished without a single frame being run: the refusal comes before any hand-off to a view.
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), nullptr);
    EXPECT_EQ(HandMaxNotices(), 1);
    // The make is not announced either, so no view would show a card that then goes nowhere.
    EXPECT_EQ(published, 0);
    EXPECT_EQ(context->Hand().Count(), 10);
    EXPECT_EQ(context->Deck().Count() + context->Cemetery().Count(), 0);
    EXPECT_TRUE(Acquired().empty());
    // The book and the stored save are checked separately, since either could change without the
    // other.
    EXPECT_EQ(SavedPlayer(), "");
}

TEST_F(CardMakeTest, AnOverwriteCostAppliesOnlyFromZeroUpAndNeverToAnUnplayableCard) {
    RegisterCardActions();
    struct Case {
        const char* id;
        int overwrite;
        int cost;
    };
    // -1 keeps the table cost of 3, while 0 is a real overwrite that makes the card free, and 2
    // replaces 3. The unplayable card stays at -1 even when 0 is asked for, so it does not become
    // playable.
    for (Case c : {Case{"cost3", -1, 3}, Case{"cost3", 0, 0}, Case{"cost3", 2, 2}, Case{"unp", 0, -1}}) {
        // The cards go to the deck, where the hand limit cannot refuse one.
        auto task = Action<CardMakeAction>().MakeAsync(c.id, 1, ToMovePointType::Deck, c.overwrite, false);
        ASSERT_TRUE(Finish(task));
        ASSERT_NE(task.Result(), nullptr);
        EXPECT_EQ(task.Result()->Cost(), c.cost) << c.id << " " << c.overwrite;
    }
}

TEST_F(CardMakeTest, AShuffleShufflesTheDestinationPile) {
    RegisterCardActions();
    // Eight cards plus the made one give nine, so the make is not refused for lack of room.
    Fill(context->Hand(), 8);
    std::vector<BattleCardList::ShuffleTiming> handShuffles;
    int deckShuffles = 0;
    auto s1 = context->Hand().OnShuffleAsObservable().Subscribe(
        [&](BattleCardList::ShuffleTiming t) { handShuffles.push_back(t); });
    auto s2 = context->Deck().OnShuffleAsObservable().Subscribe([&](auto) { ++deckShuffles; });
    auto before = Ids(context->Hand());
    auto task = Action<CardMakeAction>().MakeAsync("cost3", 1, ToMovePointType::Hand, -1, true);
    ASSERT_TRUE(Finish(task));
    // Comparing the whole list checks two things at once: there was exactly one shuffle, and it
    // carried the CardMake timing.
    EXPECT_EQ(handShuffles, std::vector<BattleCardList::ShuffleTiming>{BattleCardList::ShuffleTiming::CardMake});
    // The deck's counter shows that the request does not reach a pile other than the destination.
    EXPECT_EQ(deckShuffles, 0);
    EXPECT_EQ(context->Hand().Count(), 9);
}

TEST_F(CardMakeTest, ACardAlreadyInTheBookIsNotSavedAgain) {
    RegisterCardActions();
    // Changes the list in memory without saving it. The stored text therefore stays empty unless
    // the make itself writes a save, which is what the last check looks for.
    Acquired().push_back("cost3");
    auto task = Action<CardMakeAction>().MakeAsync("cost3", 1, ToMovePointType::Cemetery, -1, false);
    ASSERT_TRUE(Finish(task));
    EXPECT_NE(task.Result(), nullptr);
    EXPECT_EQ(Acquired(), std::vector<std::string>{"cost3"});
    EXPECT_EQ(SavedPlayer(), "");
}

TEST_F(CardMakeTest, AnUnknownCardOrDestinationMakesNothing) {
    RegisterCardActions();
    // A card missing from the master ends the task at once with a null result and a log line, with
    // no exception.
    auto unknown = Action<CardMakeAction>().MakeAsync("nothing", 1, ToMovePointType::Hand, -1, false);
    ASSERT_TRUE(unknown.IsDone());
    EXPECT_EQ(unknown.Result(), nullptr);
    EXPECT_TRUE(app.Log().Contains("<color=red>マスターデータ取得失敗：カード[nothing]</color>"));

    auto invalid = Action<CardMakeAction>().MakeAsync("cost3", 1, ToMovePointType::Invalid, -1, false);
    ASSERT_TRUE(invalid.IsDone());
    // The call itself does not throw. The error is held by the task and comes out when its result
    // is asked for, so a caller that ignores the result would not notice it.
    EXPECT_THROW(invalid.Result(), Engine::ArgumentOutOfRangeError);
    EXPECT_EQ(context->Deck().Count() + context->Hand().Count() + context->Cemetery().Count(), 0);
    EXPECT_TRUE(Acquired().empty());
    // Neither failure may leave a task handle in use.
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(CardMakeTest, ASavedCardGoesOnTopOfTheDeckAtOnceWithItsOwnRecord) {
    RegisterCardActions();
    std::vector<BattleCardPtr> published;
    auto sub = Action<CardMakeAction>().OnCardMakeToDeckAsObservable().Subscribe(
        [&](const BattleCardPtr& c) { published.push_back(c); });
    auto saved = std::make_shared<Save::Parameter::CardData>("c0005");
    Action<CardMakeAction>().MakeToDeck(saved);
    // A saved ID that the master does not know is passed over: the deck holds one card afterwards
    // and the subscriber heard of one.
    Action<CardMakeAction>().MakeToDeck(std::make_shared<Save::Parameter::CardData>("nothing"));
    ASSERT_EQ(context->Deck().Count(), 1);
    // The card holds the very record it was given, not a copy, so the save and the battle refer to
    // the same object.
    EXPECT_EQ(context->Deck()[0]->CardData(), saved);
    EXPECT_EQ(published, std::vector<BattleCardPtr>{context->Deck()[0]});
    EXPECT_TRUE(app.Log().Contains("カード情報生成：ID[c0005] 名前[" + context->Deck()[0]->Name() + "]"));
    EXPECT_EQ(Acquired(), std::vector<std::string>{"c0005"});
    // No frames were run and no view received anything: the card is in the deck by the time the
    // call returns.
    EXPECT_EQ(views->ReceivedCount(), 0) << "no hand-off";
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
