/*
 * Checks how charm abilities are built, looked up and judged, and the shortcut functions that
 * apply passive charms straight to plain numbers. One group builds the whole catalogue and queries
 * it by type and timing, another feeds hand-made ability records to the condition check, and the
 * last calls the static shortcuts and reads back the values they change by reference. The tests
 * share two singletons: the master database, whose charm tables every install replaces, and the
 * save store, whose run holds the equipped charms. Charms must therefore be installed before
 * anything is queried, and a shortcut given a null run finds none.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "AbilityTestSupport.h"
#include "CharmTestSupport.h"
#include "battle/flow/BattleCharmAbilityShortCut.h"
#include "battle/abilities/charm/BattleTurnCharmAbilities.h"
#include "battle/abilities/charm/CharmAbilityCatalogue.h"
#include "battle/abilities/charm/EventCharmAbilities.h"
#include "battle/abilities/charm/PassiveCharmAbilities.h"
#include "battle/abilities/charm/TurnCharmAbilities.h"
#include "battle/tokens/Token.h"
#include "master/records/Battle.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace CharmAbility;
using Type = MstCharm::AbilityType;
using Timing = MstCharm::AbilityTiming;
using Condition = MstCharm::AbilityCondition;
using Target = MstCharm::AbilityTarget;

// The charm's uses, counted per charm.
struct UseCounter {
    // Each callback keeps the address of this counter together with the charm's index, so the
    // object has to stay where it was built; a copy would leave the signals counting into the
    // first one. The index is the charm's place in the list, so counts of {0, 1} mean that only
    // the second charm signalled.
    explicit UseCounter(const std::vector<CharmPtr>& charms) {
        counts.resize(charms.size());
        for (std::size_t i = 0; i < charms.size(); ++i)
            subscriptions.Add(charms[i]->OnUseAbility().Subscribe([this, i](Save::Parameter::CharmData*) { ++counts[i]; }));
    }
    std::vector<int> counts;
    // Declared after counts and so destroyed before it: the numbers still exist while the
    // subscriptions are torn down.
    Engine::CompositeDisposable subscriptions;
};

class CharmFrameworkTest : public AbilityBattleTest {};

// The position in the container is part of the contract, so the list below has to change together
// with the catalogue whenever a class is added, removed or moved.
TEST_F(CharmFrameworkTest, TheBattleBuildsEveryClassOnceInItsFixedOrderEachWithItsOwnPair) {
    CharmAbilityContainer charms;
    auto made = CreateCharmAbilities(charms);
    const std::vector<std::type_index> order{
        typeid(BattleTurnDamageCharmAbility), typeid(BattleTurnBuffDebuffCharmAbility),
        typeid(BattleEndHealCharmAbility), typeid(BattleTurnStepBuffDebuffCharmAbility),
        typeid(BattleTurnAddEnergyCharmAbility), typeid(BattleTurnStepAddEnergyCharmAbility),
        typeid(EnemyDeadAddEnergyCharmAbility), typeid(TurnAttackBuffDebuffCharmAbility),
        typeid(TurnSpellBuffDebuffCharmAbility), typeid(PassiveAttackUpCharmAbility),
        typeid(PassiveDefenceUpCharmAbility), typeid(TurnSpellDamageCharmAbility),
        typeid(BattleCardDiscardBuffDebuffCharmAbility), typeid(BattleTurnCardMakeCharmAbility),
        typeid(BattleTurnStepCardMakeCharmAbility), typeid(BattleTurnDrawCharmAbility),
        typeid(EnemyDeadDrawCharmAbility), typeid(BattleTurnStepDrawCharmAbility),
        typeid(TurnAttackNextTurnAddEnergyCharmAbility), typeid(TurnSpellNextTurnAddEnergyCharmAbility),
        typeid(UsingAttackStepAddEnergyCharmAbility), typeid(TurnBattleCardDiscardAddEnergyCharmAbility),
        typeid(UsingAttackStepAttackMagnificationCharmAbility), typeid(BattleTurnEndDamageCharmAbility),
        typeid(UsingCardStepDrawCharmAbility), typeid(ReduceHPDrawCharmAbility),
        typeid(DuringConditionBuffDebuffCharmAbility), typeid(BattleTurnAddToDeckCharmAbility),
        typeid(BattleTurnHealCharmAbility), typeid(DeckShuffleStepAddEnergyCharmAbility),
        typeid(PassiveSuppressDamageCharmAbility), typeid(BattleTurnEndStepBuffDebuffCharmAbility),
        typeid(UsingAssignmentStepSetCostCharmAbility), typeid(PassiveEnhanceBuffDebuffCharmAbility),
        typeid(UsingAssignmentStepHealCharmAbility), typeid(UsingPersonalityDamageCharmAbility)};
    // Both sizes are asserted rather than expected because the loop indexes the two containers by
    // the length of the expected order.
    ASSERT_EQ(made.size(), order.size());
    ASSERT_EQ(charms.Container().size(), order.size());
    std::set<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < order.size(); ++i) {
        CharmAbilityActionBase* charm = charms.Container()[i];
        EXPECT_EQ(std::type_index(typeid(*charm)), order[i]) << i;
        // The returned list and the container hold different base types, so the pointer is cast
        // across before comparing: entry i of each has to be the very same object, not just the
        // same class.
        EXPECT_EQ(dynamic_cast<CharmAbilityActionBase*>(made[i].get()), charm) << i;
        // The process data is built from the concrete class, not from its typed base.
        EXPECT_EQ(charm->CharmAbilityProcessData().Type(), charm->CharmAbilityType()) << i;
        EXPECT_EQ(charm->CharmAbilityProcessData().Timing(), charm->Timing()) << i;
        EXPECT_NE(charm->Timing(), Timing::Invalid) << i;
        // The insert reports false for a pair that is already in the set, which catches two
        // classes that would both answer the same type and timing.
        EXPECT_TRUE(pairs.insert({static_cast<int>(charm->CharmAbilityType()), static_cast<int>(charm->Timing())}).second)
            << "pair served twice at " << i;
    }
    // Index 7 is TurnAttackBuffDebuffCharmAbility, which reports the base it shares instead of
    // itself, while index 9, PassiveAttackUpCharmAbility, reports its own class.
    EXPECT_EQ(charms.Container()[7]->CharmAbilityActionType(), std::type_index(typeid(TurnCardCategoryBuffDebuffCharmAbilityBase)));
    EXPECT_EQ(charms.Container()[9]->CharmAbilityActionType(), std::type_index(typeid(PassiveAttackUpCharmAbility)));
}

// For charm_a the main list gives a_main only, since "missing" has no row and is skipped and
// a_other has the type Draw. Its sub list then adds a_sub and a_main in the order saved. The same
// ability held as main and as sub is kept twice, so each holding counts as a pair of its own.
TEST_F(CharmFrameworkTest, PairsComeCharmByCharmMainAbilitiesFirstThenSubAbilities) {
    auto charms = InstallCharms(
        {{.id = "a_main", .type = Type::AddEnergy, .timing = Timing::EnemyDead},
         {.id = "a_other", .type = Type::Draw, .timing = Timing::EnemyDead},
         {.id = "a_sub", .type = Type::AddEnergy, .timing = Timing::EnemyDead},
         {.id = "b_main", .type = Type::AddEnergy, .timing = Timing::EnemyDead}},
        {{.id = "charm_a", .mainAbilityIDs = "a_main,missing,a_other", .subAbilityIDs = {"a_sub", "a_main"}},
         {.id = "charm_b", .mainAbilityIDs = "b_main"}});
    CharmAbilityProcessData data(Type::AddEnergy, Timing::EnemyDead);
    auto names = [](const CharmAbilityPairs& pairs) {
        std::vector<std::string> out;
        for (const auto& pair : pairs) out.push_back(pair.charm->CharmID() + ":" + pair.ability->ID().Str());
        return out;
    };
    EXPECT_EQ(names(data.FindPossessionEquippedCharmAbilities()),
              (std::vector<std::string>{"charm_a:a_main", "charm_a:a_sub", "charm_a:a_main", "charm_b:b_main"}));
    EXPECT_EQ(names(data.FindPossessionEquippedMainCharmAbilities()),
              (std::vector<std::string>{"charm_a:a_main", "charm_b:b_main"}));
    EXPECT_EQ(names(data.FindPossessionEquippedSubCharmAbilities()),
              (std::vector<std::string>{"charm_a:a_sub", "charm_a:a_main"}));

    // Unequipping removes the main and the sub pairs of a charm together. The query reads the run
    // afresh, so the same data object sees the change, and a store without a run yields an empty
    // list.
    charms[0]->SetEquipped(false);
    EXPECT_EQ(names(data.FindPossessionEquippedCharmAbilities()), (std::vector<std::string>{"charm_b:b_main"}));
    Save::UserData::Instance().Map().SetData(nullptr);
    EXPECT_TRUE(data.FindPossessionEquippedCharmAbilities().empty());
}

// Builds a loose record that never enters the master data. The callers dereference the returned
// pointer inside one expression, which keeps the record alive until the check has returned; a
// reference stored from it would dangle.
std::shared_ptr<const MstCharm> Ability(Condition condition, std::string value) {
    MstCharm::Fields f{};
    f.ID = "cond";
    f.Condition = condition;
    f.ConditionValue = std::move(value);
    return std::make_shared<const MstCharm>(std::move(f));
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits. The threshold is kept as text because that is the form the record holds.
struct ConditionCase {
    const char* name;
    Condition condition;
    const char* value;
    int hp;
    int maxHp;
    bool expected;
};

class CharmCondition : public AbilityBattleTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(CharmCondition, HoldsOnThePartnersHPAtTheMoment) {
    const auto& c = GetParam();
    auto& health = context->Partner()->Health();
    health.SetMax(c.maxHp);
    health.ForceSetHealth(c.hp, nullptr);
    EXPECT_EQ(CharmAbilityActionCommon::CheckCondition(*context, *Ability(c.condition, c.value)), c.expected);
}

// Both HP bounds include the threshold itself: 21 of 70 satisfies "at most 30" and "at least 30"
// alike. Half of 75 is 37.5, rounded down to 37, so 37 holds and 38 does not. The unreadable "x"
// counts as 0, which an HP of 0 still reaches. A card cost condition fails even with a limit of
// 99, because this check has no card to judge.
INSTANTIATE_TEST_SUITE_P(
    Table, CharmCondition,
    ::testing::Values(
        // 30 % of 70 is 21 in single precision (a double product would floor to 20).
        ConditionCase{"ThirtyOfSeventyAt21", Condition::HPPercentLessThanOrEqual, "30", 21, 70, true},
        ConditionCase{"ThirtyOfSeventyAt22", Condition::HPPercentLessThanOrEqual, "30", 22, 70, false},
        ConditionCase{"AtLeastThirtyOfSeventyAt21", Condition::HPPercentGreaterThanOrEqual, "30", 21, 70, true},
        ConditionCase{"FiftyOfSeventyFiveAt37", Condition::HPPercentLessThanOrEqual, "50", 37, 75, true},
        ConditionCase{"FiftyOfSeventyFiveAt38", Condition::HPPercentLessThanOrEqual, "50", 38, 75, false},
        ConditionCase{"NoConditionAlwaysHolds", Condition::Invalid, "", 1, 75, true},
        ConditionCase{"CostConditionsNeverHoldHere", Condition::CardCostLessThanOrEqual, "99", 1, 75, false},
        ConditionCase{"UnreadableThresholdIsZero", Condition::HPPercentGreaterThanOrEqual, "x", 0, 75, true}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// The fraction is dropped, not rounded to the nearest: 50 percent of 75 is 37.5 and gives 37. A
// maximum of 0 gives a threshold of 0.
TEST(CharmThreshold, IsTheSinglePrecisionProductRoundedDown) {
    EXPECT_EQ(CharmAbilityActionCommon::HPThreshold(30, 70), 21);
    EXPECT_EQ(CharmAbilityActionCommon::HPThreshold(50, 75), 37);
    EXPECT_EQ(CharmAbilityActionCommon::HPThreshold(50, 0), 0);
}

TEST_F(CharmFrameworkTest, HandAndProtectionAndDamageConditions) {
    EXPECT_TRUE(CharmAbilityActionCommon::CheckCondition(*context, *Ability(Condition::HandZero, "")));
    // MakeCard puts the card into the hand unless its last argument is false, so this one call
    // turns HandZero from true to false.
    MakeCard("free", {});
    EXPECT_FALSE(CharmAbilityActionCommon::CheckCondition(*context, *Ability(Condition::HandZero, "")));
    EXPECT_TRUE(CharmAbilityActionCommon::CheckCondition(*context, *Ability(Condition::ProtectionZero, "")));
    EXPECT_FALSE(CharmAbilityActionCommon::CheckCondition(*context, *Ability(Condition::BossBattle, "")));

    const DamageResult zero(0, nullptr), twelve(12, nullptr), nine(9, nullptr);
    // The overload that takes a damage result treats "no condition" differently from the one that
    // takes the context: the hit still has to have dealt something, so 0 fails and 12 passes.
    // Conditions that do not concern damage, such as HandZero, are refused here. Both damage
    // limits are inclusive, as 9 against "9" shows.
    EXPECT_FALSE(CharmAbilityActionCommon::CheckCondition(zero, *Ability(Condition::Invalid, "")));
    EXPECT_TRUE(CharmAbilityActionCommon::CheckCondition(twelve, *Ability(Condition::Invalid, "")));
    EXPECT_TRUE(CharmAbilityActionCommon::CheckCondition(twelve, *Ability(Condition::DamageGreaterThanOrEqual, "10")));
    EXPECT_FALSE(CharmAbilityActionCommon::CheckCondition(nine, *Ability(Condition::DamageGreaterThanOrEqual, "10")));
    EXPECT_TRUE(CharmAbilityActionCommon::CheckCondition(nine, *Ability(Condition::DamageLessThanOrEqual, "9")));
    EXPECT_FALSE(CharmAbilityActionCommon::CheckCondition(nine, *Ability(Condition::HandZero, "")));
}

// ---- the shortcuts ----

class CharmShortCutTest : public AbilityBattleTest {
protected:
    // Gives every ability a charm of its own, so entry i of the result holds ability i and a
    // UseCounter can tell the abilities apart. The charm list is built before the abilities are
    // moved away, because it copies their IDs.
    std::vector<CharmPtr> Equip(std::vector<CharmAbilityFields> abilities) {
        std::vector<CharmFields> charms;
        for (const auto& a : abilities) charms.push_back({.id = "c_" + a.id, .mainAbilityIDs = a.id});
        return InstallCharms(std::move(abilities), std::move(charms));
    }
    // The battle's run (this context has no run state of its own: the store's).
    Save::Parameter::MapParameter* Run() const { return context->RunMap().get(); }
};

// The rates of all matching charms are added up first, and the sum is then taken off in one
// rounded step. A tie goes to the even number, so 2.5 becomes 2 while 5.5 becomes 6.
TEST_F(CharmShortCutTest, HPDownRoundsTiesToEvenAndClampsTheSumOfRates) {
    auto one = Equip({{.id = "down25", .type = Type::HPDown, .typeValue = "25"}});
    UseCounter uses(one);
    int hp = 10;
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), nullptr, true, 10, hp);
    EXPECT_EQ(hp, 8);  // 2.5 goes to 2
    EXPECT_EQ(uses.counts, std::vector<int>{1});

    // Installing again replaces the tables but leaves the earlier charm in the run; with its row
    // gone it no longer adds its 25 percent. The new rates make 110 percent, held at 100, so 40 HP
    // goes down to 0 and not below, and both charms signal.
    auto two = Equip({{.id = "down30", .type = Type::HPDown, .typeValue = "30"},
                      {.id = "down80", .type = Type::HPDown, .typeValue = "80"}});
    UseCounter both(two);
    hp = 40;
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), nullptr, true, 40, hp);
    EXPECT_EQ(hp, 0);
    EXPECT_EQ(both.counts, (std::vector<int>{1, 1}));

    // 1 % and 10 % make 11 % of 50, a tie that goes to 6; rates summed one by one come to just under it.
    Equip({{.id = "down1", .type = Type::HPDown, .typeValue = "1"},
           {.id = "down10", .type = Type::HPDown, .typeValue = "10"}});
    hp = 50;
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), nullptr, true, 50, hp);
    EXPECT_EQ(hp, 44);
}

// HP stays at 20 when there is no battle record and when the side flag is false. Only the elite
// record together with the enemy side lets the 50 percent through, giving 10.
TEST_F(CharmShortCutTest, AnEliteOnlyHPDownLowersEnemiesOfEliteBattlesOnly) {
    Equip({{.id = "elite", .type = Type::HPDown, .typeValue = "50", .target = Target::EliteEnemy}});
    Mst::Class::Battle::Fields f{};
    f.ID = "b";
    f.Rank = 2;
    const Mst::Class::Battle elite(std::move(f));
    int hp = 20;
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), nullptr, true, 20, hp);
    EXPECT_EQ(hp, 20);
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), &elite, false, 20, hp);
    EXPECT_EQ(hp, 20);
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), &elite, true, 20, hp);
    EXPECT_EQ(hp, 10);
}

// The magnification runs before the reduction, so the 50 percent is taken from the raised maximum:
// 41 times 1.5 is 61.5, rounded to 62, and half of that leaves 31. The second magnification charm
// neither multiplies nor signals, hence the 0 in the middle of the counts.
TEST_F(CharmShortCutTest, MagnificationRoundsInSinglePrecisionAndOnlyTheFirstCounts) {
    auto charms = Equip({{.id = "mag15", .type = Type::HPMagnification, .typeValue = "1.5"},
                         {.id = "mag3", .type = Type::HPMagnification, .typeValue = "3"},
                         {.id = "down", .type = Type::HPDown, .typeValue = "50"}});
    UseCounter uses(charms);
    int maxHp = 41, hp = 41;
    BattleCharmAbilityShortCut::ApplyHPMagnification(Run(), true, maxHp, hp);
    EXPECT_EQ(maxHp, 62);  // 61.5 goes to 62
    EXPECT_EQ(hp, 62);
    BattleCharmAbilityShortCut::ApplyHPDown(Run(), nullptr, true, maxHp, hp);
    EXPECT_EQ(hp, 31);
    EXPECT_EQ(uses.counts, (std::vector<int>{1, 0, 1}));
}

// The same numbers go through twice with only the side flag changed: false leaves 30 as it is,
// true doubles the maximum and the current HP to 60.
TEST_F(CharmShortCutTest, AnAllEnemyMagnificationLeavesThePartnerSideAlone) {
    Equip({{.id = "mag", .type = Type::HPMagnification, .typeValue = "2", .target = Target::AllEnemy}});
    int maxHp = 30, hp = 30;
    BattleCharmAbilityShortCut::ApplyHPMagnification(Run(), false, maxHp, hp);
    EXPECT_EQ(maxHp, 30);
    BattleCharmAbilityShortCut::ApplyHPMagnification(Run(), true, maxHp, hp);
    EXPECT_EQ(maxHp, 60);
    EXPECT_EQ(hp, 60);
}

// Text that cannot be read counts as 0 and is still applied, so 41 times 0 leaves no HP. The log
// entry names the ability and its raw value, which is what leads back to the row.
TEST_F(CharmShortCutTest, AnUnreadableMagnificationZeroesTheHPWithADataError) {
    Equip({{.id = "mag_bad", .type = Type::HPMagnification, .typeValue = "x1.5"}});
    int maxHp = 41, hp = 41;
    BattleCharmAbilityShortCut::ApplyHPMagnification(Run(), true, maxHp, hp);
    EXPECT_EQ(maxHp, 0);
    EXPECT_EQ(hp, 0);
    EXPECT_TRUE(LogHas("mag_bad: TypeValue \"x1.5\""));
}

// The limits do not add up; the lowest one wins, and only its charm signals. A loss of 12 is cut
// to 3, whereas a loss of 2 is already under the limit and passes unchanged without a signal. An
// enemy's loss is never capped.
TEST_F(CharmShortCutTest, TheSmallestProtectionLimitCapsThePartnersLoss) {
    auto charms = Equip({{.id = "lim5", .type = Type::ProtectionLimit, .typeValue = "5"},
                         {.id = "lim3", .type = Type::ProtectionLimit, .typeValue = "3"}});
    UseCounter uses(charms);
    int loss = 12;
    BattleCharmAbilityShortCut::ApplyDecrementProtectionLimit(context->Partner(), loss);
    EXPECT_EQ(loss, 3);
    EXPECT_EQ(uses.counts, (std::vector<int>{0, 1}));
    loss = 2;
    BattleCharmAbilityShortCut::ApplyDecrementProtectionLimit(context->Partner(), loss);
    EXPECT_EQ(loss, 2);
    EXPECT_EQ(uses.counts, (std::vector<int>{0, 1}));
    auto* enemy = AddEnemy("e");
    loss = 12;
    BattleCharmAbilityShortCut::ApplyDecrementProtectionLimit(enemy, loss);
    EXPECT_EQ(loss, 12);
}

// The unreadable "none" becomes a limit of 0, and since the loss is capped at the limit, 4 turns
// into 0.
TEST_F(CharmShortCutTest, AZeroProtectionLimitKeepsTheProtectionWithADataError) {
    Equip({{.id = "lim_bad", .type = Type::ProtectionLimit, .typeValue = "none"}});
    int loss = 4;
    BattleCharmAbilityShortCut::ApplyDecrementProtectionLimit(context->Partner(), loss);
    EXPECT_EQ(loss, 0);
    EXPECT_TRUE(LogHas("lim_bad: TypeValue \"none\""));
}

TEST_F(CharmShortCutTest, TheQueriesSeeOnlyPassiveAbilitiesOfTheirType) {
    EXPECT_FALSE(BattleCharmAbilityShortCut::HasInheritEnergyCharm(Run()));
    // The first ability leaves its timing at the default, Passive, and is found. The second has
    // the right type but the timing BattleTurn, so the query for it stays false.
    Equip({{.id = "inherit", .type = Type::InheritEnergy},
           {.id = "hide_late", .type = Type::HideEnemyAction, .timing = Timing::BattleTurn}});
    EXPECT_TRUE(BattleCharmAbilityShortCut::HasInheritEnergyCharm(Run()));
    EXPECT_FALSE(BattleCharmAbilityShortCut::HasHideEnemyActionCharm(Run()));
    EXPECT_FALSE(BattleCharmAbilityShortCut::HasDisableSabotageCardLockCharm(Run()));
}

// A battle reads its own run's charms: with none given, the save store's run is not read instead.
TEST_F(CharmShortCutTest, WithoutARunNoCharmApplies) {
    Equip({{.id = "inherit", .type = Type::InheritEnergy},
           {.id = "hide", .type = Type::HideEnemyAction},
           {.id = "nolock", .type = Type::DisableSabotageCardLock},
           {.id = "mag", .type = Type::HPMagnification, .typeValue = "2"},
           {.id = "down", .type = Type::HPDown, .typeValue = "50"}});
    // Proves that the charms do work through the real run, so the false results below can only
    // come from the null run and not from a failed set-up.
    ASSERT_TRUE(BattleCharmAbilityShortCut::HasInheritEnergyCharm(Run()));
    EXPECT_FALSE(BattleCharmAbilityShortCut::HasInheritEnergyCharm(nullptr));
    EXPECT_FALSE(BattleCharmAbilityShortCut::HasHideEnemyActionCharm(nullptr));
    EXPECT_FALSE(BattleCharmAbilityShortCut::HasDisableSabotageCardLockCharm(nullptr));
    int maxHp = 30, hp = 30;
    BattleCharmAbilityShortCut::ApplyHPMagnification(nullptr, true, maxHp, hp);
    BattleCharmAbilityShortCut::ApplyHPDown(nullptr, nullptr, true, maxHp, hp);
    EXPECT_EQ(maxHp, 30);
    EXPECT_EQ(hp, 30);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
