/*
 * Starts dungeon runs through a HomeModel built from a seed and checks what lands in the save
 * slots: start values, bonuses, swaps, charms, random draws, events and the next scene. A test
 * fills the master rows it needs, calls Publish, sets the player's choices, builds the model and
 * then calls GetMission or CreateDivinationArgs, which set the run up as a side effect. Results
 * are read back from the map, battle, deck and player slots, or from the shared result object for
 * scene changes. Once a run exists GetMission keeps it, so tests that loop over seeds reset the
 * mission ID first.
 */
#include <array>
#include <functional>
#include <set>

#include "app/scenes/SceneArgumentUtility.h"
#include "home/hub/model/HomeHubs.h"
#include "home/hub/HomeTestSupport.h"
#include "master/records/Commission.h"
#include "progress/commission/CommissionManager.h"
#include "progress/achievement/HubProbe.h"
#include "progress/commission/ProgressEvents.h"

namespace Zelt::App::Home::Testing {
namespace {

using SceneManagement::SceneName;

// Adds nothing to HomeWorldTest; it gives these tests their own suite name.
class NewRunSetupTest : public HomeWorldTest {};

// Baseline for the bonus tests: with no bonus bought, style s0001 starts with 70 HP, 99 money, 3
// energy and the deck a1, a2, a3. The second style differs in each of these, so a value that
// ignored the style would fail one of the two cases.
TEST_F(NewRunSetupTest, StartStateComesFromTheStyleWithoutBonuses) {
    struct Case {
        const char* style;
        int hp, money, energy;
        std::vector<std::string> deck;
    };
    for (const Case& c : {Case{"s0001", 70, 99, 3, {"a1", "a2", "a3"}}, Case{"s0002", 62, 120, 4, {"b1", "b2"}}}) {
        SCOPED_TRACE(c.style);
        Publish();
        Player().SetStyleID(c.style);
        Player().SetDifficulty(DifficultyType::Normal);
        auto model = MakeModel(7);
        auto mission = model.GetMission("map1");
        ASSERT_TRUE(mission);
        EXPECT_EQ(MapSlot().StyleID(), c.style);
        EXPECT_EQ(MapSlot().PlayableCharacterID(), "hero");
        EXPECT_EQ(MapSlot().CostumeID(), "c1");
        EXPECT_EQ(MapSlot().MaxHP(), c.hp);
        EXPECT_EQ(MapSlot().HP(), c.hp);
        EXPECT_EQ(MapSlot().Money(), c.money);
        EXPECT_EQ(BattleSlot().Energy(), c.energy);
        EXPECT_EQ(DeckIDs(), c.deck);
        EXPECT_EQ(MapSlot().FreeBuyCount(), 0);
        EXPECT_EQ(MapSlot().RestRateUP(), 0);
        EXPECT_EQ(BattleSlot().EnemyHp1Count(), 0);
        EXPECT_EQ(BattleSlot().RevivalHpRate(), 0.0f);
        EXPECT_EQ(BattleSlot().BonusEnergy(), 0);
        EXPECT_TRUE(BattleSlot().BonusAffectBuffIDList().empty());
        // One special card is dealt even without bonuses, so the deck slot holds it apart from the
        // ordinary card list.
        EXPECT_EQ(DeckSlot().SpecialCardList().Count(), 1);
        EXPECT_TRUE(CharmIDs().empty());
        // Only order-0 missions start a run.
        EXPECT_TRUE(MapSlot().CurrentMissionID() == "mis1" || MapSlot().CurrentMissionID() == "mis2");
        // The returned mission and the saved ID must agree, because later calls find the run
        // through the slot.
        EXPECT_EQ(mission->MissionID().Str(), MapSlot().CurrentMissionID());
        EXPECT_EQ(MapSlot().MapID(), "map1");
        EXPECT_EQ(MapSlot().MissionOrder(), 0);
        EXPECT_EQ(MapSlot().PassedNodeTypes(), std::vector{Save::Parameter::MapParameter::NodeType::Start});
        EXPECT_EQ(MapSlot().Difficulty(), DifficultyType::Normal);
    }
}

// Each case buys its bonuses as fresh level rows for s0001, starts a run and checks the field the
// bonus should reach. Bonuses are bought on the player's StrategyBonusList, which must be empty
// afterwards.
TEST_F(NewRunSetupTest, EachNextRunBonusLandsInItsFieldAndIsSpent) {
    struct Case {
        const char* name;
        std::vector<std::pair<Ability, std::string>> bonuses;
        std::function<void(NewRunSetupTest&)> check;
    };
    // Expected values build on the s0001 baseline. Money is 99 + 50 = 149, while 99 + 20000 stops
    // at the cap of 9999. Repeated bonuses add up: enemy counts 1 + 2 give 3, and revival 30 + 20
    // is read as percent and stored as the rate 0.5.
    const std::vector<Case> cases = {
        {"money", {{Ability::AddMoney, "50"}}, [](NewRunSetupTest& t) { EXPECT_EQ(t.MapSlot().Money(), 149); }},
        {"money is capped", {{Ability::AddMoney, "20000"}}, [](NewRunSetupTest& t) { EXPECT_EQ(t.MapSlot().Money(), 9999); }},
        {"free buy", {{Ability::FreeBuy, "2"}}, [](NewRunSetupTest& t) { EXPECT_EQ(t.MapSlot().FreeBuyCount(), 2); }},
        {"rest", {{Ability::RestRateUP, "15"}}, [](NewRunSetupTest& t) { EXPECT_EQ(t.MapSlot().RestRateUP(), 15); }},
        {"enemy hp 1", {{Ability::EnemyHp1, "1"}, {Ability::EnemyHp1, "2"}},
         [](NewRunSetupTest& t) { EXPECT_EQ(t.BattleSlot().EnemyHp1Count(), 3); }},
        {"revival", {{Ability::Revival, "30"}, {Ability::Revival, "20"}},
         [](NewRunSetupTest& t) { EXPECT_EQ(t.BattleSlot().RevivalHpRate(), 0.5f); }},
        {"energy", {{Ability::EnergyPlus, "1"}}, [](NewRunSetupTest& t) {
             // The extra energy is kept in its own field and Energy stays at the style's 3, so
             // anything that wants the total must add the two.
             EXPECT_EQ(t.BattleSlot().BonusEnergy(), 1);
             EXPECT_EQ(t.BattleSlot().Energy(), 3);
         }},
        {"buffs in list order", {{Ability::BattleStartBuff, "buff_b"}, {Ability::BattleStartBuff, "buff_a"}},
         [](NewRunSetupTest& t) { EXPECT_EQ(t.BattleSlot().BonusAffectBuffIDList(), (std::vector<std::string>{"buff_b", "buff_a"})); }},
        {"rare card of the run's style only", {{Ability::AddRareCard, "rare_group"}},
         [](NewRunSetupTest& t) { EXPECT_EQ(t.DeckIDs(), (std::vector<std::string>{"a1", "a2", "a3", "rare1"})); }},
        {"rare group without a usable card", {{Ability::AddRareCard, "no_such_group"}},
         [](NewRunSetupTest& t) { EXPECT_EQ(t.DeckIDs(), (std::vector<std::string>{"a1", "a2", "a3"})); }},
        {"upgrade larger than the deck", {{Ability::CardUpgrade, "10"}}, [](NewRunSetupTest& t) {
             auto& list = t.DeckSlot().CardDataList();
             // The upgrade count of 10 exceeds the three cards and must neither add cards nor push
             // one past its limit. A failed ASSERT leaves just this lambda, so the remaining cases
             // still run.
             ASSERT_EQ(list.Count(), 3);
             EXPECT_EQ(list[0]->Level(), 2);
             EXPECT_EQ(list[1]->Level(), 2);
             EXPECT_EQ(list[2]->Level(), 1);  // already at its highest level
         }},
        {"upgrade of one", {{Ability::CardUpgrade, "1"}}, [](NewRunSetupTest& t) {
             auto& list = t.DeckSlot().CardDataList();
             // Cards start at level 1, so the sum of Level() - 1 counts the upgrades given.
             int upgraded = 0;
             for (int i = 0; i < list.Count(); ++i) upgraded += list[i]->Level() - 1;
             // The bound is at most one rather than exactly one: a draw that landed on a3, already
             // at its highest level, would add nothing and still pass.
             EXPECT_LE(upgraded, 1);
         }},
        {"max hp is permanent only", {{Ability::MaxHP, "10"}}, [](NewRunSetupTest& t) { EXPECT_EQ(t.MapSlot().MaxHP(), 70); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row lists outlive a case, and the IDs lv0, lv1 are used again in the next one, so
        // old rows have to go first.
        abilities.clear();
        levels.clear();
        rewards.clear();
        Reward::Fields r1{};
        r1.ID = "r1";
        r1.RewardID = "rare_group";
        // The wrong style's card carries weight 5 against 1, so a draw without the style filter
        // would pick rare2 about five times in six and fail the case.
        r1.Weight = 5;
        r1.Type = Reward::RewardType::Card;
        r1.MasterID = "rare2";  // the other style's: never drawn
        // Copying r1 keeps both rows in the same reward group with the same type.
        Reward::Fields r2 = r1;
        r2.ID = "r2";
        r2.MasterID = "rare1";
        r2.Weight = 1;
        rewards = {r1, r2};
        std::vector<std::string> bought;
        for (std::size_t i = 0; i < c.bonuses.size(); ++i) {
            // The index keeps IDs distinct when one ability is bought twice, as with the two
            // EnemyHp1 entries. The purchase order is kept too, which the buff case relies on.
            const std::string id = "lv" + std::to_string(i);
            AddLevel(id, "s0001", c.bonuses[i].first, c.bonuses[i].second);
            bought.push_back(id);
        }
        // Publishing comes after the rows are filled and before the player's choices are set; the
        // other tests keep the same order.
        Publish();
        Player().SetStyleID("s0001");
        Player().StrategyBonusList() = bought;
        auto model = MakeModel(3);
        model.GetMission("map1");
        c.check(*this);
        // Bonuses are spent even when they changed nothing, as with the reward group that has no
        // usable card or MaxHP bought for one run.
        EXPECT_TRUE(Player().StrategyBonusList().empty());
    }
}

// Permanent unlocks come from PointUnlockAbilityList, not from the next-run list. Here 70 + 8
// gives 78; counting the other style's 100 as well would give 178. Current HP starts at the raised
// maximum.
TEST_F(NewRunSetupTest, PermanentMaxHpCountsOnlyForItsOwnStyle) {
    AddLevel("hp_own", "s0001", Ability::MaxHP, "8");
    AddLevel("hp_other", "s0002", Ability::MaxHP, "100");
    Publish();
    Player().SetStyleID("s0001");
    Player().PointUnlockAbilityList() = {"hp_own", "hp_other"};
    auto model = MakeModel(1);
    model.GetMission("map1");
    EXPECT_EQ(MapSlot().MaxHP(), 78);
    EXPECT_EQ(MapSlot().HP(), 78);
}

// A swap takes the named card out and appends the replacement at the end, so a1, a2, a3 becomes
// a2, a3 and a drawn card. If the named card is not in the deck, or no candidate fits, the deck is
// left alone.
TEST_F(NewRunSetupTest, SwapReplacesTheNamedCardByAnotherOfItsCategoryAndStyle) {
    struct Case {
        const char* name;
        std::string category, card;
        // The replacement may duplicate a card still in the deck, such as a2, but a1 itself is not
        // an accepted result.
        std::set<std::string> allowed;  // empty: the deck stays as it was
    };
    for (const Case& c : {Case{"attack", "Attack", "a1", {"a2", "a4", "a5", "rare1"}},
                          Case{"card not in the deck", "Attack", "a4", {}},
                          Case{"no candidate of the style", "Sabotage", "a1", {}}}) {
        SCOPED_TRACE(c.name);
        abilities.clear();
        levels.clear();
        AddLevel("swap", "s0001", Ability::SwapCard, c.category, c.card);
        Publish();
        Player().SetStyleID("s0001");
        Player().StrategyBonusList() = {"swap"};
        // The replacement is drawn at random, so several seeds are tried against the allowed set
        // instead of expecting one card.
        for (int seed = 0; seed < 12; ++seed) {
            // Publish ran once for the whole case, so the previous seed's run is still in the
            // slot; GetMission would keep it and perform no swap.
            Save::UserData::Instance().Map().Data()->SetCurrentMissionID("");
            // The previous seed's run spent the bonus, so it has to be bought again.
            Player().StrategyBonusList() = {"swap"};
            auto model = MakeModel(seed);
            model.GetMission("map1");
            auto deck = DeckIDs();
            if (c.allowed.empty()) {
                EXPECT_EQ(deck, (std::vector<std::string>{"a1", "a2", "a3"}));
                continue;
            }
            ASSERT_EQ(deck.size(), 3u);
            EXPECT_EQ(deck[0], "a2");
            EXPECT_EQ(deck[1], "a3");
            EXPECT_TRUE(c.allowed.count(deck[2])) << deck[2];
        }
    }
}

// The first test shows that costume c1 on Normal brings no charms. Here costume c2 brings a charm
// and a card, and Easy brings a second charm. Comparing whole lists also catches duplicates and a
// changed order.
TEST_F(NewRunSetupTest, CostumeAndDifficultyCharmsAreAddedAndEquippedOnce) {
    Publish();
    Player().SetStyleID("s0001");
    Player().SetCostumeID("c2");
    Player().SetDifficulty(DifficultyType::Easy);
    auto model = MakeModel(5);
    model.GetMission("map1");
    EXPECT_EQ(CharmIDs(), (std::vector<std::string>{"charm_costume", "charm_easy"}));
    EXPECT_EQ(DeckIDs(), (std::vector<std::string>{"a1", "a2", "a3", "costume_card"}));
    EXPECT_EQ(MapSlot().Difficulty(), DifficultyType::Easy);
}

// The fallback style is written to the run's slot, while the player's own selection must come
// through unchanged.
TEST_F(NewRunSetupTest, EmptyStyleRunsWithTheFirstStyleAndLeavesThePlayersStyle) {
    Publish();
    Player().SetStyleID("");
    auto model = MakeModel(5);
    model.GetMission("map1");
    EXPECT_EQ(MapSlot().StyleID(), "s0001");
    EXPECT_EQ(Player().StyleID(), "");
}

TEST_F(NewRunSetupTest, SecondCallKeepsTheRunAndDrawsNothing) {
    AddLevel("money", "s0001", Ability::AddMoney, "10");
    Publish();
    Player().SetStyleID("s0001");
    Player().StrategyBonusList() = {"money"};
    auto model = MakeModel(9);
    auto first = model.GetMission("map1");
    // The Guid tells one card instance from another, so a deck dealt again with the same card IDs
    // would still be noticed.
    const auto deckGuid = DeckSlot().CardDataList()[0]->Guid();
    // Comparing stream states catches draws whose results are thrown away; such draws would shift
    // later random results in the run.
    const auto mapState = (*streams)[Engine::RandomStream::Map].GetState();
    const auto rewardState = (*streams)[Engine::RandomStream::Rewards].GetState();
    // A value no fresh start would give: setting the run up again would put the style's 99 back.
    MapSlot().SetMoney(5);
    auto second = model.GetMission("other_map");
    EXPECT_EQ(first, second);
    EXPECT_EQ(MapSlot().Money(), 5);
    EXPECT_EQ(MapSlot().MapID(), "map1");
    EXPECT_EQ(DeckSlot().CardDataList()[0]->Guid(), deckGuid);
    EXPECT_EQ((*streams)[Engine::RandomStream::Map].GetState(), mapState);
    EXPECT_EQ((*streams)[Engine::RandomStream::Rewards].GetState(), rewardState);
}

TEST_F(NewRunSetupTest, OneSeedGivesOneStartStateAndSeedsVary) {
    AddLevel("up", "s0001", Ability::CardUpgrade, "1");
    Publish();
    // Resets the mission and buys the bonus again, so each call sets up a full run, then joins the
    // drawn parts into one string. An upgraded a1 in mission mis1, for example, gives mis1, the
    // special card's ID, then a1:2, a2:1 and a3:1.
    auto snapshot = [this](int seed) {
        Save::UserData::Instance().Map().Data()->SetCurrentMissionID("");
        Player().SetStyleID("s0001");
        Player().StrategyBonusList() = {"up"};
        auto model = MakeModel(seed);
        model.GetMission("map1");
        std::string state = MapSlot().CurrentMissionID() + "|" + DeckSlot().SpecialCardList()[0]->SpecialCardID();
        auto& list = DeckSlot().CardDataList();
        for (int i = 0; i < list.Count(); ++i) state += "|" + list[i]->CardID() + ":" + std::to_string(list[i]->Level());
        return state;
    };
    std::set<std::string> seen;
    for (int seed = 0; seed < 16; ++seed) {
        const auto state = snapshot(seed);
        EXPECT_EQ(snapshot(seed), state) << seed;
        seen.insert(state);
    }
    // Just two missions can start a run, so the mission draw alone yields at most two states. More
    // than three proves that the special card or the upgrade varies with the seed as well.
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(NewRunSetupTest, RunStartEventsRunBeforeTheBonusesAreSpent) {
    // Logs the size of the bonus list at the moment of the call, which shows whether the bonuses
    // were still unspent. Its pointers are borrowed, so log and player must outlive the GetMission
    // call.
    struct Recorder : IRunStartEvents {
        std::vector<std::string>* log;
        std::string who;
        Save::Parameter::PlayerParameter* player;
        void OnDungeonStart() override { log->push_back(who + ":start:" + std::to_string(player->StrategyBonusList().size())); }
        void OnAreaStart(const std::string& id) override { log->push_back(who + ":area:" + id); }
    };
    AddLevel("money", "s0001", Ability::AddMoney, "10");
    Publish();
    Player().StrategyBonusList() = {"money"};
    std::vector<std::string> log;
    Recorder commissions, achievements;
    commissions.log = achievements.log = &log;
    commissions.who = "c";
    achievements.who = "a";
    commissions.player = achievements.player = &Player();
    auto model = MakeModel(2);
    model.SetRunStartEvents(&commissions, &achievements);
    model.GetMission("map1");
    // The 1 after start means the bonus was still listed when both listeners ran. Commissions are
    // told first and also get the area start with the mission's ID; achievements get the dungeon
    // start alone.
    EXPECT_EQ(log, (std::vector<std::string>{"c:start:1", "c:area:" + MapSlot().CurrentMissionID(), "a:start:1"}));
}

TEST_F(NewRunSetupTest, TheHomesHubEventsTellTheAchievementHubOfTheRunStartOnce) {
    Publish();
    // The probe goes on filling this list after InstallHubProbe returns, so the list has to live
    // until the run start has been reported.
    std::vector<std::string> heard;
    Progress::Testing::InstallHubProbe(heard);
    auto model = MakeModel(2);
    model.SetRunStartEvents(&HomeHubs::CommissionEvents(), &HomeHubs::AchievementEvents());
    model.GetMission("map1");
    model.GetMission("map1");  // a run already set up starts nothing
    Achievement::AchievementManager::ResetInstance();
    EXPECT_EQ(heard, std::vector<std::string>{"DungeonStart"});
}

TEST_F(NewRunSetupTest, TheCommissionBadgeShowsARunningCommissionThatIsNewOrCleared) {
    Mst::Class::Commission::Fields row{};
    row.ID = "c_shop";
    row.Type = Mst::Class::Commission::RequestType::Important;
    row.RequestElement1 = Mst::Class::Commission::RequestElement1Type::EnterSpace;
    row.RequestElement2 = "Shop";
    // With a value of 1, a single shop entry clears the commission.
    row.RequestValue = 1;
    row.RewardID = "rw_shop";
    PutRows<Mst::Tables::CommissionTable>(slots, "Commission", {row});
    Publish();
    // Resets the shared manager on entry and again on scope exit, so neither an earlier test's
    // board nor this one leaks, even if the test returns early.
    struct FreshBoard {
        FreshBoard() { Commission::CommissionManager::ResetInstance(); }
        ~FreshBoard() { Commission::CommissionManager::ResetInstance(); }
    } fresh;
    const auto& badge = HomeHubs::CommissionBadge();
    EXPECT_FALSE(badge.AnyClearedOrNew()) << "an empty board";
    Commission::CommissionManager::Instance().Setup();
    EXPECT_TRUE(badge.AnyClearedOrNew()) << "never looked at";
    // Marking it as seen turns the badge off while the commission is still running; clearing it
    // below turns the badge on again although it has been seen.
    Save::UserData::Instance().FirstSeen().Data()->SeenCommissionData("c_shop");
    EXPECT_FALSE(badge.AnyClearedOrNew());
    Progress::RaiseEnterSpace(Commission::NodeType::Shop);
    EXPECT_TRUE(badge.AnyClearedOrNew()) << "cleared, waiting to be paid";
}

// With no divination rows set, the pack still holds one entry, marked invalid, so readers must
// check IsValid() before using it. CreateDivinationArgs also sets the run up by itself, as the
// mission ID at the end shows.
TEST_F(NewRunSetupTest, DivinationCarriesExactlyOneRewardEvenFromAnEmptyGroup) {
    Publish();
    auto model = MakeModel(4);
    auto args = model.CreateDivinationArgs(true);
    ASSERT_TRUE(args && args->DrawnRewardPack());
    EXPECT_TRUE(args->IsAnimationSkip);
    EXPECT_EQ(args->DrawnRewardPack()->DrawnRewards().size(), 1u);
    EXPECT_FALSE(args->DrawnRewardPack()->DrawnRewards()[0].IsValid());
    EXPECT_FALSE(MapSlot().CurrentMissionID().empty());
}

TEST_F(NewRunSetupTest, DivinationDrawsMoneyAndItsRewardFromTheMissionsGroup) {
    Divination::Fields d{};
    d.ID = "dv1";
    d.GroupID = "div1";
    d.Weight = 1;
    d.RewardID = "div_reward";
    d.DropMoneyWeight = 100;
    // Equal minimum and maximum fix the amount at 10, and the single reward row leaves one
    // possible card, a4.
    d.DropMoneyMin = 10;
    d.DropMoneyMax = 10;
    divinations = {d};
    Reward::Fields r{};
    r.ID = "dr1";
    r.RewardID = "div_reward";
    r.Weight = 1;
    r.Type = Reward::RewardType::Card;
    r.MasterID = "a4";
    r.Count = 1;
    rewards = {r};
    Publish();
    Player().SetStyleID("s0001");
    auto model = MakeModel(4);
    auto args = model.CreateDivinationArgs(false);
    EXPECT_EQ(args->DrawnRewardPack()->DropMoney(), 10);
    ASSERT_EQ(args->DrawnRewardPack()->DrawnRewards().size(), 1u);
    EXPECT_EQ(args->DrawnRewardPack()->DrawnRewards()[0].DrawRewardMasterID(), "a4");
}

// Ending the run and choosing the exit are separate calls: ResetDungeonData records the retirement
// and leaves no scene to resume, and SetGameOverSceneArguments then fills in the result.
TEST_F(NewRunSetupTest, DiscardEndsTheRunAsARetirement) {
    Publish();
    auto model = MakeModel(4);
    model.GetMission("map1");
    ASSERT_TRUE(model.IsDungeonInProgression());
    model.ResetDungeonData();
    EXPECT_FALSE(model.IsDungeonInProgression());
    auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    // Stops here on an empty list, because back() on an empty container is undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()->Reason(), Save::Parameter::PlayRecordData::ReasonID::Retire);
    EXPECT_EQ(MapSlot().GetSceneTransitionData(), nullptr);
    model.SetGameOverSceneArguments();
    EXPECT_EQ(result->NextSceneName, SceneName::k_MapFailed);
    EXPECT_EQ(result->NextSceneArgs, nullptr);
}

TEST_F(NewRunSetupTest, ContinueGoesToTheSavedSceneWithTheSkipFlag) {
    Publish();
    auto model = MakeModel(4);
    // Built with the flag off, so the true seen after resuming must come from SetMapSceneArguments
    // and not from the saved arguments.
    auto args = model.CreateDivinationArgs(false);
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Divination, args);
    model.SetMapSceneArguments(true);
    EXPECT_EQ(result->NextSceneName, SceneName::k_Divination);
    auto resumed = std::dynamic_pointer_cast<SceneManagement::DivinationArgs>(result->NextSceneArgs);
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(resumed->IsAnimationSkip);

    // Without a saved scene the same call falls back to the map and must also clear the arguments
    // left in the result by the first call.
    MapSlot().SetSceneTransitionData(nullptr);
    model.SetMapSceneArguments(false);
    EXPECT_EQ(result->NextSceneName, SceneName::k_Map);
    EXPECT_EQ(result->NextSceneArgs, nullptr);
}

TEST_F(NewRunSetupTest, PlainExitsNameTheirScenes) {
    Publish();
    auto model = MakeModel(1);
    model.SetStyleScreenArguments(true);
    auto style = std::dynamic_pointer_cast<SceneManagement::StyleArgs>(result->NextSceneArgs);
    ASSERT_TRUE(style);
    EXPECT_EQ(result->NextSceneName, SceneName::k_Style);
    EXPECT_TRUE(style->IsFromChallengePreparation());
    model.SetCommissionSceneArguments();
    auto commission = std::dynamic_pointer_cast<SceneManagement::CommissionArgs>(result->NextSceneArgs);
    ASSERT_TRUE(commission);
    EXPECT_EQ(commission->PreSceneName, SceneName::k_Home);
    EXPECT_FALSE(commission->CallFromMenu);
    // The shared result still holds the commission arguments, so a new one is used to show that
    // the card book exit carries none.
    auto fresh = std::make_shared<HomeLifetimeScopeResult>();
    // Assigning here destroys the previous streams, so the first model is not used past this
    // point.
    streams = std::make_unique<Engine::RandomStreams>(1);
    HomeModel books({}, fresh, *streams);
    books.SetCardBookScreenArguments();
    EXPECT_EQ(fresh->NextSceneName, SceneName::k_CardBook);
    EXPECT_EQ(fresh->NextSceneArgs, nullptr);
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
