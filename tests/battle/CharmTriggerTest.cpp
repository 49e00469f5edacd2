/*
 * Plays whole battle steps with charms equipped and checks when each ability fires, what it
 * changes and whether its charm signals a use. The base fixture installs the data, registers every
 * charm class and sets them up; the tests then drive turns, card uses, discards, shuffles or
 * damage through the real actions and read the energy, health, piles or buffs. Derived fixtures
 * add the action their charms react to, registered before the charms are set up. Much of the
 * effect arrives some frames later, so values are often read only after stepping the application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AbilityTestSupport.h"
#include "CharmTestSupport.h"
#include "battle/abilities/charm/CharmAbilityCatalogue.h"
#include "battle/abilities/charm/TurnCharmAbilities.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace CharmAbility;
using Type = MstCharm::AbilityType;
using Timing = MstCharm::AbilityTiming;
using Condition = MstCharm::AbilityCondition;
using Target = MstCharm::AbilityTarget;
using BuffType = StatusAffects::BuffType;

// A battle with every charm class built and set up, as the scene does it.
class CharmBattleTest : public AbilityBattleTest {
protected:
    // The views connect to what the context holds at this point. An action registered later has to
    // have its hand-offs completed by the test itself, as the battle end tests do.
    CharmBattleTest() { views.Setup(*context); }

    // The order matters: the charms have to be in the data and the run before Setup, which leaves
    // out kinds nobody holds, and the charm classes have to be in the container it goes through.
    // Call it once per test, because a second call would add another full set of classes to the
    // same container. Signals sent during Setup are over before the caller can subscribe to the
    // returned charms.
    std::vector<CharmPtr> Equip(std::vector<CharmAbilityFields> abilities, std::vector<CharmFields> charms,
                                std::vector<ReactionFields> reactions = {}, std::vector<Mst::Class::Buff::Fields> buffs = {}) {
        auto equipped = InstallCharms(std::move(abilities), std::move(charms), std::move(reactions), std::move(buffs));
        for (auto& charm : CreateCharmAbilities(charmContainer)) context->Register(charm);
        charmAffect = std::make_shared<CharmAbilityAffectAction>(*context, charmContainer);
        context->Register(charmAffect);
        charmAffect->Setup();
        return equipped;
    }
    // A failed assertion here ends only this helper, not the test that called it, so the test goes
    // on and may report further failures that merely follow from it. The same goes for the other
    // helpers that assert.
    void StartTurn() {
        turnStart->SetIsEnterExecute(true);
        auto start = turnStart->ExecuteAsync();
        ASSERT_TRUE(Finish(start));
    }
    void EndTurn() {
        auto end = turnEnd->ExecuteAsync();
        ASSERT_TRUE(Finish(end));
    }
    void Use(const BattleCardPtr& card) {
        // MakeCard usually puts the card into the hand already, and adding it again would list it
        // twice.
        if (!context->Hand().Contains(*card)) context->Hand().Add(card);
        auto use = cardUsing->ExecuteAsync(card, false);
        ASSERT_TRUE(Finish(use));
    }
    // Every value the charm's counter shows, from its present one.
    void Record(const CharmPtr& charm, std::vector<double>* times = nullptr) {
        subscriptions.Add(charm->AbilityExecuteTriggerCountRP().AsObservable().Subscribe([this, times](const int& value) {
            counterValues.push_back(value);
            if (times) times->push_back(Engine::Time::Time());
        }));
    }
    static Mst::Class::Buff::Fields BuffRow(const char* id, BuffType type, const char* value) {
        Mst::Class::Buff::Fields f{};
        f.ID = id;
        f.Type = type;
        f.EffectValue = value;
        f.Option = Mst::Class::Buff::BuffDebuffOption::InValid;
        return f;
    }
    // A missing container, a missing effect and one already marked as removed all read as 0, so
    // the tests can compare plain numbers without checking first whether the buff exists.
    int PartnerValue(BuffType type) {
        StatusAffects::StatusAffectBase* affect = nullptr;
        auto* container = context->Partner()->Container();
        if (!container || !container->TryGetAffect(type, affect) || affect->IsRemoved()) return 0;
        return affect->ReadOnlyEffectValueInt().Value();
    }

    View::HeadlessViewSet views;
    CharmAbilityContainer charmContainer;
    std::shared_ptr<CharmAbilityAffectAction> charmAffect;
    Engine::CompositeDisposable subscriptions;
    // Every Record call appends to this one list. Recording two charms would mix their values,
    // which is why a second charm gets a list of its own.
    std::vector<int> counterValues;
};

// The main and the sub holding each deal 5 on turn 3, so the enemy drops from 40 to 30 in one go.
// Only the charm with the main ability shows progress: its counter runs 0, 1, 2, 3 and falls back
// to 0 about a second later, while the other charm shows nothing but its first 0.
TEST_F(CharmBattleTest, ATurnThreeDamageFiresOnceOnTheThirdTurnAndOnlyTheMainAbilityCounts) {
    auto charms = Equip({{.id = "t3", .type = Type::Damage, .typeValue = "5", .timing = Timing::BattleTurn,
                          .timingValue = "3", .target = Target::AllEnemy}},
                        {{.id = "main_charm", .mainAbilityIDs = "t3"}, {.id = "sub_charm", .subAbilityIDs = {"t3"}}},
                        {{Type::Damage, Target::AllEnemy, "", ""}});
    auto* enemy = AddEnemy("e", 40);
    std::vector<double> times;
    Record(charms[0], &times);
    std::vector<int> subShown;
    subscriptions.Add(charms[1]->AbilityExecuteTriggerCountRP().AsObservable().Subscribe(
        [&](const int& value) { subShown.push_back(value); }));

    StartTurn();
    StartTurn();
    EXPECT_EQ(enemy->Health().CurrentValue(), 40);
    StartTurn();
    EXPECT_EQ(enemy->Health().CurrentValue(), 30);  // both pairs hit on turn 3
    // Gives the delayed counter reset time to happen. The fourth turn then adds neither damage nor
    // another counter value, so the ability is spent for this battle.
    app.StepFrames(90);
    StartTurn();
    EXPECT_EQ(enemy->Health().CurrentValue(), 30);

    EXPECT_EQ(counterValues, (std::vector<int>{0, 1, 2, 3, 0}));
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times[4] - times[3], 1.0, 0.05);
    EXPECT_EQ(subShown, std::vector<int>{0});
}

// The set-up leaves out the kinds no equipped charm has: a kind held only as a sub ability, or only by
// the second of two charms, is still set up.
struct HeldKindCase {
    const char* name;
    std::vector<CharmFields> charms;
};

class CharmHeldKindTest : public CharmBattleTest, public ::testing::WithParamInterface<HeldKindCase> {};

TEST_P(CharmHeldKindTest, AKindAnEquippedCharmHoldsFiresOnItsTurn) {
    // Both abilities are in the tables in every case, but no card is used, so the spell ability
    // cannot fire. The drop from 40 to 35 on the third turn is the single hit of t3.
    Equip({{.id = "t3", .type = Type::Damage, .typeValue = "5", .timing = Timing::BattleTurn, .timingValue = "3",
            .target = Target::AllEnemy},
           {.id = "spell2", .type = Type::Damage, .typeValue = "4", .timing = Timing::TurnSpell, .timingValue = "2",
            .target = Target::RandomEnemy}},
          GetParam().charms, {{Type::Damage, Target::AllEnemy, "", ""}, {Type::Damage, Target::RandomEnemy, "", ""}});
    auto* enemy = AddEnemy("e", 40);
    StartTurn();
    StartTurn();
    EXPECT_EQ(enemy->Health().CurrentValue(), 40);
    StartTurn();
    EXPECT_EQ(enemy->Health().CurrentValue(), 35);
}

// The second case puts a charm of another kind first, so a set-up that looked only at the first
// charm would leave t3 out.
INSTANTIATE_TEST_SUITE_P(
    Holders, CharmHeldKindTest,
    ::testing::Values(HeldKindCase{"SubOnly", {{.id = "sub_charm", .subAbilityIDs = {"t3"}}}},
                      HeldKindCase{"SecondCharm",
                                   {{.id = "caster", .mainAbilityIDs = "spell2"}, {.id = "main_charm", .mainAbilityIDs = "t3"}}}),
    [](const ::testing::TestParamInfo<HeldKindCase>& info) { return std::string(info.param.name); });

// Two cards of the counted kind within one turn deal 4 to the enemy: 40, then 36, then 32 in the
// next turn. The Attack card between them leaves the count alone.
TEST_F(CharmBattleTest, ATurnSpellStepDamageCountsWithinTheTurnAndResetsAtItsEnd) {
    auto charms = Equip({{.id = "spell2", .type = Type::Damage, .typeValue = "4", .timing = Timing::TurnSpell,
                          .timingValue = "2", .target = Target::RandomEnemy}},
                        {{.id = "caster", .mainAbilityIDs = "spell2"}}, {{Type::Damage, Target::RandomEnemy, "", ""}});
    auto* enemy = AddEnemy("e", 40);
    Record(charms[0]);
    StartTurn();
    Use(MakeCard("free", {}));
    EXPECT_EQ(enemy->Health().CurrentValue(), 40);
    Use(MakeCard("brc", {}));  // an Attack card does not count
    Use(MakeCard("free", {}));
    EXPECT_EQ(enemy->Health().CurrentValue(), 36);
    // Waits until the counter has gone back to 0, so that the next card shows up as a fresh 1 in
    // the recorded values.
    app.StepFrames(70);
    // This card brings the count to 1, and the turn end clears it. Had it carried over, the first
    // card of the next turn would already deal damage.
    Use(MakeCard("free", {}));
    EndTurn();
    StartTurn();
    Use(MakeCard("free", {}));
    EXPECT_EQ(enemy->Health().CurrentValue(), 36);  // the turn before left one card, it does not carry over
    Use(MakeCard("free", {}));
    EXPECT_EQ(enemy->Health().CurrentValue(), 32);
    app.StepFrames(70);
    // 1, 2 -> 0 a second later, 1 -> 0 at the turn end, then 1, 2 -> 0 again.
    EXPECT_EQ(counterValues, (std::vector<int>{0, 1, 2, 0, 1, 0, 1, 2, 0}));
}

// Every second Attack card pays 3. The "free" card between the first two attacks is not counted,
// so the payment comes with the second "brc", and "hot" counts as an attack as well.
TEST_F(CharmBattleTest, AnEveryNthAttackEnergyCountsTheWholeBattle) {
    Equip({{.id = "atk2", .type = Type::AddEnergy, .typeValue = "3", .timing = Timing::UsingAttackStep,
            .timingValue = "2"}},
          {{.id = "battery", .mainAbilityIDs = "atk2"}});
    context->Energy().SetEnergy(0);
    Use(MakeCard("brc", {}));
    Use(MakeCard("free", {}));
    EXPECT_EQ(context->Energy().CurrentCount(), 0);
    Use(MakeCard("brc", {}));
    EXPECT_EQ(context->Energy().CurrentCount(), 3);
    EndTurn();
    StartTurn();
    // Read after the new turn has set its own energy, so the checks below see only what the charm
    // adds.
    const int afterReset = context->Energy().CurrentCount();
    Use(MakeCard("hot", {}));
    EXPECT_EQ(context->Energy().CurrentCount(), afterReset);
    Use(MakeCard("hot", {}));
    EXPECT_EQ(context->Energy().CurrentCount(), afterReset + 3);
}

// Each turn start sets the energy anew, so the difference from the default shows only that turn's
// payment: nothing on turns 1 and 3, and 2 on turns 2 and 4. The uses match the payments.
TEST_F(CharmBattleTest, AStepTwoTurnEnergyPaysEverySecondReset) {
    auto charms = Equip({{.id = "every2", .type = Type::AddEnergy, .typeValue = "2", .timing = Timing::BattleTurnStep,
                          .timingValue = "2"}},
                        {{.id = "pulse", .mainAbilityIDs = "every2"}});
    int uses = 0;
    subscriptions.Add(charms[0]->OnUseAbility().Subscribe([&](Save::Parameter::CharmData*) { ++uses; }));
    const int base = context->Energy().DefaultCount();
    std::vector<int> energy;
    for (int turn = 0; turn < 4; ++turn) {
        StartTurn();
        energy.push_back(context->Energy().CurrentCount() - base);
    }
    EXPECT_EQ(energy, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(uses, 2);
}

TEST_F(CharmBattleTest, AnEveryTurnEnergyWithoutConditionRaisesTheTurnsEnergyOnceAtSetUp) {
    // Has to be read before Equip, because the set-up itself raises the default count. Read
    // afterwards, it would already contain the 2.
    const int base = context->Energy().DefaultCount();
    auto charms = Equip({{.id = "every1", .type = Type::AddEnergy, .typeValue = "2", .timing = Timing::BattleTurnStep}},
                        {{.id = "pulse", .mainAbilityIDs = "every1"}});
    int uses = 0;
    subscriptions.Add(charms[0]->OnUseAbility().Subscribe([&](Save::Parameter::CharmData*) { ++uses; }));
    EXPECT_EQ(context->Energy().DefaultCount(), base + 2);
    StartTurn();
    StartTurn();
    // Two turns have started, yet the bonus is in the energy once. It belongs to the default that
    // each turn returns to, and is not paid on top of it every time.
    EXPECT_EQ(context->Energy().CurrentCount(), base + 2);
    EXPECT_EQ(uses, 0);  // signalled once at set-up, before anyone listened
}

// The enhance charm's bonus joins the buff on the way in; taking the buff's bare value back out would
// leave the bonus behind at every crossing.
TEST_F(CharmBattleTest, AnHPThresholdBuffLeavesNothingBehindWithAnEnhanceBonus) {
    // The buff list replaces the whole Buff table, so "prot" is given next to the "str" row this
    // ability points at.
    Equip({{.id = "rage", .type = Type::DuringConditionBuffDebuff, .typeValue = "str", .timing = Timing::Passive,
            .condition = Condition::HPPercentLessThanOrEqual, .conditionValue = "50", .target = Target::Player}},
          {{.id = "berserk", .mainAbilityIDs = "rage"}}, {},
          {BuffRow("prot", BuffType::Protection, "5"), BuffRow("str", BuffType::Strength, "3")});
    auto* partner = context->Partner();
    // Stands in for an enhance charm: each Strength buff gains 2, so the 3 of the row arrives as
    // 5.
    partner->PlayerSideAdditionalPackage()->AddEffectValue(BuffType::Strength, 2);
    StartTurn();
    EXPECT_EQ(PartnerValue(BuffType::Strength), 0);
    // One crossing could hide a small remainder, while three make it grow. Taking out only the
    // bare 3 would leave 2 after the first crossing, and the value would climb from there.
    for (int crossing = 0; crossing < 3; ++crossing) {
        partner->Health().ForceSetHealth(20, nullptr);
        app.StepFrames(5);
        EXPECT_EQ(PartnerValue(BuffType::Strength), 5) << crossing;

        partner->Health().TakeHeal(30);
        // The heal lifts the HP from 20 to 50, back over the threshold. The frames in between let
        // the buff change happen before it is read.
        app.StepFrames(5);
        EXPECT_EQ(PartnerValue(BuffType::Strength), 0) << crossing;
    }
}

// No turn is started: the refusal has to be logged while Equip runs. The expected text says that
// Protection cannot be used.
TEST_F(CharmBattleTest, AnHPThresholdBuffOfAnotherTypeIsRefusedAtSetUp) {
    Equip({{.id = "wrong", .type = Type::DuringConditionBuffDebuff, .typeValue = "prot", .timing = Timing::Passive}},
          {{.id = "berserk", .mainAbilityIDs = "wrong"}});
    EXPECT_TRUE(LogHas("Protectionは使用できません"));
}

// The unreadable value counts as a magnification of 0 and enters the power as its difference from
// 1, so the first attack lowers it by 1. The second attack uses that up, and read straight after
// it, with no frames stepped, the power is back where it began.
TEST_F(CharmBattleTest, AnUnreadableAttackMagnificationLowersTheNextAttackWithADataError) {
    Equip({{.id = "mag_bad", .type = Type::AttackMagnification, .typeValue = "x", .timing = Timing::UsingAttackStep}},
          {{.id = "lens", .mainAbilityIDs = "mag_bad"}});
    EXPECT_TRUE(LogHas("mag_bad: TypeValue \"x\""));
    auto& mag = context->Partner()->Container()->PowerMagRP();
    const float before = mag.Value();
    Use(MakeCard("brc", {}));
    app.StepFrames(2);
    EXPECT_EQ(mag.Value(), before - 1.0f);
    Use(MakeCard("brc", {}));
    EXPECT_EQ(mag.Value(), before);
}

// A hit of 10 defeats the two enemies with 5 HP but not the one with 50, which makes two payments
// of 2 and two signals.
TEST_F(CharmBattleTest, EachEnemyDefeatAddsTheEnergyOnce) {
    auto charms = Equip({{.id = "bounty", .type = Type::AddEnergy, .typeValue = "2", .timing = Timing::EnemyDead}},
                        {{.id = "hunter", .mainAbilityIDs = "bounty"}});
    int uses = 0;
    subscriptions.Add(charms[0]->OnUseAbility().Subscribe([&](Save::Parameter::CharmData*) { ++uses; }));
    context->Energy().SetEnergy(0);
    auto* first = AddEnemy("a", 5);
    auto* second = AddEnemy("b", 5);
    auto* third = AddEnemy("c", 50);
    for (auto* enemy : {first, second, third}) {
        // Each hit is run to its end before the next, so every defeat is dealt with on its own.
        auto hit = enemy->TakeDamageTask(std::make_shared<DamageResult>(10, nullptr), scene.Token());
        ASSERT_TRUE(Finish(hit));
    }
    EXPECT_EQ(context->Energy().CurrentCount(), 4);
    EXPECT_EQ(uses, 2);
}

// A hit of 9 misses the limit of 10 and draws nothing, while a hit of 12 draws one card.
TEST_F(CharmBattleTest, AReduceHPDrawDrawsOnlyForHitsThatMeetItsCondition) {
    Equip({{.id = "sting", .type = Type::Draw, .typeValue = "1", .timing = Timing::ReduceHP,
            .condition = Condition::DamageGreaterThanOrEqual, .conditionValue = "10"}},
          {{.id = "nettle", .mainAbilityIDs = "sting"}});
    // The false keeps the cards out of the hand, which has to start empty for the count to show
    // only the draw. Three cards leave the deck with more than the single card needed.
    for (int i = 0; i < 3; ++i) context->Deck().Add(MakeCard("free", {}, false));
    auto* partner = context->Partner();
    partner->Health().TakeDamage(std::make_shared<DamageResult>(9, nullptr), *partner);
    // Draws take some frames, so the empty hand means something only after this wait.
    app.StepFrames(30);
    EXPECT_EQ(context->Hand().Count(), 0);
    partner->Health().TakeDamage(std::make_shared<DamageResult>(12, nullptr), *partner);
    app.StepFrames(30);
    EXPECT_EQ(context->Hand().Count(), 1);
}

// The replenish shuffle counts as the first and the charm's shuffle as the second, which pays 1.
// Building the deck is left out.
TEST_F(CharmBattleTest, AShuffleStepEnergyCountsEveryShuffleButTheDeckBuild) {
    Equip({{.id = "shuffle2", .type = Type::AddEnergy, .typeValue = "1", .timing = Timing::DeckShuffleStep,
            .timingValue = "2"}},
          {{.id = "dealer", .mainAbilityIDs = "shuffle2"}});
    context->Energy().SetEnergy(0);
    using Shuffle = BattleCardList::ShuffleTiming;
    context->Deck().Shuffle(Shuffle::DeckBuild, random);
    context->Deck().Shuffle(Shuffle::CardReplenish, random);
    EXPECT_EQ(context->Energy().CurrentCount(), 0);
    context->Deck().Shuffle(Shuffle::CharmAbility, random);
    EXPECT_EQ(context->Energy().CurrentCount(), 1);
    // The next deck shuffle is the third, so it pays nothing. Had the cemetery been counted, it
    // would be the fourth and the energy would reach 2.
    context->Cemetery().Shuffle(Shuffle::CardReplenish, random);  // another pile does not count
    context->Deck().Shuffle(Shuffle::CardMake, random);
    EXPECT_EQ(context->Energy().CurrentCount(), 1);
}

// Two charms hold the same ability, and each pair deals its own 3, so one fire card takes the
// enemy from 40 to 34. The card "brc" is not of that personality and leaves the health alone.
TEST_F(CharmBattleTest, EveryCardOfThePersonalityQueuesOneHitPerPairAfterItsUse) {
    Equip({{.id = "flare", .type = Type::Damage, .typeValue = "3", .timing = Timing::UsingPersonality,
            .timingValue = "fire", .target = Target::RandomEnemy}},
          {{.id = "ember", .mainAbilityIDs = "flare"}, {.id = "cinder", .mainAbilityIDs = "flare"}},
          {{Type::Damage, Target::RandomEnemy, "", ""}});
    auto* enemy = AddEnemy("e", 40);
    Use(MakeCard("brc", {}));
    EXPECT_EQ(enemy->Health().CurrentValue(), 40);
    Use(MakeCard("hot", {}));
    EXPECT_EQ(enemy->Health().CurrentValue(), 34);
}

TEST_F(CharmBattleTest, CardsIntoTheDeckAtTheirTurnAreShuffledInAndTheShuffleCounts) {
    // Registered before the charms are set up, since the cards are made during the turn start that
    // triggers the ability.
    context->Register(std::make_shared<CardMakeAction>(*context));
    // One charm holds both halves of the chain: the first ability puts two "atk" cards into the
    // deck on turn 2, the second pays 5 for a deck shuffle. The gain of 5 and not 10 shows that
    // both cards go in with a single shuffle.
    Equip({{.id = "stock", .type = Type::AddToDeck, .typeValue = "2", .timing = Timing::BattleTurn, .timingValue = "2",
            .target = Target::Card, .targetValue = "atk"},
           {.id = "shuffle1", .type = Type::AddEnergy, .typeValue = "5", .timing = Timing::DeckShuffleStep}},
          {{.id = "crate", .mainAbilityIDs = "stock,shuffle1"}});
    StartTurn();
    EXPECT_EQ(context->Deck().Count(), 0);
    const int before = context->Energy().CurrentCount();
    StartTurn();
    // The two cards are made, shuffled in, and the shuffle pays; the turn's draw may take some.
    EXPECT_EQ(context->Deck().Count() + context->Hand().Count(), 2);
    EXPECT_EQ(context->Energy().CurrentCount(), before + 5);
}

// Of 5 unspent energy only 3 is carried into the next turn, while a single point is carried whole.
// The energy is set by hand before each turn start, so the second result does not depend on the
// first.
TEST_F(CharmBattleTest, InheritEnergyCarriesAtMostThreeOver) {
    Equip({{.id = "inherit", .type = Type::InheritEnergy}}, {{.id = "keeper", .mainAbilityIDs = "inherit"}});
    const int base = context->Energy().DefaultCount();
    context->Energy().SetEnergy(5);
    StartTurn();
    EXPECT_EQ(context->Energy().CurrentCount(), base + 3);
    context->Energy().SetEnergy(1);
    StartTurn();
    EXPECT_EQ(context->Energy().CurrentCount(), base + 1);
}

// One row gives the way the battle ended, the HP just before that and the HP expected once the
// result has run.
struct EndHealCase {
    const char* name;
    BattleResultStatus status;
    int hp;
    int expected;
};

class CharmEndHeal : public CharmBattleTest, public ::testing::WithParamInterface<EndHealCase> {};

TEST_P(CharmEndHeal, AWonBattleHealsWhenTheConditionHoldsAtTheEndOfTheWinTimeline) {
    // Has to be in the context before Equip, so that the charm set-up can already find it.
    auto result = std::make_shared<BattleResultAction>(*context);
    context->Register(result);
    // The views were set up before this action: complete its hand-off as they would.
    subscriptions.Add(result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* handler) { handler->DoComplete(); }));
    Equip({{.id = "mend", .type = Type::Heal, .typeValue = "10", .timing = Timing::BattleEnd,
            .condition = Condition::HPPercentLessThanOrEqual, .conditionValue = "50"}},
          {{.id = "bandage", .mainAbilityIDs = "mend"}});
    context->Partner()->Health().ForceSetHealth(GetParam().hp, nullptr);
    auto run = result->ExecuteAsync(GetParam().status);
    ASSERT_TRUE(Finish(run, 6000));
    // The heal may land some frames after the result action has finished.
    app.StepFrames(5);
    EXPECT_EQ(context->Partner()->Health().CurrentValue(), GetParam().expected);
}

// An HP of 20 meets the condition of at most half and gains 10; an HP of 30 is above it and stays.
// The lost battle starts from 20 as well, so its unchanged HP comes from the result and not from
// the condition.
INSTANTIATE_TEST_SUITE_P(Table, CharmEndHeal,
                         ::testing::Values(EndHealCase{"WonAtOrBelowHalf", BattleResultStatus::GameClear, 20, 30},
                                           EndHealCase{"WonAboveHalf", BattleResultStatus::GameClear, 30, 30},
                                           EndHealCase{"Lost", BattleResultStatus::GameOver, 20, 20}),
                         [](const ::testing::TestParamInfo<EndHealCase>& info) { return std::string(info.param.name); });

// ---- discards ----

class CharmDiscardTest : public CharmBattleTest {
protected:
    // The discard action works on the battle's cemetery and is registered here, in the
    // constructor, so that it is already there when a test calls Equip.
    CharmDiscardTest() {
        discard = std::make_shared<CardDiscardAction>(*cemetery);
        context->Register(discard);
    }
    // Every call discards a new card of its own, so only the number and the kind of discards
    // differ between the checks.
    void Discard(CardDiscardAction::DiscardType type) {
        auto card = MakeCard("free", {});
        auto task = discard->ExecuteAsync(type, card);
        ASSERT_TRUE(Finish(task));
    }
    int PartnerProtection() { return PartnerValue(BuffType::Protection); }
    std::shared_ptr<CardDiscardAction> discard;
};

// The discard at the turn end is not counted, so the second CardAbility discard is the one that
// pays. The third and fourth pay nothing although they make another two, and a new turn allows one
// more payment.
TEST_F(CharmDiscardTest, TheDiscardEnergyPaysOncePerTurnAtTheNthAbilityDiscard) {
    Equip({{.id = "toss2", .type = Type::AddEnergy, .typeValue = "2", .timing = Timing::TurnBattleCardDiscard,
            .timingValue = "2"}},
          {{.id = "juggler", .mainAbilityIDs = "toss2"}});
    StartTurn();
    const int start = context->Energy().CurrentCount();
    Discard(CardDiscardAction::DiscardType::TurnEnd);
    Discard(CardDiscardAction::DiscardType::CardAbility);
    EXPECT_EQ(context->Energy().CurrentCount(), start);
    Discard(CardDiscardAction::DiscardType::CardAbility);
    EXPECT_EQ(context->Energy().CurrentCount(), start + 2);
    Discard(CardDiscardAction::DiscardType::CardAbility);
    Discard(CardDiscardAction::DiscardType::CardAbility);
    EXPECT_EQ(context->Energy().CurrentCount(), start + 2);
    StartTurn();
    // The turn start has set the energy anew, so the gain is measured from here and not from the
    // first turn's figure.
    const int next = context->Energy().CurrentCount();
    Discard(CardDiscardAction::DiscardType::CardAbility);
    Discard(CardDiscardAction::DiscardType::CardAbility);
    EXPECT_EQ(context->Energy().CurrentCount(), next + 2);
}

// Ability discards are remembered and not answered at once: protection is still 0 after the frames
// have passed. The next card use pays for all of them, 2 discards times 2 pairs times 5, which is
// 20, and leaves out the turn end discard. A second card use adds nothing, because the remembered
// discards are used up.
TEST_F(CharmDiscardTest, DiscardsAreAnsweredAtTheEndOfTheNextCardUseOncePerDiscardAndPair) {
    Equip({{.id = "shed", .type = Type::BuffDebuff, .typeValue = "prot", .timing = Timing::BattleCardDiscard,
            .target = Target::Player}},
          {{.id = "first", .mainAbilityIDs = "shed"}, {.id = "second", .mainAbilityIDs = "shed"}});
    Discard(CardDiscardAction::DiscardType::CardAbility);
    Discard(CardDiscardAction::DiscardType::TurnEnd);
    Discard(CardDiscardAction::DiscardType::CardAbility);
    app.StepFrames(5);
    EXPECT_EQ(PartnerProtection(), 0);
    Use(MakeCard("free", {}));
    app.StepFrames(5);
    EXPECT_EQ(PartnerProtection(), 4 * 5);  // two discards, two pairs
    Use(MakeCard("free", {}));
    app.StepFrames(5);
    EXPECT_EQ(PartnerProtection(), 4 * 5);
}

// ---- the passive charms, applied when the battle set-up completes ----

class CharmPassiveTest : public CharmBattleTest {
protected:
    // An empty builder list makes the start action complete the set-up without adding any battle
    // data of its own.
    CharmPassiveTest() {
        start = std::make_shared<BattleStartAction>(*context, std::vector<std::shared_ptr<ContextBuilder::IDataBuilder>>{});
        context->Register(start);
    }
    // Passive charms take effect here and not in Equip, so a test can still subscribe or read its
    // base values between the two calls.
    void CompleteSetup() {
        auto run = start->ExecuteAsync(false, {});
        ASSERT_TRUE(Finish(run));
    }
    // The card goes to the deck alone, since the false keeps it out of the hand.
    BattleCardPtr DeckCard(const std::string& id) {
        auto card = MakeCard(id, {}, false);
        context->Deck().Add(card);
        return card;
    }
    std::shared_ptr<BattleStartAction> start;
};

// Both copies of "atk" gain 3, and the charm signals once for each raised card, not once for the
// charm, hence 2 uses. The "hot" card has another ID and keeps its power.
TEST_F(CharmPassiveTest, AnAttackCharmForACardRaisesEveryCopyOnceTheBattleIsSetUp) {
    auto first = DeckCard("atk");
    auto second = DeckCard("atk");
    auto other = DeckCard("hot");
    auto charms = Equip({{.id = "edge", .type = Type::AttackUp, .typeValue = "3", .target = Target::Card,
                          .targetValue = "atk"}},
                        {{.id = "whetstone", .mainAbilityIDs = "edge"}});
    int uses = 0;
    subscriptions.Add(charms[0]->OnUseAbility().Subscribe([&](Save::Parameter::CharmData*) { ++uses; }));
    const int base = first->AttackPower().BaseAttackPower();
    EXPECT_EQ(uses, 0);
    CompleteSetup();
    EXPECT_EQ(first->AttackPower().BaseAttackPower(), base + 3);
    EXPECT_EQ(second->AttackPower().BaseAttackPower(), base + 3);
    EXPECT_EQ(other->AttackPower().BaseAttackPower(), base);
    EXPECT_EQ(uses, 2);
}

// With a border of 1 the card of cost 2 starts without the bonus. Going down to 1 adds 4, going
// back to 2 takes it off, and going down again restores the same 4 without piling up. Only gaining
// the bonus signals, so two gains and one loss make 2 uses.
TEST_F(CharmPassiveTest, ACostBorderAttackCharmFollowsTheCardsCostEveryFrame) {
    auto card = DeckCard("atk");  // cost 2
    auto charms = Equip({{.id = "cheap", .type = Type::AttackUp, .typeValue = "4",
                          .condition = Condition::CardCostLessThanOrEqual, .conditionValue = "1",
                          .target = Target::AllCard}},
                        {{.id = "thrift", .mainAbilityIDs = "cheap"}});
    int uses = 0;
    subscriptions.Add(charms[0]->OnUseAbility().Subscribe([&](Save::Parameter::CharmData*) { ++uses; }));
    const int base = card->AttackPower().BaseAttackPower();
    CompleteSetup();
    EXPECT_EQ(card->AttackPower().BaseAttackPower(), base);
    card->ChangeCost(-1);
    // The cost is compared frame by frame, so a change shows only after stepping.
    app.StepFrames(2);
    EXPECT_EQ(card->AttackPower().BaseAttackPower(), base + 4);
    card->ChangeCost(1);
    app.StepFrames(2);
    EXPECT_EQ(card->AttackPower().BaseAttackPower(), base);
    card->ChangeCost(-1);
    app.StepFrames(2);
    EXPECT_EQ(card->AttackPower().BaseAttackPower(), base + 4);
    EXPECT_EQ(uses, 2);
}

// The target value is the name of a buff type here, not the ID of a buff row. The bonuses of 2 and
// 1 add up to 3, whereas rules of other kinds let just one ability win. Both abilities sit in one
// charm, so a single listener covers them.
TEST_F(CharmPassiveTest, AnEnhanceCharmAddsToThePlayerSidesBonusWithoutSignalling) {
    auto charms = Equip({{.id = "thick", .type = Type::EnhanceBuffDebuff, .typeValue = "2", .target = Target::BuffDebuff,
                          .targetValue = "Protection"},
                         {.id = "thicker", .type = Type::EnhanceBuffDebuff, .typeValue = "1", .target = Target::BuffDebuff,
                          .targetValue = "Protection"}},
                        {{.id = "shell", .mainAbilityIDs = "thick,thicker"}});
    int uses = 0;
    subscriptions.Add(charms[0]->OnUseAbility().Subscribe([&](Save::Parameter::CharmData*) { ++uses; }));
    CompleteSetup();
    int bonus = 0;
    ASSERT_TRUE(context->Partner()->PlayerSideAdditionalPackage()->TryGetEffectValue(BuffType::Protection, bonus));
    EXPECT_EQ(bonus, 3);
    EXPECT_EQ(uses, 0);
}

// The type value is the damage that remains, not the amount taken off. A hit of 4 meets both
// limits, but the rule that reaches up to 10 wins and sets it to 3; the other would have left 1. A
// hit of 12 is over both limits, so the call returns false, keeps the number and signals nothing.
TEST_F(CharmPassiveTest, OnlyTheStrongestSuppressionRuleActsAndOnlyItsCharmSignals) {
    auto suppress = std::make_shared<PartnerDamageSuppressAction>();
    context->Register(suppress);
    auto charms = Equip({{.id = "soft5", .type = Type::SuppressDamage, .typeValue = "1",
                          .condition = Condition::DamageLessThanOrEqual, .conditionValue = "5"},
                         {.id = "soft10", .type = Type::SuppressDamage, .typeValue = "3",
                          .condition = Condition::DamageLessThanOrEqual, .conditionValue = "10"}},
                        {{.id = "pad", .mainAbilityIDs = "soft5"}, {.id = "cushion", .mainAbilityIDs = "soft10"}});
    std::vector<int> uses(2, 0);
    for (int i = 0; i < 2; ++i)
        subscriptions.Add(charms[i]->OnUseAbility().Subscribe([&uses, i](Save::Parameter::CharmData*) { ++uses[i]; }));
    CompleteSetup();
    int damage = 4;
    EXPECT_TRUE(suppress->TrySuppressDamage(*context->Partner(), damage));
    EXPECT_EQ(damage, 3);
    damage = 12;
    EXPECT_FALSE(suppress->TrySuppressDamage(*context->Partner(), damage));
    EXPECT_EQ(damage, 12);
    EXPECT_EQ(uses, (std::vector<int>{0, 1}));
}

// ---- the set-cost charm ----

class CharmSetCostTest : public CharmBattleTest {
protected:
    // Equips in the constructor, so every test of this fixture starts with the charm set up and
    // its uses counted from 0. The energy of 10 leaves enough to pay for the cards played.
    CharmSetCostTest() {
        charms = Equip({{.id = "set0", .type = Type::SetCost, .typeValue = "0", .timing = Timing::UsingAssignmentStep,
                         .target = Target::RandomHand}},
                       {{.id = "tailor", .mainAbilityIDs = "set0"}});
        subscriptions.Add(charms[0]->OnUseAbility().Subscribe([this](Save::Parameter::CharmData*) { ++uses; }));
        context->Energy().SetEnergy(10);
    }
    std::vector<CharmPtr> charms;
    int uses = 0;
};

TEST_F(CharmSetCostTest, AHandCardShowsThePlannedCostUntilItIsUsed) {
    // Made before the assignment card is played, so it is the one card left in the hand to pick
    // from, and the random choice has a single outcome.
    auto spell = MakeCard("spl", {});
    Use(MakeCard("asg", {}));
    EXPECT_EQ(spell->Cost(), 0);
    EXPECT_EQ(uses, 1);
    // The planned cost lasts for one use: afterwards the card shows its own cost of 3 again.
    Use(spell);
    EXPECT_EQ(spell->Cost(), 3);
}

// The shown cost is floored at 0: a plan counted from it leaves the card off the plan, and a card
// already showing the planned cost would report a use that changed nothing.
TEST_F(CharmSetCostTest, TheChangeIsCountedFromTheRealCostAndOnlyARealChangeIsReported) {
    auto card = MakeCard("spl", {});
    card->ChangeCost(-5);  // base -2, shown 0
    ASSERT_EQ(card->Cost(), 0);
    auto plan = [&](int planned) { return UsingAssignmentStepSetCostCharmAbility::TryChangeRandomHandCost(*context, planned); };
    // The change is worked out from the real -2, so it is plus 4 and the card shows 2. Counted
    // from the shown 0 it would be plus 2, and the card would still show 0.
    EXPECT_TRUE(plan(2));
    EXPECT_EQ(card->Cost(), 2);
    // The card already shows 2, so there is nothing to change and the call returns false, which
    // keeps the charm from signalling.
    EXPECT_FALSE(plan(2));
    EXPECT_EQ(card->Cost(), 2);
    context->Hand().Clear();
    EXPECT_FALSE(plan(0));
}

// The assignment card is the only one in the hand and has left it by the time a target is picked,
// so the charm finds no card.
TEST_F(CharmSetCostTest, AnEmptyHandChangesNothingAndDoesNotSignal) {
    Use(MakeCard("asg", {}));
    EXPECT_EQ(uses, 0);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
