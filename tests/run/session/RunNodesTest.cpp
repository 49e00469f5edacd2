// The node objects as the node scenes drive them: a reward panel its caller fills, a treasure whose
// steps the scene spreads over its timelines, and a rest whose enhancement the menu's dialog raised or
// whose confirmed choice is resumed. The session's own use of them is played by RunSessionTest.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../RunTestSupport.h"
#include "master/records/CardLevel.h"
#include "master/records/Rest.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/achievement/HubProbe.h"
#include "run/reward/RewardCommon.h"
#include "run/session/RunNodes.h"

namespace Zelt::App::Run::Testing {
namespace {

using Status = SceneManagement::RestArgs::Status;
using K = Reward::RewardType;
using Save::Parameter::CardData;

// Lists the reward types in panel order, so one comparison checks both which rewards a panel holds
// and where they sit.
std::vector<K> Kinds(const RewardItems::RewardPanelModel& panel) {
    std::vector<K> kinds;
    for (const auto& reward : panel.Rewards()) kinds.push_back(reward.GetRewardType());
    return kinds;
}

// The same ID serves as primary and master ID. "r_card" matches the Reward row put in by the
// fixture, which is how a pack built from it shows up as a Card reward for c1.
Save::Parameter::DrawnRewardPackData::DrawnReward Drawn(const std::string& rewardID) {
    Save::Parameter::DrawnRewardPackData::DrawnReward drawn;
    drawn.SetDrawRewardPrimaryID(rewardID);
    drawn.SetDrawRewardMasterID(rewardID);
    return drawn;
}

// Master rows, the hub probe and the HP that the node tests count on. The expected heals below are
// worked out from the numbers set here, so a change to the rate or the HP moves them too.
class RunNodesTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1"), CardRow("c4")});
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("adder")});
        Put<Mst::Tables::RewardTable>(slots, "Reward",
                                      std::vector<Reward::Fields>{RewardRow("r_card", "g", Reward::RewardType::Card, "c1")});
        CardLevel::Fields one{}, two{};
        one.ID = "c1_1", one.CardID = "c1", one.Level = 1;
        two.ID = "c1_2", two.CardID = "c1", two.Level = 2;
        Put<Mst::Tables::CardLevelTable>(slots, "CardLevel", std::vector<CardLevel::Fields>{one, two});
        Mst::Class::Rest::Fields rest{};
        rest.ID = "rest_a";
        // A percentage of the maximum HP with the fraction dropped: 75 * 30 / 100 is 22.5, and the
        // rest tests see a heal of 22.
        rest.FreeRestCureRate = 30;
        Put<Mst::Tables::RestTable>(slots, "Rest", std::vector<Mst::Class::Rest::Fields>{rest});
        Publish();
        Progress::Testing::InstallHubProbe(heard);
        // The gap of 35 between 40 and 75 leaves room for the whole heal of 22, so the maximum
        // doesn't cut it short and hide a wrong amount.
        map.SetMaxHP(75);
        map.SetHP(40);
    }
    void TearDown() override {
        // The probe reports into heard, which dies with the fixture, so the manager is reset while
        // that vector still exists.
        Achievement::AchievementManager::ResetInstance();
        RunRulesTest::TearDown();
    }

    std::vector<std::string> heard;
};

// The first node shows the empty case: it has ended from the start, so even a leave is refused.
// The second gets money at index 0 and a forced card at index 1.
TEST_F(RunNodesTest, AGivenPanelEndsWhenAllIsTakenAndHoldsTheLeaveWhileAForcedRewardCanBeTaken) {
    RewardNode empty(run);
    EXPECT_TRUE(empty.Ended()) << "nothing to take: done at once";
    EXPECT_FALSE(empty.Leave());

    RewardNode node(run);
    ASSERT_NE(node.Contents(), nullptr);
    node.Contents()->AppendRewardMoney(20);
    node.Contents()->AppendReward(true, {std::make_shared<CardData>("c1")});
    EXPECT_FALSE(node.Ended());
    EXPECT_FALSE(node.CanLeave());
    EXPECT_EQ(node.Leave().reason, "a reward that must be taken is still there");
    EXPECT_EQ(node.Open().reason, "only a treasure box opens");

    ASSERT_TRUE(node.Take(0, -1));
    EXPECT_EQ(map.Money(), 20);
    struct Refusal {
        std::size_t index;
        const char* reason;
    };
    // Indexes keep their place after a take: 0 still names the taken money and doesn't slide on to
    // the card. 2 is one past the last of the two rewards.
    const Refusal refusals[] = {{0, "reward 0 was taken already"}, {2, "no reward 2 in the panel (0 to 2 - 1)"}};
    for (const auto& r : refusals) EXPECT_EQ(node.Take(r.index, -1).reason, r.reason);
    // The refused second take of reward 0 must not pay again; the money would stand at 40 if it
    // did.
    EXPECT_EQ(map.Money(), 20);
    EXPECT_FALSE(node.Ended());

    // The forced card taken last ends the panel without a leave.
    ASSERT_TRUE(node.Take(1, -1));
    EXPECT_TRUE(node.Ended());
    ASSERT_EQ(deck.CardDataList().Count(), 1);
    EXPECT_EQ(deck.CardDataList()[0]->CardID(), "c1");
    EXPECT_EQ(node.Leave().reason, "the node has ended");
}

// A reward step's panel holds the pack it was handed; with none it opens empty and is done at once.
// The divination opens one only over a pack with something to grant, the scene and the run alike.
TEST_F(RunNodesTest, AStepsPanelHoldsItsPackAndTheDivinationGrantsOnlyAPackWithSomethingInIt) {
    Save::Parameter::DrawnRewardPackData drawn;
    drawn.SetDropMoney(15);
    drawn.SetDrawnRewards({Drawn("r_card")});
    RewardNode filled(run, &drawn);
    ASSERT_NE(filled.Panel(), nullptr);
    // The money comes ahead of the drawn rewards, although the pack carries them in separate
    // fields.
    EXPECT_EQ(Kinds(*filled.Panel()), (std::vector<K>{K::Money, K::Card}));
    EXPECT_FALSE(filled.Ended());
    RewardNode none(run, nullptr);
    ASSERT_NE(none.Panel(), nullptr);
    EXPECT_TRUE(none.Panel()->Rewards().empty());
    EXPECT_TRUE(none.Ended()) << "an empty panel waits on nothing";

    struct Case {
        const char* name;
        // When false, the arguments are left without a pack, and money and rewards of the case go
        // unused.
        bool pack;
        int money;
        std::vector<Save::Parameter::DrawnRewardPackData::DrawnReward> rewards;
        bool granted;
    };
    // A default-constructed reward has no IDs and counts as nothing. With money 0 the pack is not
    // granted, while the same reward beside money 5 is granted for the money.
    const Case cases[] = {
        {"no pack (a resumed divination)", false, 0, {}, false},
        {"an empty group's invalid reward and no money", true, 0, {Save::Parameter::DrawnRewardPackData::DrawnReward{}}, false},
        {"money alone", true, 5, {Save::Parameter::DrawnRewardPackData::DrawnReward{}}, true},
        {"a drawn reward alone", true, 0, {Drawn("r_card")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneManagement::DivinationArgs args;
        if (c.pack) {
            auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
            pack->SetDropMoney(c.money);
            pack->SetDrawnRewards(c.rewards);
            args.SetDrawnRewardPack(pack);
        }
        EXPECT_EQ(DivinationPackToGrant(&args) != nullptr, c.granted);
    }
    // Missing arguments are accepted too and give no pack, just as arguments without one do.
    EXPECT_FALSE(DivinationPackToGrant(nullptr));
}

// Both rounds must end alike: the staged one calls Arrive, OpenLid and Fill in that order, the
// other makes a single Open call. The checks after the branch hold for both.
TEST_F(RunNodesTest, ATreasureTellsItsCharmsOnceAndTheHubsBeforeItsContentsWhetherItsStepsComeApartOrAtOnce) {
    auto adder = Equip("adder");
    int used = 0;
    auto watch = adder->OnUseAbility().Subscribe([&](auto*) { ++used; });
    for (const bool apart : {true, false}) {
        SCOPED_TRACE(apart ? "apart" : "at once");
        // The charm and its subscription last over both rounds, so the counter and the heard names
        // start afresh in each.
        used = 0;
        heard.clear();
        auto args = std::make_shared<SceneManagement::TreasureArgs>();
        auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
        pack->SetDropMoney(30);
        args->SetDrawnRewardPack(pack);
        std::vector<SceneManagement::TreasureArgs::AppendCardData> cards;
        // One charm adds both cards, so it is told twice for this treasure, once per card.
        for (int i = 0; i < 2; ++i) cards.emplace_back(adder, std::make_shared<CardData>("c4"));
        args->SetAppendCardDatas(cards);
        RewardNode node(run, args, RewardNode::Kind::Treasure);
        std::vector<RunMove> moves;
        node.LegalMoves(moves);
        EXPECT_EQ(moves, std::vector<RunMove>{RunMove::Of(RunMove::Kind::OpenTreasure)});
        if (apart) {
            node.Arrive();
            // A repeated arrival adds nothing: the count stays at 2 where a second telling would
            // make it 4.
            node.Arrive();
            EXPECT_EQ(used, 2) << "each card once, at the arrival";
            EXPECT_EQ(node.Fill().reason, "the box is not open yet");
            ASSERT_TRUE(node.OpenLid());
            EXPECT_EQ(heard, std::vector<std::string>{"TreasureOpened"});
            EXPECT_EQ(node.Panel(), nullptr) << "the contents wait for the opening's end";
            // The vector still holds the OpenTreasure move from the call above, so this also shows
            // that LegalMoves clears what it is given. Between lid and contents there is nothing
            // to choose.
            node.LegalMoves(moves);
            EXPECT_TRUE(moves.empty());
            EXPECT_EQ(node.OpenLid().reason, "the box is open already");
            ASSERT_TRUE(node.Fill());
            EXPECT_EQ(node.Fill().reason, "the box's contents are in the panel already");
        } else {
            // Open does the arrival's part as well: no Arrive was called in this round, yet the
            // charm is told twice.
            ASSERT_TRUE(node.Open());
        }
        EXPECT_EQ(used, 2);
        // Still one entry after Fill, so filling the panel doesn't tell the hub a second time.
        EXPECT_EQ(heard, std::vector<std::string>{"TreasureOpened"});
        ASSERT_NE(node.Panel(), nullptr);
        EXPECT_EQ(Kinds(*node.Panel()), (std::vector<K>{K::Money, K::Card, K::Card}));
        EXPECT_TRUE(node.Panel()->Rewards()[2].ForceGet());
        EXPECT_EQ(node.Open().reason, "the box is open already");
    }
}

class RestNodeTest : public RunNodesTest {
protected:
    std::shared_ptr<SceneManagement::RestArgs> Args(Status status = Status::Select) {
        auto args = std::make_shared<SceneManagement::RestArgs>();
        args->SetRestID("rest_a");
        args->SetCurrentStatus(status);
        return args;
    }
    // The saver captures the fixture and notes the status alone, so a node holding it must not
    // outlive the test.
    RestModel::StatusSaver Saver() {
        return [this](const SceneManagement::RestArgs&, Status status) { saved.push_back(status); };
    }
    std::vector<Status> saved;
};

TEST_F(RestNodeTest, TheScenesSaverKeepsEachConfirmedChoiceAndAHeadlessNodeKeepsNone) {
    auto args = Args();
    // Without a saver the confirmed status is still written to the arguments; it just isn't handed
    // on to be kept.
    RestNode headless(run, args);
    ASSERT_TRUE(headless.Heal());
    EXPECT_EQ(args->CurrentStatus(), Status::Rest);
    EXPECT_TRUE(saved.empty());

    // The headless heal already raised the HP to 62. Without this reset the second heal would
    // start from there and the expected 62 would prove nothing.
    map.SetHP(40);
    RestNode scene(run, Args(), Saver());
    ASSERT_TRUE(scene.Heal());
    EXPECT_EQ(saved, std::vector<Status>{Status::Rest});
    EXPECT_EQ(map.HP(), 62);
    EXPECT_TRUE(scene.Ended());
    EXPECT_EQ(scene.Heal().reason, "the node has ended");
    EXPECT_EQ(map.HP(), 62);
}

// The same card object sits in the deck and is handed to the node, so the level and pointer checks
// speak of the deck's own card.
TEST_F(RestNodeTest, TheDialogsRaisedCardsEndTheNodeAndNoneOffersTheChoiceAgain) {
    auto card = std::make_shared<CardData>("c1", 1);
    deck.CardDataList().Add(card);
    auto args = Args();
    RestNode node(run, args, Saver());
    // An empty list is accepted rather than refused, but confirms nothing: the status stays Select
    // and the player can still choose.
    ASSERT_TRUE(node.EnhanceRaised({}));  // the window closed
    EXPECT_FALSE(node.Ended());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(args->CurrentStatus(), Status::Select);

    card->SetLevel(2);  // as the dialog leaves it
    ASSERT_TRUE(node.EnhanceRaised({card}));
    EXPECT_TRUE(node.Ended());
    EXPECT_EQ(card->Level(), 2) << "the dialog raised it; the node does not again";
    EXPECT_EQ(map.UpgradeCardData(), card);
    EXPECT_EQ(saved, std::vector<Status>{Status::CardEnhance});
}

// The status in the arguments decides the outcome. Select has nothing to resume, so the call is
// refused and the node stays open; Rest and CardEnhance end it.
TEST_F(RestNodeTest, AResumedChoiceRunsItsClosingPartOnce) {
    struct Case {
        const char* name;
        Status status;
        bool taken;
        int hp;
    };
    const Case cases[] = {
        {"nothing confirmed", Status::Select, false, 40},
        {"a confirmed rest adds its heal", Status::Rest, true, 62},
        {"a confirmed enhancement adds nothing", Status::CardEnhance, true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is shared by the rounds. The resumed rest leaves 62, which would make the
        // enhancement case fail its expected 40.
        map.SetHP(40);
        RestNode node(run, Args(c.status), Saver());
        EXPECT_EQ(static_cast<bool>(node.Resume()), c.taken);
        EXPECT_EQ(node.Ended(), c.taken);
        if (c.taken) {
            // The second resume is refused before it can heal again, so the HP check below still
            // finds 62 and not more.
            EXPECT_EQ(node.Resume().reason, "the node has ended");
        }
        EXPECT_EQ(map.HP(), c.hp);
        // The list isn't cleared between rounds, so a save made in an earlier one would show here
        // as well.
        EXPECT_TRUE(saved.empty()) << "a resume confirms nothing again";
    }
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
