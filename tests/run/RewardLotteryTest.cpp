/*
 * Draws rewards from small hand-made master tables and checks which row comes out, given the
 * charms, style and card locks of the run. A test fills the Reward table through the fixture,
 * which also publishes it, then draws by group name from the run's Rewards random stream. Weights
 * of 0 beside positive ones, or groups with one usable row, make most outcomes certain in spite of
 * the random stream. The later tests cover money draws, the repeatability of a seeded stream, and
 * the panel data built from a drawn reward.
 */
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "engine/data/Json.h"
#include "run/reward/RewardCommon.h"
#include "run/reward/RewardData.h"
#include "save/records/LockParameter.h"

namespace Zelt::App::Run::Testing {
namespace {

using RT = Reward::RewardType;

// The cards and charms differ by style on purpose: rows without one fit any run, s1 rows fit the
// run as the fixture sets it up, and s2 rows are out of reach until a test changes the style.
class RewardLotteryTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c_any"), CardRow("c_mine", "s1"),
                                                                            CardRow("c_other", "s2")});
        Put<Mst::Tables::CharmTable>(slots, "Charm",
                                     std::vector<Charm::Fields>{CharmRow("ch_a"), CharmRow("ch_b"), CharmRow("ch_other", "", "s2")});
    }
    // Replaces the whole Reward table, so rows from an earlier call are gone. SetUp only puts its
    // tables in the slots; the Publish here covers them too, so a test calls this before its first
    // draw.
    void Rewards(std::vector<Reward::Fields> rows) {
        Put<Mst::Tables::RewardTable>(slots, "Reward", std::move(rows));
        Publish();
    }
    // Draws with no exclusions and turns a null row into "-", so that a draw with no result can be
    // compared like any row ID.
    std::string Draw(const std::string& group) {
        auto row = RewardCommon::DrawReward(run, streams[Engine::RandomStream::Rewards], group, nullptr, nullptr);
        return row ? row->ID().Str() : "-";
    }
};

TEST_F(RewardLotteryTest, KindFilterKeepsOnlyWhatTheRunMayGet) {
    // Holding ch_a is what rules out r3 below; r1 and r4 fail on style and r2 names a card that is
    // not in the table.
    Equip("ch_a");
    Rewards({RewardRow("r1", "g", RT::Card, "c_other"), RewardRow("r2", "g", RT::Card, "c_missing"),
             RewardRow("r3", "g", RT::Charm, "ch_a"), RewardRow("r4", "g", RT::Charm, "ch_other"),
             RewardRow("r5", "g", RT::Card, "c_mine", 0)});
    // Only r5 is usable: it is taken whatever its weight.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Draw("g"), "r5");
    Rewards({RewardRow("r1", "g", RT::Card, "c_other")});
    EXPECT_EQ(Draw("g"), "-");
    EXPECT_EQ(Draw(""), "-");
}

TEST_F(RewardLotteryTest, NestedGroupsCarryMasterExclusionsAndNeverRedrawTheOuterGroup) {
    // Weight 1 against 0 makes o1 win the outer draw each time, so the result always comes from
    // the nested group and o2 would show up only through a second outer draw.
    Rewards({RewardRow("o1", "outer", RT::Reward, "inner", 1), RewardRow("o2", "outer", RT::Card, "c_any", 0),
             RewardRow("i1", "inner", RT::Charm, "ch_a"), RewardRow("i2", "inner", RT::Charm, "ch_b"),
             RewardRow("e1", "empty", RT::Card, "c_other"), RewardRow("n1", "nest_empty", RT::Reward, "empty", 1),
             RewardRow("n2", "nest_empty", RT::Card, "c_any", 0)});
    // The list holds master IDs, not reward row IDs: ch_a rules out row i1 inside "inner",
    // although the list is handed to the draw of "outer".
    IDList noA{"ch_a"};
    for (int i = 0; i < 5; ++i) {
        auto row = RewardCommon::DrawReward(run, streams[Engine::RandomStream::Rewards], "outer", nullptr, &noA);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->ID().Str(), "i2");
    }
    // The nested row wins the draw (weights 1 and 0) and its group has nothing usable: nothing at all.
    EXPECT_EQ(Draw("nest_empty"), "-");
}

TEST_F(RewardLotteryTest, SelectRewardDrawsOneDistinctCandidatePerGroupCappedByMaxNum) {
    // The "battle" group holds just the select row, which points to "cands"; k1 to k3 there each
    // point to a group of their own, from which one candidate is drawn.
    Rewards({RewardRow("sel", "battle", RT::CardSelect, "cands"), RewardRow("k1", "cands", RT::Reward, "p1"),
             RewardRow("k2", "cands", RT::Reward, "p2"), RewardRow("k3", "cands", RT::Reward, "p3"),
             RewardRow("k4", "cands", RT::Money, "x"), RewardRow("p1a", "p1", RT::Card, "c_any"),
             RewardRow("p2a", "p2", RT::Card, "c_any"), RewardRow("p2b", "p2", RT::Card, "c_mine"),
             RewardRow("p3a", "p3", RT::Card, "c_mine")});
    auto& random = streams[Engine::RandomStream::Rewards];
    // A cap of -1 sets no limit, unlike 0, which allows no candidate.
    auto all = RewardCommon::GetDrawnReward(run, random, "battle", -1, nullptr);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->DrawRewardPrimaryID(), "sel");
    // One candidate per candidate group, the money row of the list passed over; a card offered once is
    // not offered again through another row: p2 gives its other card and p3, c_mine alone, gives none.
    EXPECT_EQ(all->SubRewardPrimaryIDs(), (IDList{"p1a", "p2b"}));
    // Both rows of p2 could win a free draw, so one passing run might be luck. Repeating it shows
    // that c_any, already offered by p1, is really kept out.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(RewardCommon::GetDrawnReward(run, random, "battle", -1, nullptr)->SubRewardPrimaryIDs(),
                  (IDList{"p1a", "p2b"}));
    // The cap keeps the front of the list: p1 is served first and p2 is no longer reached in the
    // result.
    auto one = RewardCommon::GetDrawnReward(run, random, "battle", 1, nullptr);
    EXPECT_EQ(one->SubRewardPrimaryIDs(), IDList{"p1a"});
    auto none = RewardCommon::GetDrawnReward(run, random, "battle", 0, nullptr);
    // A cap of 0 still gives a drawn reward, with an empty candidate list, rather than null.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->SubRewardPrimaryIDs().empty());
}

// A draw sees the master data loaded now (new cards under the same reward rows, other rows under the
// same group) and the run as it is now: its lock, its style and the charms it holds.
TEST_F(RewardLotteryTest, DrawsFollowTheCurrentMasterAndRun) {
    auto lockable = CardRow("c_locked");
    lockable.UnlockCondition = Card::CardUnlockCondition::StyleUnlock;
    // c_new and c_other are left out for now, so the rows b and o below name cards that do not
    // exist yet.
    Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c_any"), lockable});
    Rewards({RewardRow("a", "g", RT::Card, "c_locked", 0), RewardRow("b", "g", RT::Card, "c_new"),
             RewardRow("o", "style", RT::Card, "c_other")});
    Save::Parameter::LockParameter lock;
    // The context points at the fixture's map and at this lock, so later changes to either reach
    // the next draw without building a new context.
    RunContext locked{map, deck, streams, &lock};
    auto draw = [&](const std::string& group) {
        auto row = RewardCommon::DrawReward(locked, streams[Engine::RandomStream::Rewards], group, nullptr, nullptr);
        return row ? row->ID().Str() : "-";
    };
    // Row a fails on the lock and row b on its missing card, so the group has nothing to give.
    EXPECT_EQ(draw("g"), "-");
    lock.UnlockCard("c_locked");
    // With b still unusable, a is the sole candidate and wins with weight 0.
    EXPECT_EQ(draw("g"), "a");

    // The reward rows stay as they are; once c_new exists, b becomes usable and its weight beats
    // the 0 of a.
    Put<Mst::Tables::CardTable>(slots, "Card",
                                std::vector<Card::Fields>{CardRow("c_any"), lockable, CardRow("c_new"),
                                                          CardRow("c_other", "s2")});
    Publish();
    EXPECT_EQ(draw("g"), "b");
    EXPECT_EQ(draw("style"), "-");
    map.SetStyleID("s2");
    EXPECT_EQ(draw("style"), "o");

    // This drops the "style" group along with the old rows, which is why the last draw of this
    // test finds nothing there.
    Rewards({RewardRow("z", "g", RT::Charm, "ch_a")});
    EXPECT_EQ(draw("g"), "z");
    Equip("ch_a");
    EXPECT_EQ(draw("g"), "-");
    EXPECT_EQ(draw("style"), "-");
}

// A draw asks the lock about cards once it meets a card, as asking about that card would: a draw
// that meets none leaves a lock never asked as it was. A lock that lists a card the master does not
// lock still locks it.
TEST_F(RewardLotteryTest, ADrawAsksTheLockAboutCardsOnlyOnceItMeetsOne) {
    Rewards({RewardRow("m", "money", RT::Money, "x"), RewardRow("c", "cards", RT::Card, "c_any"),
             RewardRow("d", "cards", RT::Card, "c_mine", 0)});
    Save::Parameter::LockParameter lock;
    // The lock is a parameter so that the same draw can run against a fresh lock and a loaded one.
    auto draw = [&](Save::Parameter::LockParameter& with, const std::string& group) {
        RunContext locked{map, deck, streams, &with};
        auto row = RewardCommon::DrawReward(locked, streams[Engine::RandomStream::Rewards], group, nullptr, nullptr);
        return row ? row->ID().Str() : "-";
    };
    // The JSON text serves as a snapshot of the lock's whole state, which shows whether a draw
    // changed it.
    const std::string fresh = Engine::Json::ToJson(lock);
    EXPECT_EQ(draw(lock, "money"), "m");
    EXPECT_EQ(Engine::Json::ToJson(lock), fresh);
    EXPECT_EQ(draw(lock, "cards"), "c");
    EXPECT_NE(Engine::Json::ToJson(lock), fresh);

    // The card row of c_any sets no unlock condition; the saved entry alone holds it back. That
    // leaves d, with weight 0, as the only usable row until c_any is unlocked.
    auto saved = Engine::Json::FromJson<Save::Parameter::LockParameter>(
        R"({"m_cardLockDataList":[{"m_currentStatus":1,"m_id":"c_any"}]})");
    ASSERT_TRUE(saved);
    EXPECT_EQ(draw(*saved, "cards"), "d");
    saved->UnlockCard("c_any");
    EXPECT_EQ(draw(*saved, "cards"), "c");
}

TEST_F(RewardLotteryTest, MoneyDraws) {
    auto& random = streams[Engine::RandomStream::Rewards];
    for (int i = 0; i < 50; ++i) {
        // The arguments after the stream are the chance in percent, then the lowest and highest
        // amount. Equal bounds fix the amount, and a miss pays 0, which lies below the range.
        EXPECT_EQ(RewardCommon::DrawMoney(random, 100, 5, 5), 5);
        EXPECT_EQ(RewardCommon::DrawMoney(random, 0, 10, 20), 0);
        const int half = RewardCommon::DrawMoney(random, 50, 10, 20);
        EXPECT_TRUE(half == 0 || (half >= 10 && half <= 20)) << half;
    }
    // A miss draws one number only.
    auto before = streams[Engine::RandomStream::Rewards].GetState();
    RewardCommon::DrawMoney(random, 0, 10, 20);
    // Replays the miss on a second generator: starting from the same state, one Range call must
    // end in the same state. An extra number used on a miss would shift every later draw from this
    // stream.
    Engine::XorShiftRandom one;
    one.SetState(before);
    one.Range(0, 100);
    EXPECT_EQ(streams[Engine::RandomStream::Rewards].GetState(), one.GetState());
}

TEST_F(RewardLotteryTest, SameSeedSameDraws) {
    Rewards({RewardRow("a", "g", RT::Card, "c_any", 1), RewardRow("b", "g", RT::Card, "c_mine", 3),
             RewardRow("c", "g", RT::Charm, "ch_b", 2)});
    std::vector<std::string> first;
    // The first series runs on the state the fixture left, so the comparison relies on the fixture
    // having seeded the streams with 42 as well.
    for (int i = 0; i < 20; ++i) first.push_back(Draw("g"));
    streams.Seed(42);
    std::vector<std::string> second;
    for (int i = 0; i < 20; ++i) second.push_back(Draw("g"));
    EXPECT_EQ(first, second);
}

TEST_F(RewardLotteryTest, PanelDataFromDrawnRewardsAndFactories) {
    slots[*Mst::TableSlot("Charm")] = nullptr;
    Charm::Fields icon = CharmRow("ch_a");
    icon.Image = "Charm/ch_a";
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{icon});
    Rewards({RewardRow("sel", "g", RT::CharmSelect, "cands"), RewardRow("one", "solo", RT::Charm, "ch_a"),
             RewardRow("c1", "x", RT::Card, "c_any"), RewardRow("c2", "x", RT::Card, "c_gone")});
    auto& random = streams[Engine::RandomStream::Rewards];
    DrawnReward select;
    select.SetDrawRewardPrimaryID("sel");
    // "missing" has no reward row and is dropped, while c2 has a row whose card is gone and stays
    // as an entry without card data. Three IDs therefore give two entries.
    select.SetSubRewardPrimaryIDs({"c1", "missing", "c2"});
    RewardItems::RewardData panel(select, map.StyleID(), random);
    // The type comes from the primary row "sel", not from the candidates, which are plain card
    // rows here.
    EXPECT_EQ(panel.GetRewardType(), RT::CharmSelect);
    ASSERT_EQ(panel.Rewards().size(), 2u);
    EXPECT_TRUE(panel.Rewards()[0]->RewardCardData());
    EXPECT_FALSE(panel.Rewards()[1]->RewardCardData());  // its card does not exist
    EXPECT_TRUE(panel.Icon().empty());
    EXPECT_FALSE(panel.IsGet());

    DrawnReward charm;
    // Without sub IDs the primary row itself becomes the single entry, and the panel takes its
    // icon from the charm's image.
    charm.SetDrawRewardPrimaryID("one");
    RewardItems::RewardData charmPanel(charm, map.StyleID(), random);
    ASSERT_EQ(charmPanel.Rewards().size(), 1u);
    EXPECT_EQ(charmPanel.Icon(), "Charm/ch_a");
    EXPECT_EQ(charmPanel.Rewards()[0]->RewardCharmData()->CharmID(), "ch_a");

    DrawnReward stale;
    // A primary ID that the master no longer has gives a panel without entries.
    stale.SetDrawRewardPrimaryID("gone");
    EXPECT_TRUE(RewardItems::RewardData(stale, map.StyleID(), random).Rewards().empty());

    auto money = RewardItems::RewardData::CreateMoneyReward(0);
    EXPECT_EQ(money.GetRewardType(), RT::Money);
    // An amount of 0 still makes an entry; the factory does not drop it.
    EXPECT_EQ(money.Rewards()[0]->Count(), 0);
    EXPECT_EQ(money.Rewards()[0]->MasterID(), "Money");
    EXPECT_FALSE(money.ForceGet());
    // The second argument sets the force flag, which a reward made this way cannot get from a
    // reward row.
    auto card = RewardItems::RewardData::CreateCardReward("c_any", true);
    EXPECT_TRUE(card.ForceGet());
    EXPECT_EQ(card.Rewards()[0]->RewardCardData()->CardID(), "c_any");
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
