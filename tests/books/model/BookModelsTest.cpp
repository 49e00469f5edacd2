/*
 * Runs the card, charm, character and story book models against small tables and checks which
 * entries they list, in what order and in what state. A test adds rows, publishes them, then
 * writes what the player owns, has unlocked or has finished, and only then asks a model for its
 * list. That order matters, because publishing starts fresh user data. The card model also carries
 * a current tab, a sort and a selection from call to call, so its tests follow how one call
 * changes the next.
 */
#include <gtest/gtest.h>

#include "books/model/BookModels.h"
#include "books/model/BookTestWorld.h"
#include "save/records/LockParameter.h"
#include "save/records/StoryParameter.h"

namespace Zelt::App::Book::Testing {
namespace {

using CardState = BookCardData::State;
using CharmState = BookCharmData::State;
using Tab = CardBookTab::TabType;
using Unlock = Card::CardUnlockCondition;

// Reduces a list to its card IDs, so that a failed comparison prints the two orders.
std::vector<std::string> IDs(const std::vector<BookCardData>& list) {
    std::vector<std::string> ids;
    for (const auto& e : list) ids.push_back(e.CardID);
    return ids;
}

// Tabs: style s1 (owned), style s2 (not owned), other, style s3 (owned), special cards.
class CardBookModelTest : public BookWorldTest {
protected:
    // The tests rely on the tab indices set here: 0 for s1, 1 for s2 (not owned), 2 for other, 3
    // for s3 (owned but without cards) and 4 for special cards.
    void SetUp() override {
        AddTab("tab_1", Tab::Style, "s1");
        AddTab("tab_2", Tab::Style, "s2");
        AddTab("tab_3", Tab::Other);
        AddTab("tab_4", Tab::Style, "s3");
        AddTab("tab_5", Tab::SpecialCard);
        // In ID order: a and c tie on rarity and on level-1 cost, b and d tie on level-2 cost; e has no
        // level-2 row.
        AddCard("c_a", "s1", 2, 3, 1);
        AddCard("c_b", "s1", 1, 2, 4);
        AddCard("c_c", "s1", 2, 3, 2);
        AddCard("c_d", "s1", 3, 1, 4);
        AddCard("c_e", "s1", 1, 5);
        AddCard("c_x", "", 1, 1);
        AddCard("c_y", "s2", 1, 1);
        // Pushed with sp_2 first, so a list sorted by ID would differ from one in table order.
        for (const char* id : {"sp_2", "sp_1"}) {
            SpecialCard::Fields f{};
            f.ID = id;
            f.UnlockType = SpecialCard::SpecialCardUnlockType::Invalid;
            specials.push_back(f);
        }
        Publish();
        // Has to follow Publish, which replaces the user data and would drop these styles.
        Player().StyleDataList() = {Save::Parameter::StyleData("s1"), Save::Parameter::StyleData("s3")};
    }
};

// Descending order is not ascending order reversed: c_a and c_c tie on rarity 2 and on cost 3, and
// c_a comes first in both directions.
TEST_F(CardBookModelTest, SortsAreStableSoEqualKeysKeepTheTablesOrderAndCostFollowsTheUpgradeView) {
    struct Case {
        const char* name;
        int sortSteps;
        bool upgrade;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"rarity descending", 0, false, {"c_d", "c_a", "c_c", "c_b", "c_e"}},
        {"rarity ascending", 1, false, {"c_b", "c_e", "c_a", "c_c", "c_d"}},
        {"cost descending", 2, false, {"c_e", "c_a", "c_c", "c_b", "c_d"}},
        {"cost ascending", 3, false, {"c_d", "c_b", "c_a", "c_c", "c_e"}},
        // Level 2: a 1, b 4, c 2, d 4, e none (0).
        {"cost descending at level 2", 2, true, {"c_b", "c_d", "c_c", "c_a", "c_e"}},
        {"cost ascending at level 2", 3, true, {"c_e", "c_a", "c_c", "c_b", "c_d"}},
        {"the cycle returns to rarity descending", 4, false, {"c_d", "c_a", "c_c", "c_b", "c_e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so the steps are counted from the starting sort, rarity
        // descending. Four steps come back to it.
        CardBookModel model;
        for (int i = 0; i < c.sortSteps; ++i) model.ChangeSort();
        // Set before the list is built, because it decides which level's cost is the sort key. c_e
        // costs 5 at level 1 but counts as 0 at level 2, so it moves from one end to the other.
        model.IsUpgradeView = c.upgrade;
        auto list = model.GetCardData();
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(IDs(*list), c.order);
        ASSERT_TRUE(model.SelectCardData());
        EXPECT_EQ(model.SelectCardData()->CardID, c.order.front()) << "a rebuilt list selects its first entry";
    }
}

TEST_F(CardBookModelTest, StepsSkipStylesNotOwnedClicksDoNotAndTheEndsChangeNothing) {
    CardBookModel model;
    EXPECT_EQ(model.GetTabActiveList(), (std::vector<bool>{true, false, true, true, true}));
    // The argument's type picks the meaning: a bool steps to the neighbouring active tab, true
    // going right, while an int names a tab by index. ChangeTab(true) and ChangeTab(1) are
    // therefore different requests.
    EXPECT_FALSE(model.ChangeTab(false)) << "left of the first tab";
    EXPECT_TRUE(model.ChangeTab(true));
    EXPECT_EQ(model.CurrentTabIndex, 2) << "the style not owned is stepped over";
    EXPECT_FALSE(model.ChangeTab(1)) << "nor can it be clicked";
    EXPECT_FALSE(model.ChangeTab(2)) << "the current tab";
    EXPECT_FALSE(model.ChangeTab(9));
    EXPECT_TRUE(model.ChangeTab(4));
    EXPECT_FALSE(model.ChangeTab(true)) << "right of the last tab";
    EXPECT_EQ(model.CurrentTabIndex, 4);
    EXPECT_TRUE(model.IsSpecialCard());
    EXPECT_TRUE(model.ChangeTab(false));
    EXPECT_EQ(model.CurrentTabIndex, 3);

    // Only inactive tabs beyond: a step right from the last active tab changes nothing.
    tabs.pop_back();
    AddTab("tab_5", Tab::Style, "s9");
    Publish();
    Player().StyleDataList() = {Save::Parameter::StyleData("s1"), Save::Parameter::StyleData("s3")};
    CardBookModel other;
    other.CurrentTabIndex = 3;
    EXPECT_FALSE(other.ChangeTab(true));
    EXPECT_EQ(other.CurrentTabIndex, 3);
}

TEST_F(CardBookModelTest, StatesFollowTheUnlockRuleAndTheAcquiredList) {
    // Both vectors are emptied because AddCard fills both; otherwise level rows would remain for
    // cards that are gone.
    cards.clear();
    levels.clear();
    // The four cards share rarity 1, so the starting sort keeps them in this order and the states
    // below can be compared by position.
    AddCard("c_free_owned", "s1", 1, 1);
    AddCard("c_free_new", "s1", 1, 1);
    // Being in the acquired list does not lift an unlock condition: this card stays Locked until
    // it is unlocked through Lock().
    AddCard("c_lock_owned", "s1", 1, 1, -1, Unlock::StyleUnlock);
    AddCard("c_lock_open", "s1", 1, 1, -1, Unlock::CommissionUnlock);
    Publish();
    Player().AcquiredCardList() = {"c_free_owned", "c_lock_owned"};
    Lock().UnlockCard("c_lock_open");
    CardBookModel model;
    auto list = model.GetCardData();
    ASSERT_TRUE(list);
    std::vector<CardState> states;
    for (const auto& e : *list) states.push_back(e.CardState);
    // Still locked although owned; unlocked counts as acquired though never owned.
    EXPECT_EQ(states, (std::vector<CardState>{CardState::Acquired, CardState::Unacquired, CardState::Locked, CardState::Acquired}));
}

TEST_F(CardBookModelTest, OtherAndSpecialTabsListTheirEntriesAndSpecialCardsIgnoreTheSort) {
    Player().AcquiredSpecialCardList() = {"sp_1"};
    CardBookModel model;
    model.SetupSpCardData();
    ASSERT_TRUE(model.ChangeTab(2));
    // c_y is left out as well: it has a style, s2, even though that style's tab is inactive.
    EXPECT_EQ(IDs(*model.GetCardData()), (std::vector<std::string>{"c_x"})) << "cards of no style";
    ASSERT_TRUE(model.ChangeTab(4));
    model.ChangeSort();
    auto list = model.GetCardData();
    ASSERT_TRUE(list);
    EXPECT_EQ(IDs(*list), (std::vector<std::string>{"sp_2", "sp_1"})) << "table order whatever the sort";
    EXPECT_EQ((*list)[0].CardState, CardState::Unacquired);
    EXPECT_EQ((*list)[1].CardState, CardState::Acquired);
}

TEST_F(CardBookModelTest, EmptyTabsGiveAnEmptyListAndUnusableTabsKeepTheOldOne) {
    // The inserted tab shifts the later ones by one, so s3 is now at index 4.
    tabs.insert(tabs.begin() + 1, CardBookTab::Fields{});
    tabs[1].ID = "tab_1b";
    tabs[1].Type = Tab::Invalid;
    Publish();
    Player().StyleDataList() = {Save::Parameter::StyleData("s1"), Save::Parameter::StyleData("s3")};
    CardBookModel model;
    ASSERT_TRUE(model.GetCardData());
    model.CurrentTabIndex = 1;
    // No value means the tab cannot supply a list, and the model keeps its five s1 cards and its
    // selection. The empty tab further down does return a list, with nothing in it, and that
    // clears the selection.
    EXPECT_FALSE(model.GetCardData().has_value());
    EXPECT_EQ(model.CardList().size(), 5u);
    ASSERT_TRUE(model.SelectCardData());
    model.CurrentTabIndex = 4;  // s3: owned, no cards
    auto empty = model.GetCardData();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(model.SelectCardData());
    EXPECT_FALSE(model.GetNextCard());
    EXPECT_FALSE(model.GetPrevCard());
    // With no entries there is neither a first nor a last card, so both answers are false.
    EXPECT_FALSE(model.IsFirstCard());
    EXPECT_FALSE(model.IsLastCard());
}

TEST_F(CardBookModelTest, NextAndPrevStopAtTheEndsKeepingTheSelection) {
    CardBookModel model;
    ASSERT_TRUE(model.GetCardData());  // d a c b e
    EXPECT_TRUE(model.IsFirstCard());
    // An empty result at the end of the list must leave the selection alone, so a caller can go on
    // showing the current card.
    EXPECT_FALSE(model.GetPrevCard());
    EXPECT_EQ(model.SelectCardData()->CardID, "c_d");
    model.SetSelectCard("c_e");
    EXPECT_TRUE(model.IsLastCard());
    EXPECT_FALSE(model.GetNextCard());
    EXPECT_EQ(model.SelectCardData()->CardID, "c_e");
    // The step is taken in the sorted list, where c_b stands before c_e, not in table order, where
    // it would be c_d.
    ASSERT_TRUE(model.GetPrevCard());
    EXPECT_EQ(model.SelectCardData()->CardID, "c_b");
}

// Adds nothing to the base; TEST_F needs a fixture class named like the suite.
class CharmBookModelTest : public BookWorldTest {};

TEST_F(CharmBookModelTest, CharmsByRarityLowestFirstWithTheirStates) {
    using C = Charm::CharmUnlockCondition;
    AddCharm("ch_a", 2);
    AddCharm("ch_b", 1, C::StyleUnlock);
    AddCharm("ch_c", 2, C::CommissionUnlock);
    AddCharm("ch_d", 1);
    // Neither owned nor unlocked below, yet expected as Acquired: the DLC condition alone is
    // enough.
    AddCharm("ch_e", 3, C::DLC);
    Publish();
    Player().AcquiredCharmList() = {"ch_a", "ch_b"};
    Lock().UnlockCharm("ch_c");
    CharmBookModel model;
    std::vector<std::pair<std::string, CharmState>> got;
    for (const auto& e : model.GetCharmData()) got.emplace_back(e.CharmID, e.CharmState);
    // ch_b and ch_d tie on rarity 1 and ch_a and ch_c on 2; each pair keeps its table order. ch_b
    // is owned but still locked by its condition.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, CharmState>>{{"ch_b", CharmState::Locked},
                                                                     {"ch_d", CharmState::Unacquired},
                                                                     {"ch_a", CharmState::Acquired},
                                                                     {"ch_c", CharmState::Acquired},
                                                                     {"ch_e", CharmState::Acquired}}));
}

TEST_F(CharmBookModelTest, AnEmptyCharmTableGivesAnEmptyList) {
    Publish();
    CharmBookModel model;
    EXPECT_TRUE(model.GetCharmData().empty());
}

class CharaBookModelTest : public BookWorldTest {};

TEST_F(CharaBookModelTest, EntriesByOrderUnlockByTheirCondition) {
    using Cond = CharaBook::ConditionType;
    struct Row {
        const char* id;
        int order;
        Cond condition;
        const char* value;
    };
    // The rows are added out of order on purpose. b_story and b_unmet share order 2 and stay in
    // the sequence they were added.
    for (const Row& r : {Row{"b_met", 3, Cond::EnemyDefeat, "enemy_wolf"}, Row{"b_never", 1, Cond::Invalid, ""},
                         Row{"b_story", 2, Cond::StoryEnd, "story_one"}, Row{"b_unmet", 2, Cond::EnemyDefeat, "enemy_bat"},
                         Row{"b_unread", 4, Cond::StoryEnd, "story_two"}}) {
        CharaBook::Fields f{};
        f.ID = r.id;
        f.Order = r.order;
        f.Condition = r.condition;
        f.ConditionValue = r.value;
        f.VoiceTag = std::string(r.id) + "_voice";
        charaBook.push_back(f);
    }
    Publish();
    // Met, not defeated: a battle against it began.
    Player().EncounteredEnemyList() = {"enemy_wolf"};
    Stories().TryAddFinishedStoryID("story_one");
    CharaBookModel model;
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& e : model.GetCharaData()) got.emplace_back(e.BookCharaID, e.IsUnlocked);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                       {"b_never", false}, {"b_story", true}, {"b_unmet", false}, {"b_met", true}, {"b_unread", false}}));
}

class StoryGalleryModelTest : public BookWorldTest {};

TEST_F(StoryGalleryModelTest, ListsOnlyFinishedStoriesByOrderWithoutTrialsOrOtherCharactersEndings) {
    using T = Story::TimingType;
    AddStory("story_late", 9);
    AddStory("story_first", 1);
    AddStory("story_unread", 2);
    AddStory("story_Trial_1", 3);
    AddStory("story_trial_2", 4);
    AddStory("story_end_tirwen", 5, T::StoryAfterEnding, "tirwen");
    AddStory("story_end_broch", 5, T::StoryAfterEnding, "broch");
    // Names broch too, but is listed: the character only rules a story out when its timing is
    // StoryAfterEnding, as for story_end_broch.
    AddStory("story_second", 1, T::DungeonStart, "broch");
    Publish();
    // story_unread is the one left out, so its absence from the result comes from not being
    // finished.
    for (const char* id : {"story_late", "story_first", "story_Trial_1", "story_trial_2", "story_end_tirwen",
                           "story_end_broch", "story_second"})
        Stories().TryAddFinishedStoryID(id);
    StoryGalleryModel model("", 0.0f);
    std::vector<std::string> ids;
    for (const auto& e : model.GetStoryGalleryDatas()) {
        ids.push_back(e.MstStory->ID().Str());
        EXPECT_EQ(e.CurrentState, StoryGalleryData::State::Default);
    }
    // The trial filter is case-sensitive.
    EXPECT_EQ(ids, (std::vector<std::string>{"story_first", "story_second", "story_trial_2", "story_end_tirwen", "story_late"}));
}

}  // namespace
}  // namespace Zelt::App::Book::Testing
