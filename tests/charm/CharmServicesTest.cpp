/*
 * Checks how equipped charms turn their ability rows into game effects: healing, discounts, reward
 * overrides, rest locks and cards for the deck. Each test installs ability and charm tables,
 * equips charms on the map and calls a shortcut, which picks abilities by type and, where given,
 * by timing. Results are read from the map, from output parameters and from counters that listen
 * to each charm's use notification. The tables must be installed before charms are equipped and
 * searched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "charm/CharmAbilityProcessData.h"
#include "charm/CharmAbilityShortCut.h"
#include "engine/text/EnumNames.h"
#include "run/RunTestSupport.h"

namespace Zelt::App::Run::Testing {
namespace {

using CharmCommon::CharmAbilityShortCut;
using AT = CharmAbility::AbilityType;
using Timing = CharmAbility::AbilityTiming;

class CharmServicesTest : public RunRulesTest {
protected:
    // Both lists are taken by value and moved into their tables, so a caller that passes named
    // vectors keeps its own copies. Publishing comes last, once both tables are in place.
    void Install(std::vector<CharmAbility::Fields> abilities, std::vector<Charm::Fields> charms) {
        Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility", std::move(abilities));
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::move(charms));
        Publish();
    }
    // Counts the use notifications of a charm.
    std::shared_ptr<int> Watch(const std::shared_ptr<Save::Parameter::CharmData>& charm) {
        // The counter is shared between the caller and the subscribed lambda, so it stays valid
        // for whichever of them lasts longer.
        auto uses = std::make_shared<int>(0);
        m_subscriptions.push_back(charm->OnUseAbility().Subscribe([uses](Save::Parameter::CharmData*) { ++*uses; }));
        return uses;
    }
    // Subscriptions end before the base class tears down the run data they listen to.
    void TearDown() override {
        for (auto& s : m_subscriptions) s.Dispose();
        RunRulesTest::TearDown();
    }
    std::vector<Engine::Subscription> m_subscriptions;
};

TEST_F(CharmServicesTest, HealSumsClampsAndNotifiesInPairOrder) {
    Install({AbilityRow("h5", AT::Heal, "5", Timing::RestArrived), AbilityRow("h5b", AT::Heal, "5", Timing::RestArrived),
             AbilityRow("shop", AT::Heal, "50", Timing::ShopArrived)},
            {CharmRow("a", "h5"), CharmRow("b", "h5b,shop"), CharmRow("c")});
    map.SetMaxHP(100);
    map.SetHP(95);
    auto a = Equip("a");
    auto b = Equip("b");
    auto c = Equip("c");
    auto usesA = Watch(a);
    auto usesB = Watch(b);
    CharmAbilityShortCut::Heal(Timing::RestArrived, &map);
    // 95 + 5 + 5 would be 105, which is cut to the maximum of 100.
    EXPECT_EQ(map.HP(), 100);
    EXPECT_EQ(*usesA, 1);
    // b is told once although it carries two healing abilities, because its shop ability has
    // another timing. It is told even though a's 5 already fills the HP.
    EXPECT_EQ(*usesB, 1);
    // The two used charms now stand behind the unused c, in the order they were used.
    EXPECT_EQ(map.DisplayCharms(), (std::vector<std::shared_ptr<Save::Parameter::CharmData>>{c, a, b}));
    // No pair at the timing: nothing changes, nobody is told.
    map.SetHP(10);
    CharmAbilityShortCut::Heal(Timing::TreasureArrived, &map);
    EXPECT_EQ(map.HP(), 10);
    EXPECT_EQ(*usesA + *usesB, 2);
}

TEST_F(CharmServicesTest, EnhanceHealCountsMainAndSubAbilities) {
    Install({AbilityRow("h3", AT::Heal, "3", Timing::RestHeal), AbilityRow("bad", AT::Heal, "x", Timing::RestHeal)},
            {CharmRow("a", "h3")});
    // The list gives the charm sub abilities on top of the main h3 from its row, so h3 occurs
    // twice here.
    auto a = Equip("a", {"h3", "bad", "missing"});
    auto uses = Watch(a);
    int heal = 0;
    CharmAbilityShortCut::ApplyEnhanceHeal(Timing::RestHeal, heal, &map);
    // Main and sub h3 give 3 + 3. The value x is no number and adds nothing, and missing has no
    // row to take a value from.
    EXPECT_EQ(heal, 6);
    // More uses than the two h3 account for: an ability can be counted as used without adding to
    // the sum.
    EXPECT_EQ(*uses, 3);
}

// A battle sets up a charm ability only when a pair search of its kind finds something: the kinds
// gathered at once are exactly those, main and sub, equipped only, the same kind once.
TEST_F(CharmServicesTest, EquippedAbilityKindsAreTheKindsAPairSearchFinds) {
    Install({AbilityRow("heal", AT::Heal, "5", Timing::RestArrived), AbilityRow("heal2", AT::Heal, "3", Timing::RestArrived),
             AbilityRow("shop", AT::Heal, "5", Timing::ShopArrived), AbilityRow("money", AT::AddMoney, "9", Timing::BattleEnd),
             AbilityRow("draw", AT::Draw, "1", Timing::BattleTurn)},
            {CharmRow("a", "heal"), CharmRow("b", "heal2,money"), CharmRow("c", "draw")});
    // The sub ability without a row is passed over and does not make the gathering fail, unlike an
    // equipped charm without a row further down.
    Equip("a", {"shop", "missing"});
    Equip("b");
    // An unequipped charm must not contribute, so Draw at BattleTurn is absent from the result.
    Equip("c")->SetEquipped(false);
    std::vector<CharmCommon::AbilityKind> kinds;
    ASSERT_TRUE(CharmCommon::CharmAbilityProcessData::EquippedAbilityKinds(map, kinds));
    // Heal at RestArrived comes from both a and b but is listed once; Heal at ShopArrived and
    // AddMoney at BattleEnd make up the three.
    EXPECT_EQ(kinds.size(), 3u);
    // Walks every combination of type and timing, so a kind gathered needlessly fails just as one
    // left out does.
    for (const auto type : Engine::EnumValues<AT>()) {
        for (const auto timing : Engine::EnumValues<Timing>()) {
            const bool found = !CharmCommon::CharmAbilityProcessData(type, timing).FindPossessionEquippedCharmAbilities(&map).empty();
            const bool gathered = std::find(kinds.begin(), kinds.end(), CharmCommon::AbilityKind{type, timing}) != kinds.end();
            EXPECT_EQ(gathered, found) << Engine::EnumName(type) << " at " << Engine::EnumName(timing);
        }
    }
    // An equipped charm without its record leaves the search to each kind, which reports it.
    Equip("gone");
    EXPECT_FALSE(CharmCommon::CharmAbilityProcessData::EquippedAbilityKinds(map, kinds));
}

// One row of the discount table: each value becomes an ability on a charm of its own, followed by
// the expected return value and rate.
struct DiscountCase {
    std::vector<std::string> values;
    bool found;
    float rate;
};

TEST_F(CharmServicesTest, DiscountTable) {
    // Percentages are summed and then held between 0 and 1: 10 + 15 gives 0.25, 60 + 70 gives 1,
    // and -30 gives 0. A discount of 0 still counts as found, unlike having no charm.
    const DiscountCase cases[] = {
        {{}, false, 0.0f}, {{"10", "15"}, true, 0.25f}, {{"60", "70"}, true, 1.0f},
        {{"50", "70"}, true, 1.0f}, {{"0"}, true, 0.0f}, {{"-30"}, true, 0.0f}, {{"7"}, true, 0.07f},
    };
    for (const auto& c : cases) {
        std::vector<CharmAbility::Fields> abilities;
        std::vector<Charm::Fields> charms;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            abilities.push_back(AbilityRow("d" + std::to_string(i), AT::Discount, c.values[i]));
            charms.push_back(CharmRow("c" + std::to_string(i), "d" + std::to_string(i)));
        }
        Install(abilities, charms);
        // Charms equipped for the previous case would otherwise add to this one's sum.
        map.ClearCharmList();
        for (const auto& charm : charms) Equip(charm.ID.Str());
        // Starts at a value no case expects, which proves that the rate is written even when
        // nothing is found.
        float rate = -1.0f;
        EXPECT_EQ(CharmAbilityShortCut::TryGetDiscountRate(rate, &map), c.found) << c.values.size();
        EXPECT_FLOAT_EQ(rate, c.rate);
    }
}

TEST_F(CharmServicesTest, FirstOverrideWinsAndLostCharmsCountForNothing) {
    Install({AbilityRow("o2", AT::OverwriteBattleRewardCard, "2"), AbilityRow("o4", AT::OverwriteBattleRewardCard, "4"),
             AbilityRow("lockHeal", AT::RestHealLock, ""), AbilityRow("lockEnh", AT::RestCardEnhanceLock, "")},
            {CharmRow("first", "o2"), CharmRow("second", "o4"), CharmRow("locker", "lockHeal"),
             CharmRow("enh", "lockEnh")});
    int count = 0;
    EXPECT_FALSE(CharmAbilityShortCut::TryGetOverwriteBattleRewardCardCount(count, &map));
    // Without an override the count is set to -1 and does not keep the caller's 0.
    EXPECT_EQ(count, -1);
    Equip("first");
    Equip("second");
    EXPECT_TRUE(CharmAbilityShortCut::TryGetOverwriteBattleRewardCardCount(count, &map));
    // The charm equipped first decides: 2, neither the larger 4 nor the sum of 6.
    EXPECT_EQ(count, 2);

    // The locking charm is in the table but not yet equipped, so it has no effect.
    EXPECT_FALSE(CharmAbilityShortCut::HasRestHealLockingCharm(&map));
    auto locker = Equip("locker");
    Equip("enh");
    EXPECT_TRUE(CharmAbilityShortCut::HasRestHealLockingCharm(&map));
    EXPECT_TRUE(CharmAbilityShortCut::HasRestEnhanceLockingCharm(&map));
    locker->SetEquipped(false);
    // The other locker is still equipped here, which shows that the two rest locks are told apart.
    EXPECT_FALSE(CharmAbilityShortCut::HasRestHealLockingCharm(&map));
}

TEST_F(CharmServicesTest, AddToDeckDrawsOneCardPerAbilityAndCopiesIt) {
    // The value is the number of copies and the last argument lists the cards to draw from. The
    // second ability has no card to draw.
    Install({AbilityRow("add3", AT::AddToDeck, "3", Timing::TreasureArrived, "cardA,cardB"),
             AbilityRow("none", AT::AddToDeck, "2", Timing::TreasureArrived, "")},
            {CharmRow("a", "add3"), CharmRow("empty", "none")});
    Engine::XorShiftRandom random(7);
    // With nothing equipped the result is empty, and the missing target is not reported either, as
    // the single error counted at the end shows.
    EXPECT_TRUE(CharmAbilityShortCut::GetCardToDeck(Timing::TreasureArrived, random, &map).empty());
    auto a = Equip("a");
    Equip("empty");
    auto cards = CharmAbilityShortCut::GetCardToDeck(Timing::TreasureArrived, random, &map);
    ASSERT_EQ(cards.size(), 3u);
    for (const auto& [charm, card] : cards) {
        EXPECT_EQ(charm, a);
        // Compared with the first card and not with a name, because either of the two may be
        // drawn; the three copies must agree.
        EXPECT_EQ(card->CardID(), cards[0].second->CardID());
        EXPECT_EQ(card->Level(), 1);
    }
    // Copies share the card id but are separate cards, each needing its own guid.
    EXPECT_NE(cards[0].second->Guid(), cards[1].second->Guid());
    EXPECT_EQ(Count(Engine::LogLevel::Error, "AddToDeck without a target card"), 1);
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
