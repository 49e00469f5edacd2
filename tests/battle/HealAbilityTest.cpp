/*
 * Runs heal records through a battle and compares the partner's health with a traced number. Heal
 * builds a record; Run applies it directly, optionally with a card as its source, while Use plays
 * a card that carries it. A heal with a trigger stays pending until the test causes that trigger
 * by a hit, a turn end, another card or the battle's end. Each test calls PartnerWithMax first,
 * because it swaps the partner in the shared context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceAbilityTestSupport.h"
#include "battle/abilities/card/UsingHealCardAbility.h"
#include "battle/flow/BattleResultAction.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::Token;

class HealAbilityTest : public ResourceAbilityTest {
protected:
    // A partner with the given maximum, at 1 health, so every heal shows in full.
    void PartnerWithMax(int max) {
        context->SetPartner(std::make_shared<TokenOperator::Partner>(context.get(), max, 1, 0, nullptr));
    }
    // Looks the partner up on each call, so it follows a replacement made by PartnerWithMax.
    int PartnerHP() const { return context->Partner()->Health().CurrentValue(); }
    // Runs the damage task to its end, so heals triggered by the hit show in the next PartnerHP. A
    // failed assertion leaves only this helper, not the calling test.
    void Hit(Token& token, int value) {
        auto hit = token.TakeDamageTask(std::make_shared<DamageResult>(value, context->Partner()), scene.Token());
        ASSERT_TRUE(Finish(hit));
    }
};

// With the defaults the record heals the partner at once by a fixed amount. "Percent" in value2
// makes value a share of the maximum, LatestAbilityDamage makes it a factor on damage dealt,
// secondary names a trigger, and life with lifeValue limits how long that trigger lasts.
CardAbilityRecordPtr Heal(std::string value, std::string value2 = {}, AReference reference = AReference::InValid,
                          Secondary secondary = Secondary::InValid, std::string secondaryValue = {},
                          ATarget target = ATarget::Player, Life life = Life::InValid, std::string lifeValue = {}) {
    return Record({.id = "heal", .type = AType::Heal, .target = target, .effectValue = std::move(value),
                   .effectValue2 = std::move(value2), .secondary = secondary,
                   .secondaryValue = std::move(secondaryValue), .life = life, .lifeValue = std::move(lifeValue),
                   .reference = reference});
}

TEST_F(HealAbilityTest, AmountsRoundHalvesToEvenAfterASinglePrecisionProduct) {
    struct Case {
        const char* what;
        int max;
        CardAbilityRecordPtr record;
        std::vector<int> enemyHits;
        int healed;
    };
    // Halves go to the even neighbour: 5.5 becomes 6, 4.5 becomes 4, 3.5 becomes 4 and 2.5 becomes
    // 2. For 0.7 of 45 the float product rounds up to exactly 31.5 and so gives 32, while in
    // double it stays just below 31.5.
    for (const auto& c : std::vector<Case>{
             {"10 % of 55", 55, Heal("10", "Percent"), {}, 6},
             {"10 % of 45", 45, Heal("10", "Percent"), {}, 4},
             {"the label is case-sensitive", 45, Heal("10", "percent"), {}, 10},
             {"a fixed amount", 45, Heal("7"), {}, 7},
             {"half of 7 damage", 45, Heal("0.5", {}, AReference::LatestAbilityDamage), {3, 4}, 4},
             {"half of 5 damage", 45, Heal("0.5", {}, AReference::LatestAbilityDamage), {5}, 2},
             // 31 when multiplied in double precision.
             {"0.7 of 45 damage in single precision", 45, Heal("0.7", {}, AReference::LatestAbilityDamage), {45}, 32},
             {"no damage yet", 45, Heal("0.5", {}, AReference::LatestAbilityDamage), {}, 0},
             {"a value that is no number", 45, Heal("x"), {}, 0},
         }) {
        SCOPED_TRACE(c.what);
        PartnerWithMax(c.max);
        context->FieldEnemies().Set(0, nullptr);
        auto* enemy = AddEnemy("slime", 99);
        // The hits add up: 3 and 4 heal half of 7, not half of the last 4. Nothing carries over
        // between cases, since the one without hits expects 0 right after a case with 45 damage.
        for (int hit : c.enemyHits) Hit(*enemy, hit);
        Run(c.record);
        EXPECT_EQ(PartnerHP(), 1 + c.healed);
    }
}

TEST_F(HealAbilityTest, TheDamageFractionCountsOnlyTheCurrentRunOfThePlayedCard) {
    PartnerWithMax(45);
    auto* enemy = AddEnemy("slime", 99);
    Hit(*enemy, 8);  // before the card's run: cleared by the card use
    FocusEnemy(enemy);
    auto damage = Record({.id = "dmg", .type = AType::Damage, .target = ATarget::SelectedEnemy, .effectValue = "5"});
    auto card = Card("atk", {damage, Heal("0.5", {}, AReference::LatestAbilityDamage)});
    const int dealt = card->AttackPower().Value();
    Use(card);
    EXPECT_EQ(enemy->Health().CurrentValue(), 99 - 8 - dealt);
    // The expected heal uses the same float product and rounding as the ability. If the earlier
    // hit of 8 still counted, the heal would be 4 higher.
    EXPECT_EQ(PartnerHP(), 1 + static_cast<int>(Engine::RoundHalfToEven(0.5f * static_cast<float>(dealt))));
}

TEST_F(HealAbilityTest, DamageThresholdsHealOnEveryBigEnoughHitOfTheirSide) {
    PartnerWithMax(45);
    auto* enemy = AddEnemy("slime", 99);
    Run(Heal("1", {}, AReference::InValid, Secondary::PlayerDamageGreaterThanOrEqual, "3"));
    Run(Heal("10", {}, AReference::InValid, Secondary::EnemyDamageGreaterThanOrEqual, "0"));
    EXPECT_EQ(PartnerHP(), 1);
    context->Partner()->Health().TakeHeal(20);  // room for the partner's own hits
    Hit(*context->Partner(), 2);
    EXPECT_EQ(PartnerHP(), 19) << "below the partner threshold";
    // 19 - 3 + 1 = 17: the hit reaches the threshold of 3, so the first heal follows it.
    Hit(*context->Partner(), 3);
    EXPECT_EQ(PartnerHP(), 17);
    Hit(*enemy, 0);
    EXPECT_EQ(PartnerHP(), 27) << "a threshold of 0 heals on every enemy hit";
}

TEST_F(HealAbilityTest, AHealAimedAtAnyoneButThePartnerHealsNothingAlsoOnItsTriggers) {
    PartnerWithMax(45);
    Run(Heal("5", {}, AReference::InValid, Secondary::InValid, {}, ATarget::SelectedEnemy));
    Run(Heal("5", {}, AReference::InValid, Secondary::EveryPlayerTurnEnd, {}, ATarget::AllEnemy));
    EndTurn();
    EXPECT_EQ(PartnerHP(), 1);
}

TEST_F(HealAbilityTest, AnEveryTurnEndHealForTwoTurnsHealsAtTheNextTwoTurnEnds) {
    PartnerWithMax(45);
    Run(Heal("2", {}, AReference::InValid, Secondary::EveryPlayerTurnEnd, {}, ATarget::Player, Life::TurnCount, "2"));
    EXPECT_EQ(PartnerHP(), 1);
    // Two turn ends add 2 each, 1 to 3 to 5; the third adds nothing because the two turns are used
    // up.
    for (int expected : {3, 5, 5}) {
        StartTurn();
        EndTurn();
        EXPECT_EQ(PartnerHP(), expected);
    }
}

TEST_F(HealAbilityTest, BeforeEveryPersonalityUseTheHealFollowsTheReactionStep) {
    PartnerWithMax(45);
    Use(Card("free", {Heal("3", {}, AReference::InValid, Secondary::EveryBeforePersonalityUsing, "fire")}));
    EXPECT_EQ(PartnerHP(), 1);
    Use(Card("atk"));
    EXPECT_EQ(PartnerHP(), 1);
    Use(Card("hot"));
    EXPECT_EQ(PartnerHP(), 4);
    // The text says that no reaction is set, which shows that the reaction step was reached.
    EXPECT_TRUE(LogHas("リアクションが設定されていません"));
}

class HealAtBattleEndTest : public HealAbilityTest, public ::testing::WithParamInterface<BattleResultStatus> {};

// The first heal lifts 1 to 5 at once. The assignment card's heal stays pending and adds its 4
// only for GameClear, so a win ends at 9 and a loss at 5.
TEST_P(HealAtBattleEndTest, BattleEndHealsAtOnceUnlessTheCardIsAnAssignmentCardWhichWaitsForAWin) {
    const BattleResultStatus status = GetParam();
    PartnerWithMax(45);
    auto result = std::make_shared<BattleResultAction>(*context);
    context->Register(result);
    // The result view's part: its handle completes at once.
    subscriptions.Add(result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* h) { h->DoComplete(); }));
    auto heal = Heal("4", {}, AReference::InValid, Secondary::BattleEnd);
    Run(heal, Card("free"));
    EXPECT_EQ(PartnerHP(), 5) << "not an assignment card: at once";
    Run(heal, Card("asg"));
    EXPECT_EQ(PartnerHP(), 5);
    auto end = result->ExecuteAsync(status);
    ASSERT_TRUE(Finish(end));
    EXPECT_EQ(PartnerHP(), status == BattleResultStatus::GameClear ? 9 : 5);
}

INSTANTIATE_TEST_SUITE_P(WonAndLost, HealAtBattleEndTest,
                         ::testing::Values(BattleResultStatus::GameClear, BattleResultStatus::GameOver));

}  // namespace
}  // namespace Zelt::App::Battle::Testing
