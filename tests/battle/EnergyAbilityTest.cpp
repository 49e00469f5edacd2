/*
 * Checks how ability records change the player's energy: straight away, at turn starts, per group
 * of draws, and through extra runs of a later card. A record is either run alone with Run or
 * carried by a card that Use plays, which also charges the card's cost. The energy counter is the
 * shared state, so tests set it to a known number and trace the sums from there. Recurring records
 * stay registered after Run and pay out on later turns or draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceAbilityTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using EnergyAbilityTest = ResourceAbilityTest;

CardAbilityRecordPtr Gain(std::string value, Secondary secondary = Secondary::InValid, std::string secondaryValue = {},
                            AReference reference = AReference::InValid, std::string referenceValue = {},
                            Life life = Life::InValid, std::string lifeValue = {}) {
    // Designated initializers have to follow the declaration order of the fields, which is why
    // life comes before reference here although the parameters are the other way round.
    return Record({.id = "en", .type = AType::AddEnergy, .effectValue = std::move(value), .secondary = secondary,
                   .secondaryValue = std::move(secondaryValue), .life = life, .lifeValue = std::move(lifeValue),
                   .reference = reference, .referenceValue = std::move(referenceValue)});
}

TEST_F(EnergyAbilityTest, TheAmountFollowsTheReferenceAndStaysWithinZeroTo999) {
    struct Case {
        const char* what;
        AReference reference;
        std::string referenceValue;
        std::string value;
        int deck;
        int start;
        int expected;
    };
    // A reference replaces the record's own 3: a deck of 4 gives 5 + 4 = 9. Bundles are a whole
    // division, so 12 / 5 gives 2 and 4 / 5 gives 0, while a divisor of 0 gives nothing and 3 / -1
    // takes 3 away. Sums outside the range are held at its ends: 1005 becomes 999 and -6 becomes
    // 0.
    for (const auto& c : std::vector<Case>{
             {"the record's value", AReference::InValid, "", "3", 0, 5, 8},
             {"the deck", AReference::DeckNum, "", "3", 4, 5, 9},
             {"bundles of 5 in 12", AReference::DeckCardBundleNum, "5", "3", 12, 5, 7},
             {"bundles of 5 in 4", AReference::DeckCardBundleNum, "5", "3", 4, 5, 5},
             {"bundles of 0", AReference::DeckCardBundleNum, "0", "3", 4, 5, 5},
             {"a divisor of -1 takes the deck away", AReference::DeckCardBundleNum, "-1", "3", 3, 5, 2},
             {"no discard yet", AReference::LatestDumpCardCost, "", "3", 0, 5, 5},
             {"above 999", AReference::InValid, "", "10", 0, 995, 999},
             {"below 0", AReference::InValid, "", "-10", 0, 4, 0},
             {"not a number", AReference::InValid, "", "x", 0, 5, 5},
         }) {
        SCOPED_TRACE(c.what);
        context->Deck().Clear();
        for (int i = 0; i < c.deck; ++i) context->Deck().Add(Card("atk", {}, false));
        context->Energy().SetEnergy(c.start);
        Run(Gain(c.value, Secondary::InValid, {}, c.reference, c.referenceValue));
        EXPECT_EQ(Energy(), c.expected);
    }
}

TEST_F(EnergyAbilityTest, TheLatestDiscardedCardsCostIsTheAmount) {
    auto spl = Card("spl");
    auto discarding = discard->ExecuteAsync(CardDiscardAction::DiscardType::CardAbility, spl);
    ASSERT_TRUE(Finish(discarding));
    // Zeroed after the discard, so the 3 read below is the discarded card's cost and not the
    // record's own value of 1.
    context->Energy().SetEnergy(0);
    Run(Gain("1", Secondary::InValid, {}, AReference::LatestDumpCardCost));
    EXPECT_EQ(Energy(), 3);
    // The same discard also opens the discard-turn condition.
    Run(Gain("2", Secondary::DiscardTurn));
    EXPECT_EQ(Energy(), 5);
    context->ResetTurnDataAll();
    Run(Gain("2", Secondary::DiscardTurn));
    EXPECT_EQ(Energy(), 5) << "no discard this turn";
}

TEST_F(EnergyAbilityTest, ImmediateConditionsLookAtThePreviousCardAndTheCardsOwnDraw) {
    auto lastAttack = Gain("2", Secondary::LastUsedCardCategory, "Attack");
    context->Energy().SetEnergy(10);
    Use(Card("free", {lastAttack}));
    EXPECT_EQ(Energy(), 10) << "no card has finished its use yet";
    Use(Card("atk"));  // costs 2
    EXPECT_EQ(Energy(), 8);
    Use(Card("free", {lastAttack}));
    EXPECT_EQ(Energy(), 10) << "the attack card was played before";

    context->Deck().Add(Card("spl", {}, false));
    // The draw comes first because the second ability asks for the category of a card that this
    // same card has drawn. In the other order there would be no draw to look at yet.
    auto drawThenEnergy = std::vector<CardAbilityRecordPtr>{
        Record({.id = "d", .type = AType::Draw, .effectValue = "1"}),
        Gain("4", Secondary::DrawCardCategorySelf, "Spell")};
    Use(Card("free", drawThenEnergy));
    EXPECT_EQ(Energy(), 14);
    Run(Gain("4", Secondary::DrawCardCategorySelf, "Spell"));
    EXPECT_EQ(Energy(), 14) << "no played card, no draw of its own";

    auto* enemy = AddEnemy("slime");
    FocusEnemy(enemy);
    Run(Gain("4", Secondary::EnemyNextAttack));
    EXPECT_EQ(Energy(), 14) << "the enemy has announced no attack";
    Announce(enemy, true);
    Run(Gain("4", Secondary::EnemyNextAttack));
    EXPECT_EQ(Energy(), 18) << "the focused enemy means to attack";
    // The focus and the announced attack have to outlast the enemy's death, so that 18 + 4 = 22
    // below.
    enemy->Health().ForceSetHealth(0, nullptr);
    ASSERT_TRUE(enemy->IsDead());
    Run(Gain("4", Secondary::EnemyNextAttack));
    EXPECT_EQ(Energy(), 22) << "a focused enemy killed by the card still counts";
    Run(Gain("4", Secondary::EveryHeal));
    EXPECT_EQ(Energy(), 22) << "not a condition of this ability";
}

TEST_F(EnergyAbilityTest, TurnStartEnergyComesAfterTheResetEveryTurnOrOnlyTheNext) {
    context->Energy().SetEnergy(0);
    Run(Gain("2", Secondary::NextPlayerTurn));
    Run(Gain("1", Secondary::EveryPlayerTurn, {}, AReference::InValid, {}, Life::TurnCount, "2"));
    EXPECT_EQ(Energy(), 0);
    StartTurn();
    // The first turn start adds 2 and 1 to the reset amount, so taking 3 off gives that amount
    // without fixing it in the test. Were the gains made before the reset and lost, this number
    // would be 3 too low and the later checks would fail.
    const int reset = context->Energy().CurrentCount() - 3;
    EXPECT_GE(reset, 0);
    EndTurn();
    context->Energy().SetEnergy(0);
    StartTurn();
    EXPECT_EQ(Energy(), reset + 1) << "the next turn only once";
    EndTurn();
    StartTurn();
    EXPECT_EQ(Energy(), reset) << "two turns of every-turn energy have ended";
}

TEST_F(EnergyAbilityTest, EveryDrawStepCountsAbilityDrawsInGroups) {
    for (int i = 0; i < 12; ++i) context->Deck().Add(Card("atk", {}, false));
    context->Energy().SetEnergy(0);
    Run(Gain("1", Secondary::EveryDrawStep, "2"));
    auto drawOne = Record({.id = "d", .type = AType::Draw, .effectValue = "1"});
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        Run(drawOne);
        seen.push_back(Energy());
    }
    // Draws 2 and 4 each complete a pair. The fifth stays counted as half of the next one.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2}));
    // A turn start's draw is not an ability draw.
    auto* drawAction = context->GetAction<CardDrawAction>();
    auto system = drawAction->DrawTask(CardDrawAction::DrawType::System, scene.Token());
    ASSERT_TRUE(Finish(system));
    EXPECT_EQ(Energy(), 2);
    // The sixth ability draw completes the third pair; had the system draw counted, the energy
    // would have risen before it.
    Run(drawOne);
    EXPECT_EQ(Energy(), 3);
}

TEST_F(EnergyAbilityTest, ADrawStepBelowOneCountsEveryDrawWithADataError) {
    for (const char* value : {"0", "", "-3"}) {
        SCOPED_TRACE(value);
        context->Deck().Clear();
        for (int i = 0; i < 3; ++i) context->Deck().Add(Card("atk", {}, false));
        // A fresh id per case: the subscriptions of earlier cases last the battle.
        auto record = Record({.id = std::string("step") + value, .type = AType::AddEnergy, .effectValue = "1",
                              .secondary = Secondary::EveryDrawStep, .secondaryValue = value,
                              .life = Life::TurnCount, .lifeValue = "1"});
        Run(record);
        EXPECT_TRUE(LogHas(std::string("step") + value + ": SecondaryConditionValue \"" + value +
                           "\" is below 1, counted as 1"));
        context->Energy().SetEnergy(0);
        // Two cards drawn at a step of 1 pay 1 + 1 = 2. A registration left over from an earlier
        // case would add to that, so the turn has to end before the next value.
        Run(Record({.id = "d", .type = AType::Draw, .effectValue = "2"}));
        EXPECT_EQ(Energy(), 2);
        EndTurn();  // ends this case's registration
    }
}

CardAbilityRecordPtr ExtraRuns(int count, ATarget target = ATarget::CategoryCard, std::string category = "Attack") {
    return Record({.id = "xr", .type = AType::AddAbilityExecuteCount, .target = target,
                   .targetValue = std::move(category), .effectValue = std::to_string(count)});
}

TEST_F(EnergyAbilityTest, ExtraRunsServeTheNextCardOfTheCategoryAndAddUp) {
    auto gain = Gain("1");
    context->Energy().SetEnergy(50);
    // An attack card with extra runs for attacks does not repeat itself.
    Use(Card("hot", {gain, ExtraRuns(1)}));  // costs 1, gains 1
    EXPECT_EQ(Energy(), 50);
    EXPECT_TRUE(LogHas("次のAttackカテゴリのアビリティ実行回数が1増加"));
    Use(Card("free", {gain}));
    EXPECT_EQ(Energy(), 51) << "a spell card is not served";
    // The pending run repeats the ability but not the cost: 51 - 1 + 2 = 52.
    Use(Card("hot", {gain}));
    EXPECT_EQ(Energy(), 52) << "two runs for one cost";
    Use(Card("free", {ExtraRuns(1)}));
    Use(Card("free", {ExtraRuns(1)}));
    // Two cards added one run each, so 52 - 1 + 3 = 54. The card after it pays 1 and gains 1,
    // which shows that the runs were spent.
    Use(Card("hot", {gain}));
    EXPECT_EQ(Energy(), 54) << "three runs";
    Use(Card("hot", {gain}));
    EXPECT_EQ(Energy(), 54) << "used up";
}

TEST_F(EnergyAbilityTest, ExtraRunsForAnythingButACategoryOnlyLog) {
    Use(Card("free", {ExtraRuns(2, ATarget::Hand)}));
    EXPECT_TRUE(LogHas("xr:Handは使用できません。"));
    context->Energy().SetEnergy(10);
    // Cost 1 and gain 1 leave 10; had the two runs been stored, the result would be 12.
    Use(Card("hot", {Gain("1")}));
    EXPECT_EQ(Energy(), 10);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
