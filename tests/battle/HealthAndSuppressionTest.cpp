/*
 * Checks how hit points respond to hits, heals, revival and forced changes, and how suppression
 * rules alter the damage meant for the partner. The health tests act on a token's Health directly
 * and read back its value, alive flag and last damage. The revival rate sits in the save data
 * singleton, so it is set before the hit and read again afterwards. The suppression tests register
 * one action in the context, fill its rule container and pass amounts through it without touching
 * any health.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/PartnerDamageSuppressAction.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::EmptyToken;
using TokenOperator::Partner;

// EmptyToken fills the token argument, so a hit needs no second combatant.
std::shared_ptr<DamageResult> Hit(int value) { return std::make_shared<DamageResult>(value, &EmptyToken::Instance()); }

class HealthTest : public BattleTest {
protected:
    // Returns a reference into the save singleton, so a rate written here is the one the partner's
    // Health finds when it falls.
    Save::Parameter::BattleParameter& Save() { return *Save::UserData::Instance().Battle().Data(); }
};

// The loss is cut at 0, but the hit is not rewritten: observers and LastDamage get the full 30,
// not the 10 points that were really lost.
TEST_F(HealthTest, AHitNeverTakesHitPointsBelowZeroAndKeepsItsValue) {
    TestEnemy enemy("enemy", nullptr, 10, 10);
    auto hit = Hit(30);
    std::vector<int> seen;
    auto sub = enemy.Health().OnTakeDamage().Subscribe([&](const auto& d) { seen.push_back(d->Value()); });
    enemy.Health().TakeDamage(hit, enemy);
    EXPECT_EQ(enemy.Health().CurrentValue(), 0);
    EXPECT_FALSE(enemy.Health().IsAlive());
    EXPECT_EQ(hit->Value(), 30);
    EXPECT_EQ(enemy.Health().LastDamage(), hit);
    EXPECT_EQ(seen, std::vector<int>{30});
}

// An ignored hit leaves no trace at all: no loss, no event and no last damage.
TEST_F(HealthTest, AnInvisibleCombatantIgnoresHits) {
    TestEnemy enemy("enemy", nullptr, 10, 10);
    enemy.Health().SetInvisible(true);
    int seen = 0;
    auto sub = enemy.Health().OnTakeDamage().Subscribe([&](const auto&) { ++seen; });
    enemy.Health().TakeDamage(Hit(30), enemy);
    EXPECT_EQ(enemy.Health().CurrentValue(), 10);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(enemy.Health().LastDamage(), nullptr);
}

TEST_F(HealthTest, ThePartnersRevivalRoundsHalfToEvenAndWorksOncePerRun) {
    Save().SetRevivalHpRate(0.5f);
    Partner partner(nullptr, 25, 5, 0);
    partner.Health().TakeDamage(Hit(40), partner);
    EXPECT_EQ(partner.Health().CurrentValue(), 12);  // 12.5 goes to the even 12
    EXPECT_TRUE(partner.Health().IsAlive());
    EXPECT_EQ(partner.Health().LastDamage(), nullptr);
    // The revival uses itself up by setting the rate to 0, which is why the same hit is final the
    // second time. The hit that was survived this way is not kept as last damage.
    EXPECT_EQ(Save().RevivalHpRate(), 0.0f);

    partner.Health().TakeDamage(Hit(40), partner);
    EXPECT_FALSE(partner.Health().IsAlive());
}

TEST_F(HealthTest, AnEnemyNeverUsesTheRevival) {
    Save().SetRevivalHpRate(0.5f);
    TestEnemy enemy("enemy", nullptr, 25, 5);
    enemy.Health().TakeDamage(Hit(40), enemy);
    EXPECT_FALSE(enemy.Health().IsAlive());
    EXPECT_EQ(Save().RevivalHpRate(), 0.5f);
}

TEST_F(HealthTest, GutsSavesFirstAndTheRevivalStaysForLater) {
    Save().SetRevivalHpRate(0.5f);
    auto status = std::make_unique<GutsStatusAffect>();
    status->Store(StatusAffects::BuffType::Guts);
    // Taken before the move below, after which the partner owns the status. The pointer stays
    // usable only as long as the partner keeps it.
    auto* guts = status.get();
    Partner partner(nullptr, 20, 5, 0, std::move(status));
    partner.Health().TakeDamage(Hit(9), partner);
    EXPECT_EQ(guts->gutsRuns, 1);
    // The hit of 9 takes the 5 points to 0 and Guts brings the holder back to 1. The revival is
    // not reached, so its rate is still 0.5.
    EXPECT_EQ(partner.Health().CurrentValue(), 1);
    EXPECT_TRUE(partner.Health().IsAlive());
    EXPECT_EQ(Save().RevivalHpRate(), 0.5f);

    // Guts only heals a fallen holder; a hit that leaves hit points does not trigger a heal.
    guts->Remove(StatusAffects::BuffType::Guts);
    partner.Health().TakeDamage(Hit(9), partner);
    // Without Guts the fall from 1 reaches the revival, which gives 0.5 of 20.
    EXPECT_EQ(partner.Health().CurrentValue(), 10);
    EXPECT_EQ(Save().RevivalHpRate(), 0.0f);
}

// A forced value is clamped to the range from 0 to the maximum and raises no damage event.
// Reaching 0 still counts as a defeat and stores a last damage of value 0 that carries the token
// passed in.
TEST_F(HealthTest, ForceSetHealthClampsAndRecordsTheDefeat) {
    TestEnemy enemy("enemy", nullptr, 100, 40);
    int seen = 0;
    auto sub = enemy.Health().OnTakeDamage().Subscribe([&](const auto&) { ++seen; });
    enemy.Health().ForceSetHealth(150, &EmptyToken::Instance());
    EXPECT_EQ(enemy.Health().CurrentValue(), 100);
    enemy.Health().ForceSetHealth(0, &EmptyToken::Instance());
    EXPECT_EQ(enemy.Health().CurrentValue(), 0);
    EXPECT_FALSE(enemy.Health().IsAlive());
    ASSERT_NE(enemy.Health().LastDamage(), nullptr);
    EXPECT_EQ(enemy.Health().LastDamage()->Value(), 0);
    EXPECT_EQ(enemy.Health().LastDamage()->AttackedToken(), &EmptyToken::Instance());
    enemy.Health().ForceSetHealth(-5, &EmptyToken::Instance());
    EXPECT_EQ(enemy.Health().CurrentValue(), 0);
    EXPECT_EQ(seen, 0);
}

TEST_F(HealthTest, HealsStopAtTheMaximumAndLeaveTheAliveFlag) {
    TestEnemy enemy("enemy", nullptr, 30, 25);
    enemy.Health().TakeHeal(10);
    EXPECT_EQ(enemy.Health().CurrentValue(), 30);
    enemy.Health().ForceSetHealth(0, &EmptyToken::Instance());
    enemy.Health().TakeHeal(5);
    EXPECT_EQ(enemy.Health().CurrentValue(), 5);
    // The alive flag is not derived from the hit points: a heal after the defeat raises the number
    // to 5 but revives nobody.
    EXPECT_FALSE(enemy.Health().IsAlive());
}

TEST_F(HealthTest, ANegativeHealTakesNothingAway) {
    TestEnemy enemy("enemy", nullptr, 30, 20);
    enemy.Health().TakeHeal(-7);
    EXPECT_EQ(enemy.Health().CurrentValue(), 20);
    EXPECT_TRUE(enemy.Health().IsAlive());
    // The same rule through the token's own Heal, where the HealResult built here still carries
    // -7.
    HealResult heal(-7);
    enemy.Heal(heal);
    EXPECT_EQ(enemy.Health().CurrentValue(), 20);
}

TEST_F(HealthTest, RateAndPercentInSinglePrecision) {
    struct Case {
        int current, max;
        float rate;
        int percent;
    };
    // The percentage is the float rate times 100, cut off rather than rounded: 0.53f lies just
    // below 0.53, so the product stays under 53 and gives 52. A maximum of 0 yields 0 instead of a
    // division.
    for (Case c : {Case{53, 100, 0.53f, 52}, Case{59, 100, 0.59f, 58}, Case{5, 0, 0.0f, 0}, Case{100, 100, 1.0f, 100},
                   Case{1, 3, 1.0f / 3.0f, 33}}) {
        Health health(c.max, c.current);
        EXPECT_EQ(health.Rate(), c.rate) << c.current << "/" << c.max;
        EXPECT_EQ(health.Percent(), c.percent) << c.current << "/" << c.max;
    }
}

// DamageResult raises negatives to 0 in both the constructor and the setter. HealResult does so
// only in the setter, so code that receives a heal can still meet a negative value.
TEST(HitResults, NegativeValuesAreHandledAsTheTypesSay) {
    DamageResult damage(-4, nullptr);
    EXPECT_EQ(damage.Value(), 0);
    damage.SetValue(-1);
    EXPECT_EQ(damage.Value(), 0);
    HealResult heal(-4);
    EXPECT_EQ(heal.Value(), -4);
    heal.SetValue(-4);
    EXPECT_EQ(heal.Value(), 0);
}

class SuppressionTest : public BattleTest {
protected:
    // The context has to exist before the action can be registered in it.
    void SetUp() override {
        MakeContext();
        suppress = std::make_shared<PartnerDamageSuppressAction>();
        context->Register(suppress);
    }
    // TrySuppressDamage changes its argument in place; here that is the by-value parameter, so the
    // caller's number stays as it was.
    int Suppressed(TokenOperator::Token& token, int damage) {
        suppress->TrySuppressDamage(token, damage);
        return damage;
    }
    using Op = DamageSuppressData::ComparisonOperator;
    std::shared_ptr<PartnerDamageSuppressAction> suppress;
};

TEST_F(SuppressionTest, OnlyTheRuleWithTheLargestBorderIsConsidered) {
    auto& rules = suppress->DamageSuppressContainer();
    rules.AddSuppressDamage(DamageSuppressData(10, 1, Op::LessThanOrEqual));
    DamageSuppressData strong(20, 15, Op::LessThanOrEqual);
    rules.AddSuppressDamage(strong);
    std::vector<std::string> applied;
    auto sub = suppress->OnSuppressAsObservable().Subscribe([&](const std::string& id) { applied.push_back(id); });

    Partner& partner = *context->Partner();
    struct Case {
        int in, out;
    };
    // The rule with border 20 alone decides. It turns 5 into 15, a rise, although the rule with
    // border 10 would give 1. The border itself is included, so 20 changes and 21 does not, and a
    // damage of 0 is left alone.
    for (Case c : {Case{25, 25}, Case{18, 15}, Case{5, 15}, Case{20, 15}, Case{21, 21}, Case{0, 0}}) {
        EXPECT_EQ(Suppressed(partner, c.in), c.out) << c.in;
    }
    // One event each for 18, 5 and 20; the untouched amounts raise none.
    EXPECT_EQ(applied, (std::vector<std::string>(3, strong.ID())));
    EXPECT_TRUE(app.Log().Contains("ダメージを軽減18→15"));
}

TEST_F(SuppressionTest, BordersAndValuesAreRaisedToTheirFloors) {
    DamageSuppressData rule(0, -3, Op::LessThanOrEqual);
    EXPECT_EQ(rule.DamageBorder(), 1);
    EXPECT_EQ(rule.DamageAfterSuppression(), 0);
    EXPECT_EQ(rule.ID().size(), 36u);
    // With the border raised to 1, the rule reaches a hit of 1 and removes it entirely, while 2
    // lies above it.
    suppress->DamageSuppressContainer().AddSuppressDamage(rule);
    EXPECT_EQ(Suppressed(*context->Partner(), 1), 0);
    EXPECT_EQ(Suppressed(*context->Partner(), 2), 2);
}

TEST_F(SuppressionTest, OnlyThePartnersHitsAndOnlyValidRulesCount) {
    auto& rules = suppress->DamageSuppressContainer();
    DamageSuppressData invalid(50, 1, Op::Invalid);
    rules.AddSuppressDamage(invalid);
    EXPECT_EQ(Suppressed(*context->Partner(), 10), 10);
    EXPECT_TRUE(app.Log().Contains("ダメージ軽減データ追加：ID=" + invalid.ID() +
                                   ",対象のダメージ=50,軽減後のダメージ=1,演算子=Invalid"));

    // The invalid rule has the larger border of 50 but must not hide this one. If it were chosen
    // as the largest, the partner's 3 and 10 below would pass unchanged.
    rules.AddSuppressDamage(DamageSuppressData(10, 5, Op::LessThanOrEqual));
    TestEnemy enemy("enemy", context.get(), 30, 30);
    EXPECT_EQ(Suppressed(enemy, 3), 3);
    EXPECT_EQ(Suppressed(*context->Partner(), 3), 5);
    EXPECT_EQ(Suppressed(*context->Partner(), 10), 5);
    EXPECT_EQ(Suppressed(*context->Partner(), 11), 11);
}

TEST_F(SuppressionTest, RemovingAnUnknownIDDoesNothing) {
    auto& rules = suppress->DamageSuppressContainer();
    DamageSuppressData rule(10, 5, Op::LessThanOrEqual);
    rules.AddSuppressDamage(rule);
    // The line count shows that a failed removal is not even logged.
    auto before = app.Log().Lines().size();
    rules.RemoveSuppressDamage("missing");
    EXPECT_EQ(app.Log().Lines().size(), before);
    rules.RemoveSuppressDamage(rule.ID());
    EXPECT_EQ(rules.Count(), 0u);
    EXPECT_TRUE(app.Log().Contains("ダメージ軽減データ削除：ID=" + rule.ID()));
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
