/*
 * Drives the reward panel's model without any UI: packs of drawn rewards go in, indexed rewards
 * come out, and taking one writes to the run's money, deck or charms. The indices stay fixed after
 * a take; only the links between the buttons that are left change. The tests follow that path from
 * filling the panel, through takes that succeed, fail or are skipped, to the conditions for
 * leaving by the next button. The last test covers the separate rule that decides whether a
 * submission in a pick-one choice counts.
 */
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "run/reward/RewardPanelModel.h"

namespace Zelt::App::Run::Testing {
namespace {

using RT = Reward::RewardType;
using RewardItems::PickOneSubmitRule;
using RewardItems::RewardPanelModel;
using Save::Parameter::DrawnRewardPackData;

// The sub IDs are the candidates of a select reward; a plain reward leaves them empty.
DrawnRewardPackData::DrawnReward Drawn(std::string primary, std::string master, std::vector<std::string> subs = {}) {
    DrawnRewardPackData::DrawnReward d;
    d.SetDrawRewardPrimaryID(std::move(primary));
    d.SetDrawRewardMasterID(std::move(master));
    d.SetSubRewardPrimaryIDs(std::move(subs));
    return d;
}

DrawnRewardPackData Pack(int money, std::vector<DrawnRewardPackData::DrawnReward> rewards) {
    DrawnRewardPackData pack;
    pack.SetDropMoney(money);
    pack.SetDrawnRewards(std::move(rewards));
    return pack;
}

// Publishes its tables in SetUp, so a test can append packs at once. HP and money get fixed values
// because the takes are checked against them.
class RewardPanelModelTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        map.SetMaxHP(50);
        map.SetHP(50);
        map.SetMoney(100);
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1"), CardRow("c2"), CardRow("c3")});
        // The second argument ties the coin charms to the abilities below: coin adds 10 percent to
        // money and coin2 adds 50 percent.
        Put<Mst::Tables::CharmTable>(slots, "Charm",
                                     std::vector<Charm::Fields>{CharmRow("ch1"), CharmRow("coin", "m1"), CharmRow("coin2", "m2")});
        Put<Mst::Tables::SpecialCardTable>(slots, "SpecialCard", std::vector<SpecialCard::Fields>{SpecialRow("sp1"),
                                                                                                  SpecialRow("sp2")});
        Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility",
                                            std::vector<CharmAbility::Fields>{AbilityRow("m1", CharmAbility::AbilityType::AddMoney, "10"),
                                                                              AbilityRow("m2", CharmAbility::AbilityType::AddMoney, "50")});
        // The two select rows point to the groups "cands" and "spc" further down, so k1 stands for
        // c2 and k2 for c3. The forced row differs from r_card only in its card and its flag.
        Put<Mst::Tables::RewardTable>(slots, "Reward",
                                      std::vector<Reward::Fields>{RewardRow("r_card", "g", RT::Card, "c1"),
                                                                  RewardRow("r_card2", "g", RT::Card, "c2"),
                                                                  RewardRow("r_charm", "g", RT::Charm, "ch1"),
                                                                  RewardRow("r_sp", "g", RT::SpecialCard, "sp1"),
                                                                  RewardRow("r_sel", "g", RT::CardSelect, "cands"),
                                                                  RewardRow("r_spsel", "g", RT::SpecialCardSelect, "spc"),
                                                                  RewardRow("k1", "cands", RT::Card, "c2"),
                                                                  RewardRow("k2", "cands", RT::Card, "c3"),
                                                                  RewardRow("s1", "spc", RT::SpecialCard, "sp1"),
                                                                  RewardRow("s2", "spc", RT::SpecialCard, "sp2"),
                                                                  Forced(RewardRow("r_force", "g", RT::Card, "c3"))});
        Publish();
    }
    static SpecialCard::Fields SpecialRow(std::string id) {
        SpecialCard::Fields f{};
        f.ID = id;
        return f;
    }
    // Takes the row by value, so it can wrap a RewardRow call inside the table list.
    static Reward::Fields Forced(Reward::Fields f) {
        f.ForceGet = true;
        return f;
    }
    // Keeps the deck's order and any duplicates, so a comparison also notices a card added twice.
    std::vector<std::string> DeckIDs() {
        std::vector<std::string> ids;
        for (const auto& card : deck.CardDataList()) ids.push_back(card->CardID());
        return ids;
    }
    // gtest constructs the fixture before it runs SetUp, so this model exists before the tables
    // are published; rewards come in only when a test appends them.
    RewardPanelModel panel{run};
};

TEST_F(RewardPanelModelTest, MoneyBonusRoundsHalvesToEvenInSinglePrecision) {
    struct Case {
        float percent;
        int money;
        int bonus;
    };
    // The pairs tell the rounding rules apart: 10% of 25 is 2.5 and gives 2, where rounding halves
    // up would give 3, while 10% of 15 is 1.5 and gives 2, where cutting off would give 1.
    for (const Case& c : {Case{10, 25, 2}, Case{10, 15, 2}, Case{50, 1, 0}, Case{7, 150, 10}, Case{15, 30, 4},
                          Case{33, 50, 16}, Case{2.5f, 100, 2}, Case{0, 999, 0}})
        EXPECT_EQ(RewardPanelModel::MoneyBonus(c.percent, c.money), c.bonus) << c.percent << "% of " << c.money;
}

TEST_F(RewardPanelModelTest, MoneyCharmRaisesTheMoneyRewardWhenFilledAndSignalsEvenForNoBonus) {
    auto coin = Equip("coin");
    int used = 0;
    auto watch = coin->OnUseAbility().Subscribe([&](auto*) { ++used; });
    // 10% of 25 is 2.5, which rounds to 2, so the panel shows 27. The bonus is added while the
    // panel is filled, before anything is taken.
    panel.AppendReward(Pack(25, {}));
    ASSERT_EQ(panel.Rewards().size(), 1u);
    EXPECT_EQ(panel.Rewards()[0].GetRewardType(), RT::Money);
    EXPECT_EQ(panel.Rewards()[0].Rewards()[0]->Count(), 27);
    // One fill signals the charm once; the signal does not wait for the take.
    EXPECT_EQ(used, 1);
    EXPECT_EQ(Count(Engine::LogLevel::Info, "チャームによるお金増加：before=25after=27"), 1);

    // The callback holds a reference to the local counter, so the subscription has to end before
    // the counter goes out of scope.
    watch.Dispose();
}

TEST_F(RewardPanelModelTest, MoneyCharmWithNoBonusStillSignalsItsUse) {
    // 50 % of 1 is 0.5, which rounds to 0: the charm still shows its use and the line is written.
    auto coin = Equip("coin2");
    int used = 0;
    auto watch = coin->OnUseAbility().Subscribe([&](auto*) { ++used; });
    // The signal cannot depend on the amount having changed: it stays at 1 here and the use is
    // still reported.
    panel.AppendReward(Pack(1, {}));
    EXPECT_EQ(panel.Rewards()[0].Rewards()[0]->Count(), 1);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(Count(Engine::LogLevel::Info, "before=1after=1"), 1);
    watch.Dispose();
    // No money: no button, and the charm is not asked.
    RewardPanelModel none{run};
    none.AppendReward(Pack(0, {}));
    EXPECT_TRUE(none.Rewards().empty());
    // The subscription is already disposed, so this shows that the count stayed at 1 up to that
    // point.
    EXPECT_EQ(used, 1);
}

TEST_F(RewardPanelModelTest, PackOrderMoneyFirstAndEmptySelectRewardsLeftOut) {
    // A select reward whose draw gave no candidate has no element: it gets no button.
    panel.AppendReward(Pack(0, {Drawn("r_card", "c1"), Drawn("", ""), Drawn("r_sel", "cands", {}),
                                Drawn("r_charm", "ch1")}));
    // Indices count the buttons shown, not the entries of the pack: the charm is fourth in the
    // pack and second here.
    ASSERT_EQ(panel.Rewards().size(), 2u);
    EXPECT_EQ(panel.Rewards()[0].GetRewardType(), RT::Card);
    EXPECT_EQ(panel.Rewards()[1].GetRewardType(), RT::Charm);
    EXPECT_EQ(Count(Engine::LogLevel::Warning, "a reward without contents is left out"), 1);

    RewardPanelModel withMoney{run};
    withMoney.AppendReward(Pack(30, {Drawn("r_card", "c1")}));
    EXPECT_EQ(withMoney.Rewards()[0].GetRewardType(), RT::Money);
    // No money, no rewards: nothing to wait for.
    RewardPanelModel empty{run};
    empty.AppendReward(Pack(0, {}));
    EXPECT_TRUE(empty.Rewards().empty());
    // An empty panel counts as fully taken, which leaves the next button usable.
    EXPECT_TRUE(empty.AllTaken());
    EXPECT_TRUE(empty.NextInteractable());
}

TEST_F(RewardPanelModelTest, TakesWriteTheRunAndCapacityFailuresKeepTheReward) {
    // Money takes index 0 when there is any, so the pack's rewards follow as 1 for the card, 2 for
    // the special card and 3 for the charm.
    panel.AppendReward(Pack(40, {Drawn("r_card", "c1"), Drawn("r_sp", "sp1"), Drawn("r_charm", "ch1")}));
    EXPECT_TRUE(panel.Take(0));
    // The 40 from the pack comes on top of the 100 set in SetUp.
    EXPECT_EQ(map.Money(), 140);
    EXPECT_TRUE(panel.Take(1));
    EXPECT_EQ(DeckIDs(), std::vector<std::string>{"c1"});
    EXPECT_EQ(Count(Engine::LogLevel::Info, "<color=red>[Reward]card:</color> [c1]"), 1);
    EXPECT_FALSE(panel.Take(1));  // a taken reward never returns

    // Three special cards held: the special card fails, logs and stays.
    for (const char* id : {"x1", "x2", "x3"})
        deck.SpecialCardList().Add(std::make_shared<Save::Parameter::SpecialCardData>(id));
    // The limit of three is checked when the reward is taken, not when the panel is filled. A
    // failed take leaves the reward open, so the same index works once there is room.
    EXPECT_FALSE(panel.Take(2));
    EXPECT_FALSE(panel.Rewards()[2].IsGet());
    EXPECT_EQ(Count(Engine::LogLevel::Info, "<color=red>[Reward]SpecialCard:</color> 最大所持しているため取得失敗"), 1);
    deck.SpecialCardList().RemoveAt(0);
    EXPECT_TRUE(panel.Take(2));  // tried again after room was made

    // A charm already equipped is refused by the run's charm list.
    Equip("ch1");
    // The charm was free when the panel was filled and was equipped afterwards; the refusal comes
    // from the run as it is at the take.
    EXPECT_FALSE(panel.Take(3));
    EXPECT_EQ(Count(Engine::LogLevel::Warning, "重複して入手できません"), 1);
}

TEST_F(RewardPanelModelTest, FullDeckFailsACardRewardAndLogs) {
    // 999 cards is the limit, and copies of the same card count towards it.
    for (int i = 0; i < 999; ++i) deck.CardDataList().Add(std::make_shared<Save::Parameter::CardData>("c2"));
    panel.AppendReward(Pack(0, {Drawn("r_card", "c1")}));
    EXPECT_FALSE(panel.Take(0));
    EXPECT_EQ(deck.CardDataList().Count(), 999);
    EXPECT_EQ(Count(Engine::LogLevel::Info, "<color=red>[Reward]card:</color> 最大所持しているため取得失敗"), 1);
    // Removing one card leaves 998, and the reward kept by the failed take can be taken after all.
    deck.CardDataList().RemoveAt(0);
    EXPECT_TRUE(panel.Take(0));
}

TEST_F(RewardPanelModelTest, SelectRewardTakesTheChosenCandidateAndASkipKeepsIt) {
    panel.AppendReward(Pack(0, {Drawn("r_sel", "cands", {"k1", "k2"})}));
    const auto& reward = panel.Rewards()[0];
    ASSERT_EQ(reward.Rewards().size(), 2u);
    EXPECT_FALSE(panel.Take(0, nullptr));  // skipped: nothing chosen
    EXPECT_FALSE(panel.Rewards()[0].IsGet());
    EXPECT_EQ(panel.Rewards()[0].Rewards().size(), 2u);  // the same choices next time
    // The choice is passed as a pointer to one of the reward's own elements. The second one comes
    // from k2, so c3 joins the deck and the other candidate is lost with the reward.
    EXPECT_TRUE(panel.Take(0, panel.Rewards()[0].Rewards()[1].get()));
    EXPECT_EQ(DeckIDs(), std::vector<std::string>{"c3"});
    EXPECT_TRUE(panel.AllTaken());
}

TEST_F(RewardPanelModelTest, TakingTheMiddleRewardJoinsItsNeighboursAndRepointsNext) {
    // The buttons are 0 for money, 1 for c1 and 2 for c2, and the way left from the next button
    // starts at 0.
    panel.AppendReward(Pack(10, {Drawn("r_card", "c1"), Drawn("r_card2", "c2")}));
    ASSERT_EQ(panel.Rewards().size(), 3u);
    EXPECT_EQ(panel.NextLeft(), 0);
    EXPECT_TRUE(panel.Take(1));
    // With 1 gone, its neighbours link to each other, so moving up or down never lands on a taken
    // reward.
    EXPECT_EQ(panel.Down(0), 2);
    EXPECT_EQ(panel.Up(2), 0);
    // The focus goes to the button after the one taken, although 0 above it is still shown.
    EXPECT_EQ(panel.SelectAfterTake(), 2);
    // The next button's Left pointed at the first: it moves to the first still shown.
    EXPECT_TRUE(panel.Take(0));
    EXPECT_EQ(panel.NextLeft(), 2);
    // Button 2 is now the first one left, so there is nothing above it.
    EXPECT_EQ(panel.Up(2), RewardPanelModel::k_none);
    EXPECT_EQ(panel.SelectAfterTake(), 2);
    EXPECT_TRUE(panel.Take(2));
    EXPECT_EQ(panel.NextLeft(), RewardPanelModel::k_none);
    EXPECT_EQ(panel.SelectAfterTake(), RewardPanelModel::k_none);  // the next button
    EXPECT_TRUE(panel.AllTaken());
}

TEST_F(RewardPanelModelTest, ForcedRewardHoldsNextUntilTakenUnlessItCannotBeTaken) {
    panel.AppendReward(Pack(0, {Drawn("r_card", "c1"), Drawn("r_force", "c3")}));
    EXPECT_TRUE(panel.RightToNext(0));
    // This follows from the force flag alone; the button is asked before any take has been tried.
    EXPECT_FALSE(panel.RightToNext(1));  // a forced reward has no way right
    EXPECT_FALSE(panel.NextInteractable());
    EXPECT_TRUE(panel.Take(0));
    EXPECT_EQ(panel.SelectAfterTake(), 1);  // the focus goes on to the forced one
    EXPECT_FALSE(panel.NextInteractable());

    // A full deck: the forced card cannot be taken, so the player may leave (logged once).
    for (int i = 0; i < 998; ++i) deck.CardDataList().Add(std::make_shared<Save::Parameter::CardData>("c2"));
    EXPECT_FALSE(panel.Take(1));
    EXPECT_TRUE(panel.NextInteractable());
    // Asked a second time on purpose: the answer must stay the same and the warning must not be
    // written again.
    EXPECT_TRUE(panel.NextInteractable());
    EXPECT_EQ(Count(Engine::LogLevel::Warning, "a reward that must be taken cannot be taken"), 1);
    // Room again: the forced reward holds the button again.
    deck.CardDataList().RemoveAt(0);
    // The answer is worked out from the deck as it is now, so the earlier release does not stick.
    EXPECT_FALSE(panel.NextInteractable());
}

TEST_F(RewardPanelModelTest, ForcedCardsAndCharmsAppendAfterThePack) {
    // This charm carries an ability list of its own, which its master row does not have; the last
    // check below needs that difference.
    auto given = std::make_shared<Save::Parameter::CharmData>(
        "ch1", std::make_shared<std::vector<std::string>>(std::vector<std::string>{"m1"}));
    // The calls chain and append in order. The flag before the card list forces those cards, and
    // the null card gets no button, so there are four: money, r_card, c2 and the charm.
    panel.AppendReward(Pack(5, {Drawn("r_card", "c1")}))
        .AppendReward(true, {std::make_shared<Save::Parameter::CardData>("c2"), nullptr})
        .AppendReward(std::vector<std::shared_ptr<Save::Parameter::CharmData>>{given});
    ASSERT_EQ(panel.Rewards().size(), 4u);
    EXPECT_TRUE(panel.Rewards()[2].ForceGet());
    EXPECT_EQ(panel.Rewards()[2].Rewards()[0]->MasterID(), "c2");
    const auto& charm = panel.Rewards()[3].Rewards()[0]->RewardCharmData();
    ASSERT_TRUE(charm);
    EXPECT_FALSE(panel.Rewards()[3].ForceGet());
    // The charm on the panel keeps the ability list it was handed instead of one built from the
    // master row.
    EXPECT_EQ(charm->SubCharmAbilityIDList(), given->SubCharmAbilityIDList());
}

// The rule needs neither a run nor master tables, so this is a plain test without the fixture.
TEST(PickOneSubmitRuleTest, ASubmissionCountsOnlyForTheWidgetFocusedWhenTheWaitBegan) {
    PickOneSubmitRule rule;
    rule.Begin(0);
    // The focus moved to 1 meanwhile: its first submission restarts the wait, the next chooses it.
    EXPECT_EQ(rule.Submitted(1, false, 1), PickOneSubmitRule::Outcome::Restart);
    EXPECT_EQ(rule.Submitted(1, false, 1), PickOneSubmitRule::Outcome::Chosen);
    rule.Begin(0);
    EXPECT_EQ(rule.Submitted(0, false, 0), PickOneSubmitRule::Outcome::Chosen);
    // The skip button (or Cancel) always ends the wait, focused or not.
    rule.Begin(0);
    // The skip flag outweighs the focus check: widget 3 is neither where the wait began nor where
    // the focus is.
    EXPECT_EQ(rule.Submitted(3, true, 0), PickOneSubmitRule::Outcome::Skipped);
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
