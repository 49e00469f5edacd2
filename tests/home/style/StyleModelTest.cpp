/*
 * Runs the exchange's purchase model against small published tables and the save store, without
 * any views. A test declares levels, publishes them, gives the player points and then buys through
 * a task that the app's frames step to its end. The confirmation and the sound cues are lambdas
 * bound to the fixture, so what the model asked and played can be compared afterwards. Results are
 * read back after the user data has been dropped and initialized again, which shows that a
 * purchase reached the store and not only memory. Levels must be declared before publishing,
 * because a purchase looks its level up in the published tables.
 */
#include <deque>
#include <functional>

#include "home/hub/HomeTestSupport.h"
#include "core/text/TextTable.h"
#include "home/style/StyleModel.h"
#include "master/records/Story.h"
#include "save/records/LockParameter.h"

namespace Zelt::App::Home::Testing {
namespace {

using Exchange::StyleAbilityData;
using Exchange::StyleModel;

// The home's world with priced levels, a confirmation answered from a queue and the cues heard.
class StyleModelTest : public HomeWorldTest {
protected:
    // Relies on AddLevel appending one ability row and one level row: back() of both lists is then
    // the pair just added, and the remaining fields are set on it. This must happen before
    // publishing.
    void Level(const std::string& id, const std::string& style, Ability type, std::string value, bool permanent, int price,
               int order = 0, std::string condition = "") {
        AddLevel(id, style, type, std::move(value));
        abilities.back().IsPermanent = permanent;
        levels.back().NeedExp = price;
        levels.back().Order = order;
        levels.back().Condition = condition;
    }
    // A level's condition names a story by its ID, so the story rows go in before Publish. They
    // carry nothing but that ID; without arguments an empty table is put in.
    void PublishWithStories(std::vector<std::string> stories = {}) {
        std::vector<Story::Fields> rows;
        for (const auto& id : stories) {
            Story::Fields f{};
            f.ID = id;
            rows.push_back(f);
        }
        PutRows<Mst::Tables::StoryTable>(slots, "Story", rows);
        Publish();
    }
    // Both lambdas capture the fixture, so a model must not outlive its test. With an empty queue
    // the dialog answers 1, the buy button: after answers = {0} the first dialog declines and the
    // second one buys.
    StyleModel Model() {
        return StyleModel(
            [this](std::string message) -> Engine::Task<int> {
                asked.push_back(message);
                const int answer = answers.empty() ? 1 : answers.front();
                if (!answers.empty()) answers.pop_front();
                co_return answer;
            },
            [this](const std::string& cue) { cues.push_back(cue); });
    }
    // Steps frames until the purchase task is done, with 10 as the limit, and returns whether the
    // level was bought. The level is found by ID, so it need not be on the tab shown.
    bool Buy(StyleModel& model, const std::string& levelID) {
        auto task = model.UnlockAbilityTask(Mst::MstMemoryManager::StyleLevel()->FindByID(Mst::MstString::Borrow(levelID)));
        EXPECT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 10));
        return task.Result();
    }
    // What the store holds, read back as the next start of the game would.
    Save::Parameter::PlayerParameter& Reloaded() {
        // Values that were set but not saved go with the old instance. A reference taken from
        // Player() earlier belongs to that instance, so callers go on with the one returned here.
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
        return Player();
    }
    // A bought level gets a star after its ID, so one comparison checks the content, the order and
    // the bought state: a bought lv_hp reads "lv_hp*".
    static std::vector<std::string> IDs(const std::vector<StyleAbilityData>& list) {
        std::vector<std::string> ids;
        for (const auto& row : list) ids.push_back(row.StyleLevelInfo->ID().Str() + (row.IsUnlocked ? "*" : ""));
        return ids;
    }

    // Buttons for the coming dialogs, front first: 1 buys, 0 declines, -1 is a dialog closed
    // without a button.
    std::deque<int> answers;
    // One message for each dialog opened, so an empty list proves that the model refused before
    // asking.
    std::vector<std::string> asked;
    std::vector<std::string> cues;
};

TEST_F(StyleModelTest, PurchaseSpendsPointsOnlyForABuyButtonAndSavesAtOnce) {
    struct Case {
        const char* name;
        int points;
        std::vector<int> answers;
        bool bought;
        int pointsAfter;
        bool asked;
        bool errorSound;
    };
    const Case cases[] = {
        {"exactly the price", 100, {1}, true, 0, true, false},
        {"more than the price", 250, {1}, true, 150, true, false},
        {"one point short", 99, {1}, false, 99, false, true},
        {"declined", 300, {0}, false, 300, true, false},
        // A dialog closed without a button is no purchase, whatever "not the first button" would say.
        {"closed without a button", 300, {-1}, false, 300, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the rows of the case before are removed; otherwise
        // lv_bonus would be declared twice.
        abilities.clear();
        levels.clear();
        Level("lv_bonus", "s0001", Ability::AddMoney, "50", false, 100);
        PublishWithStories();
        Player().SetReputationPoint(c.points);
        // A refused purchase has no reason to write, so the starting points are saved first; the
        // reload below then finds 99 or 300 and not an older value.
        Save::UserData::Instance().Player().Save();
        // Replaces the whole queue. The case with 99 points opens no dialog and leaves its answer
        // unused, which must not reach the next case.
        answers.assign(c.answers.begin(), c.answers.end());
        asked.clear();
        cues.clear();
        auto model = Model();
        EXPECT_EQ(Buy(model, "lv_bonus"), c.bought);
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(cues, c.errorSound ? std::vector<std::string>{"se_sys_Error"} : std::vector<std::string>{});
        auto& stored = Reloaded();
        EXPECT_EQ(stored.ReputationPoint(), c.pointsAfter);
        EXPECT_EQ(stored.StrategyBonusList(), c.bought ? std::vector<std::string>{"lv_bonus"} : std::vector<std::string>{});
        // A level that is not permanent goes into the strategy bonuses and leaves the list of
        // permanent purchases alone.
        EXPECT_TRUE(stored.PointUnlockAbilityList().empty());
    }
}

// The model shows no dialog of its own: without a screen to confirm, nothing is bought.
TEST_F(StyleModelTest, WithoutAConfirmationNothingIsBought) {
    Level("lv_bonus", "s0001", Ability::AddMoney, "50", false, 100);
    PublishWithStories();
    // 300 points cover the price of 100, so the empty confirmation is the only thing that can stop
    // this purchase.
    Player().SetReputationPoint(300);
    Save::UserData::Instance().Player().Save();
    StyleModel model({}, {});
    EXPECT_FALSE(Buy(model, "lv_bonus"));
    auto& stored = Reloaded();
    EXPECT_EQ(stored.ReputationPoint(), 300);
    EXPECT_TRUE(stored.StrategyBonusList().empty());
}

TEST_F(StyleModelTest, PermanentPurchasesUnlockAtOnceAndStayBought) {
    // With this unlock condition the card starts locked until a style level activates it. The lock
    // state is asserted before buying, so the unlocked state at the end is the work of the
    // purchases.
    auto locked = HomeCard("card_locked", Card::CardCategory::Attack, "s0001");
    locked.UnlockCondition = Card::CardUnlockCondition::StyleUnlock;
    cards.push_back(locked);
    Level("lv_card", "s0001", Ability::CardActivate, "card_locked", true, 10, 1);
    Level("lv_charm", "s0001", Ability::CharmActivate, "charm_easy", true, 10, 2);
    Level("lv_costume", "s0001", Ability::CostumeActivate, "c2", true, 10, 3);
    Level("lv_hp", "s0002", Ability::MaxHP, "5", true, 10, 4);
    PublishWithStories();
    Player().SetReputationPoint(100);
    auto& lock = *Save::UserData::Instance().Lock().Data();
    ASSERT_TRUE(lock.IsCardLockStatus("card_locked"));
    ASSERT_TRUE(lock.IsCharmLockStatus("charm_easy"));
    auto model = Model();
    EXPECT_EQ(model.GetUnlockCount(), 0);
    EXPECT_EQ(model.GetMaxUnlockCount(), 4);
    for (const char* id : {"lv_card", "lv_charm", "lv_costume", "lv_hp"}) EXPECT_TRUE(Buy(model, id)) << id;
    // The last level of the tab: every counted level is bought.
    EXPECT_EQ(model.GetUnlockCount(), 4);
    EXPECT_EQ(IDs(model.GetAbilityDataList()), (std::vector<std::string>{"lv_card*", "lv_charm*", "lv_costume*", "lv_hp*"}));
    // Bought is bought: no second dialog, only the error cue.
    asked.clear();
    cues.clear();
    // 60 points are left and the price is 10, so the refusal comes from the level being bought
    // already and not from a lack of points.
    EXPECT_FALSE(Buy(model, "lv_hp"));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(cues, std::vector<std::string>{"se_sys_Error"});

    auto& stored = Reloaded();
    // Four purchases at 10 points each: 100 - 40 = 60. The refused fifth one took nothing.
    EXPECT_EQ(stored.ReputationPoint(), 60);
    EXPECT_EQ(stored.PointUnlockAbilityList(), (std::vector<std::string>{"lv_card", "lv_charm", "lv_costume", "lv_hp"}));
    EXPECT_TRUE(stored.StrategyBonusList().empty());
    EXPECT_EQ(stored.CostumeIDList().back(), "c2");
    // A costume that is not a default one gets the closet's new mark.
    EXPECT_EQ(stored.UnconfirmedCostumeIDList(), std::vector<std::string>{"c2"});
    auto& storedLock = *Save::UserData::Instance().Lock().Data();
    EXPECT_FALSE(storedLock.IsCardLockStatus("card_locked"));
    EXPECT_FALSE(storedLock.IsCharmLockStatus("charm_easy"));
}

TEST_F(StyleModelTest, ACostumeAlreadyOwnedCostsThePointsAndChangesNoCostumeList) {
    Level("lv_costume", "s0001", Ability::CostumeActivate, "c2", true, 40);
    PublishWithStories();
    Player().SetReputationPoint(50);
    Player().UnlockCostume("c2", false);
    // Empties the list of new marks after the costume was given, so an empty list at the end shows
    // that the purchase added none.
    Player().UnconfirmedCostumeIDList().clear();
    // A copy and not a reference, so it keeps the list as it was before the purchase.
    const auto owned = Player().CostumeIDList();
    auto model = Model();
    EXPECT_TRUE(Buy(model, "lv_costume"));
    auto& stored = Reloaded();
    EXPECT_EQ(stored.ReputationPoint(), 10);
    EXPECT_EQ(stored.CostumeIDList(), owned);
    EXPECT_TRUE(stored.UnconfirmedCostumeIDList().empty());
}

TEST_F(StyleModelTest, TabsListOfferedLevelsOfBothStylesByOrder) {
    Level("a_hp", "s0002", Ability::MaxHP, "5", true, 10, 2);
    Level("b_hp", "s0001", Ability::MaxHP, "5", true, 10, 1);
    Level("c_hp", "s0001", Ability::MaxHP, "5", true, 10, 2);  // same order as a_hp: table order stays
    Level("d_hp", "s0001", Ability::MaxHP, "5", true, 10, 0, "story_done");
    Level("e_hp", "s0001", Ability::MaxHP, "5", true, 10, 0, "story_unread");
    Level("f_money", "s0001", Ability::AddMoney, "5", false, 10, 1, "story_unread");
    Level("g_money", "s0002", Ability::AddMoney, "5", false, 10, 0);
    PublishWithStories({"story_done", "story_unread"});
    // Only this story counts as read. The row of story_unread exists in the table, but the levels
    // that depend on it are not offered.
    Save::UserData::Instance().Story().Data()->TryAddFinishedStoryID("story_done");
    // Bought before its story was unread again (or by an older content): counted, not listed.
    Player().PointUnlockAbilityList() = {"e_hp", "b_hp"};
    Player().StrategyBonusList() = {"g_money"};
    auto model = Model();
    EXPECT_TRUE(model.IsPermanent());
    // Order 0 comes first with d_hp, then b_hp with 1, then a_hp and c_hp with 2. e_hp also has
    // order 0 but is left out, because its story is unread.
    EXPECT_EQ(IDs(model.GetAbilityDataList()), (std::vector<std::string>{"d_hp", "b_hp*", "a_hp", "c_hp"}));
    // The two bought are b_hp and the unlisted e_hp, while the maximum of 4 counts just the
    // offered levels a_hp to d_hp.
    EXPECT_EQ(model.GetUnlockCount(), 2);
    EXPECT_EQ(model.GetMaxUnlockCount(), 4);
    // ChangeTab takes true for the permanent tab and returns whether the tab changed; asking for
    // the tab already shown gives false.
    EXPECT_FALSE(model.ChangeTab(true));
    EXPECT_TRUE(model.ChangeTab(false));
    EXPECT_FALSE(model.IsPermanent());
    EXPECT_EQ(IDs(model.GetAbilityDataList()), (std::vector<std::string>{"g_money*"}));
    EXPECT_EQ(model.GetStyleName("no_such_style"), "");
}

// Both styles' levels share the list; a style the player does not own yet is named as the run
// preparation names it, by the unknown mark, until it is owned.
TEST_F(StyleModelTest, AStyleNotOwnedYetIsNamedByTheUnknownMark) {
    PublishWithStories();
    Player().StyleDataList() = {Save::Parameter::StyleData("s0001")};
    auto model = Model();
    const std::string unknown = TextTable::GetUIText("Home_Prep_Unknown");
    const std::string name = Mst::MstMemoryManager::Style()->FindByID(Mst::MstString::Borrow("s0002"))->Name().Str();
    // If both texts were equal, the two expectations below could not tell an unknown style from an
    // owned one.
    ASSERT_NE(unknown, name);
    EXPECT_EQ(model.GetStyleName("s0002"), unknown);
    // The same model is asked again, so ownership has to be looked up at each call and not kept
    // from its construction.
    Player().StyleDataList().emplace_back("s0002");
    EXPECT_EQ(model.GetStyleName("s0002"), name);
}

// A bonus bought at the exchange is in the next run's start state, is spent there, and can be bought again.
TEST_F(StyleModelTest, ABoughtBonusIsInTheNextRunsStartStateAndCanBeBoughtAgain) {
    // The points are chosen to run out exactly: 100 - 40 - 30 leaves 30, which pays for lv_money a
    // second time and ends at 0.
    Level("lv_money", "s0001", Ability::AddMoney, "50", false, 30);
    Level("lv_hp", "s0001", Ability::MaxHP, "8", true, 40);
    PublishWithStories();
    Player().SetStyleID("s0001");
    Player().SetReputationPoint(100);
    auto model = Model();
    EXPECT_TRUE(Buy(model, "lv_hp"));
    model.ChangeTab(false);
    EXPECT_TRUE(Buy(model, "lv_money"));
    EXPECT_EQ(IDs(model.GetAbilityDataList()), std::vector<std::string>{"lv_money*"});

    // The run below has to start from what was stored, not from the values the purchases left in
    // memory.
    Reloaded();
    auto home = MakeModel(5);
    ASSERT_TRUE(home.GetMission("map1"));
    // 99 money and 70 HP are what the run starts with before the levels add to them. The HP level
    // raises the current value together with the maximum.
    EXPECT_EQ(MapSlot().Money(), 99 + 50);
    EXPECT_EQ(MapSlot().MaxHP(), 70 + 8);
    EXPECT_EQ(MapSlot().HP(), 70 + 8);

    auto& stored = Reloaded();
    // Starting the run uses up the bonus, while the permanent level stays in its list.
    EXPECT_TRUE(stored.StrategyBonusList().empty());
    EXPECT_EQ(stored.PointUnlockAbilityList(), std::vector<std::string>{"lv_hp"});
    auto again = Model();
    again.ChangeTab(false);
    EXPECT_EQ(IDs(again.GetAbilityDataList()), std::vector<std::string>{"lv_money"});
    EXPECT_TRUE(Buy(again, "lv_money"));
    EXPECT_EQ(Reloaded().ReputationPoint(), 0);
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
