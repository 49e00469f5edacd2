/*
 * Checks card abilities that act on the partner or watch the cards played: copied protection,
 * cleared debuffs, lost hit points, growing and multiplied buffs, and damage that follows a
 * personality. Apply runs a record directly, while Use plays a card that carries it, which matters
 * wherever the kind of card or its pile decides the outcome. Results are read from buff values,
 * health, card piles and the log. Damage and status events come from streams shared by all tokens,
 * so tests that subscribe to them dispose the subscription before they end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PileAbilityTestSupport.h"
#include "battle/abilities/card/UsingProgressValueBuffDebuffCardAbility.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::Testing {
namespace {

using BuffType = Mst::Class::Buff::BuffType;
using Ref = Mst::Class::CardAbility::CardAbilityReference;

class PartnerAbilityTest : public PileAbilityTest {
protected:
    int PartnerHp() { return context->Partner()->Health().CurrentValue(); }
    int PartnerValue(BuffType type) { return EffectValue(*context->Partner(), type); }
};

// The copy reads the focused enemy's protection and adds that amount to the partner's own, so two
// uses give 7 and then 14 while the enemy keeps its 7.
TEST_F(PartnerAbilityTest, CopyGivesThePartnerTheFocusedEnemysProtection) {
    auto* enemy = AddEnemy("a");
    GiveBuff(*enemy, "prot", BuffType::Protection, 7);
    FocusEnemy(enemy);
    auto fields = RecordFields{.id = "copy", .type = AType::CopyBuffDebuff, .effectValue = "prot"};
    // Filled in field by field to set Reference, which the fields above leave out; that version
    // serves below as the case that copies nothing. The lambda is called at once, so copyRecord is
    // the record itself.
    auto copyRecord = [&] {
        MstAbility::Fields f{};
        f.ID = fields.id;
        f.Condition = Cond::CardUsing;
        f.AbilityType = AType::CopyBuffDebuff;
        f.EffectValue = "prot";
        f.Reference = Ref::SelectedEnemyProtectionNum;
        return std::make_shared<const MstAbility>(std::move(f));
    }();
    std::vector<std::string> ids;
    // The stream is static and the handler writes to the local ids, so the subscription must end
    // before ids goes out of scope. Events without an affect are skipped.
    auto sub = TokenOperator::Token::OnAnyStatusAffectAsObservable().Subscribe(
        [&](const TokenOperator::StatusAffectEvent& e) {
            if (const auto& affect = std::get<2>(e)) ids.push_back(std::string(affect->Reference->ID().View()));
        });
    Apply(copyRecord, nullptr);
    EXPECT_EQ(PartnerValue(BuffType::Protection), 7);
    EXPECT_EQ(EffectValue(*enemy, BuffType::Protection), 7) << "the enemy keeps its protection";
    Apply(copyRecord, nullptr);
    EXPECT_EQ(PartnerValue(BuffType::Protection), 14);
    // Checked with ASSERT because the next lines index both entries.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]) << "each copy is a record of its own";
    EXPECT_NE(ids[0], "prot");

    {
        SCOPED_TRACE("another reference, or no focused enemy: nothing");
        Apply(MakeRecord(fields), nullptr);
        focus->ForceFocus(-1);  // the enemy focus is on no slot
        Apply(copyRecord, nullptr);
        EXPECT_EQ(PartnerValue(BuffType::Protection), 14);
    }
    sub.Dispose();
}

TEST_F(PartnerAbilityTest, ClearRemovesOnlyThePartnersDebuffs) {
    GiveBuff(*context->Partner(), "soft", BuffType::Softening, 1);
    GiveBuff(*context->Partner(), "hound", BuffType::HoundDogFang, 2);
    {
        SCOPED_TRACE("a target other than the partner is logged and changes nothing");
        Apply(MakeRecord({.id = "clr", .type = AType::Clear, .target = ATarget::SelectedEnemy}), nullptr);
        EXPECT_TRUE(LogHas("clr:SelectedEnemyは使用できません。"));
        EXPECT_EQ(PartnerValue(BuffType::Softening), 1);
    }
    // Softening counts as a debuff and goes; HoundDogFang does not and stays.
    Apply(MakeRecord({.id = "clr", .type = AType::Clear, .target = ATarget::Player}), nullptr);
    EXPECT_FALSE(context->Partner()->Container()->HasAffect(BuffType::Softening));
    EXPECT_TRUE(context->Partner()->Container()->HasAffect(BuffType::HoundDogFang));
}

// HP loss at once, every player turn, and a growing series per use; one battle per case.
struct HpLossCase {
    // Also used as the generated test name, so it must be unique and free of spaces and
    // punctuation.
    const char* what;
    // Decides between a plain card ("free") and an assignment card ("asg"), on which the per-turn
    // losses depend.
    const char* cardID;
    AType type;
    const char* value;
    // What a growing loss adds from one turn to the next; empty for a fixed loss.
    const char* growth;
    Secondary secondary;
    int uses;
    // Needs exactly four entries, because the whole vector is compared with the four measured
    // losses.
    std::vector<int> losses;  // on use, then at each of three player turn starts
};

class HpLossTest : public PartnerAbilityTest, public ::testing::WithParamInterface<HpLossCase> {};

TEST_P(HpLossTest, HpLossSeries) {
    const auto& c = GetParam();
    auto record = MakeRecord({.id = "r", .type = c.type, .effectValue = c.value, .secondary = c.secondary,
                              .effectValue2 = c.growth});
    std::vector<int> losses;
    int hp = PartnerHp();
    // Each use plays a new card built from the same record, so two uses start two independent
    // series.
    for (int i = 0; i < c.uses; ++i) Use(MakeCard(c.cardID, {record}));
    losses.push_back(hp - PartnerHp());
    for (int turn = 0; turn < 3; ++turn) {
        // Read again before each turn, so every entry is the loss of that turn alone and not a
        // running total.
        hp = PartnerHp();
        StartTurn();
        losses.push_back(hp - PartnerHp());
    }
    EXPECT_EQ(losses, c.losses);
    // Among the cases, only the assignment card with NextPlayerTurn gets here, which is why the
    // expected text can name that condition.
    if (c.secondary != Secondary::EveryPlayerTurn && std::string_view(c.cardID) == "asg") {
        EXPECT_TRUE(LogHas("r:NextPlayerTurn使用できません。"));
    }
}

// A growing loss starts at its value and adds the growth every turn: 1, 1 + 2 = 3, 3 + 2 = 5. Two
// uses double each step to 2, 6 and 10. The same record on a plain card takes nothing, neither on
// use nor later.
INSTANTIATE_TEST_SUITE_P(
    Cases, HpLossTest,
    ::testing::Values(
        HpLossCase{"AtOnceFromAPlainCard", "free", AType::ReduceHP, "3", "", Secondary::InValid, 1, {3, 0, 0, 0}},
        HpLossCase{"EveryTurnFromAnAssignmentCard", "asg", AType::ReduceHP, "2", "", Secondary::EveryPlayerTurn, 1,
                   {0, 2, 2, 2}},
        HpLossCase{"AGrowingSeries", "asg", AType::ProgressReduceHP, "1", "2", Secondary::EveryPlayerTurn, 1,
                   {0, 1, 3, 5}},
        HpLossCase{"TwoUsesTwoSeries", "asg", AType::ProgressReduceHP, "1", "2", Secondary::EveryPlayerTurn, 2,
                   {0, 2, 6, 10}},
        HpLossCase{"AGrowingLossNeedsAnAssignmentCard", "free", AType::ProgressReduceHP, "1", "2",
                   Secondary::EveryPlayerTurn, 1, {0, 0, 0, 0}},
        HpLossCase{"AnotherSecondaryConditionIsLogged", "asg", AType::ReduceHP, "2", "", Secondary::NextPlayerTurn, 1,
                   {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<HpLossCase>& info) { return std::string(info.param.what); });

TEST_F(PartnerAbilityTest, HpLossStopsAtZero) {
    auto hit = std::make_shared<DamageResult>(48, context->Partner());
    context->Partner()->Health().TakeDamage(hit, *context->Partner());
    // Stops the test if the partner does not start at 50, since the loss of 3 must be larger than
    // what is left.
    ASSERT_EQ(PartnerHp(), 2);
    Use(MakeCard("free", {MakeRecord({.id = "r", .type = AType::ReduceHP, .effectValue = "3"})}));
    EXPECT_EQ(PartnerHp(), 0);
}

// A buff that grows with every use: within the battle on the card, across battles on the owned card.
TEST_F(PartnerAbilityTest, TheProgressBuffGrowsPerUseAndAcrossBattlesOnlyForTheRun) {
    auto progress = [](Life life) {
        return MakeRecord({.id = "grow", .type = AType::ProgressValueBuffDebuff, .target = ATarget::Player,
                           .effectValue = "prot", .life = life, .effectValue2 = "1"});
    };
    // Fetched from the context because the test itself performs the setup step for the second
    // battle's card.
    auto* ability = context->GetAction<CardAbility::UsingProgressValueBuffDebuffCardAbility>();
    ASSERT_NE(ability, nullptr);
    struct Case {
        Life life;
        std::vector<int> firstBattle;
        int secondBattle;
        int savedCount;
    };
    // Both lives grant 5 and then 6 from one battle card. For the battle only, a new card starts
    // again at 5 and nothing is saved. For the run, the two saved uses lift the new card's first
    // grant to 5 + 2 = 7, and that use makes the saved count 3.
    for (const auto& c : {Case{Life::DuringBattle, {5, 6}, 5, 0}, Case{Life::DuringDungeon, {5, 6}, 7, 3}}) {
        SCOPED_TRACE(c.life == Life::DuringBattle ? "during the battle" : "during the run");
        auto record = progress(c.life);
        // The owned card outlives the battle cards and holds the saved count. Each case makes a
        // new one, so no count leaks into the next.
        auto owned = std::make_shared<Save::Parameter::CardData>("free");
        auto mst = Mst::MstMemoryManager::Card()->FindByID(Mst::MstString::Borrow("free"));
        // Measures a grant as a difference, because protection from earlier uses, and from the
        // earlier case, is still on the partner.
        auto grant = [&](const BattleCardPtr& card) {
            const int before = PartnerValue(BuffType::Protection);
            Use(card);
            return PartnerValue(BuffType::Protection) - before;
        };
        auto first = std::make_shared<BattleCardData>(*context, mst, owned, std::vector{record}, context->Partner());
        std::vector<int> firstGrants;
        firstGrants.push_back(grant(first));
        // The same battle card again, since growth within a battle is kept on the card; a new one
        // would start over.
        firstGrants.push_back(grant(first));
        EXPECT_EQ(firstGrants, c.firstBattle);

        // The next battle builds its card from the same owned card, as the card make does.
        auto second = std::make_shared<BattleCardData>(*context, mst, owned, std::vector{record}, context->Partner());
        // Brings the uses saved on the owned card into the new battle card. It has to run before
        // the card is played, or the first grant would not include them.
        if (record->Life() == Life::DuringDungeon) ability->SetupDuringDungeonAbility(second, record);
        EXPECT_EQ(grant(second), c.secondBattle);
        // The saved count is looked up by ability type and condition together.
        EXPECT_EQ(owned->GetAbilityUsedCount(static_cast<int>(AType::ProgressValueBuffDebuff),
                                             static_cast<int>(Cond::CardUsing)),
                  c.savedCount);
    }
    {
        SCOPED_TRACE("a target other than the partner does nothing");
        const int before = PartnerValue(BuffType::Protection);
        Use(MakeCard("free", {MakeRecord({.id = "g", .type = AType::ProgressValueBuffDebuff,
                                          .target = ATarget::SelectedEnemy, .effectValue = "prot",
                                          .life = Life::DuringBattle, .effectValue2 = "1"})}));
        EXPECT_EQ(PartnerValue(BuffType::Protection), before);
    }
}

// The product in single precision, truncated toward zero.
TEST_F(PartnerAbilityTest, TheBuffMultiplierTruncatesASinglePrecisionProduct) {
    struct Case {
        const char* factor;
        int value;
        int expected;
    };
    // Fractions are dropped: 4.5 becomes 4 and 1.5 becomes 1. 0.7 of 10 depends on float
    // arithmetic: 0.7f is slightly too small, but the product rounds to exactly 7 before it is
    // cut. Multiplying the same float factor in double would leave 6.
    for (const auto& c : {Case{"2", 3, 6}, Case{"1.5", 3, 4}, Case{"0.5", 3, 1}, Case{"0.3", 70, 21},
                          Case{"0.7", 10, 7}, Case{"0", 4, 0}}) {
        SCOPED_TRACE(std::string(c.factor) + " of " + std::to_string(c.value));
        GiveBuff(*context->Partner(), "prot", BuffType::Protection, c.value);
        Apply(MakeRecord({.id = "mag", .type = AType::MagnificationBuffDebuff, .effectValue = "Protection",
                          .effectValue2 = c.factor}),
              nullptr);
        EXPECT_EQ(PartnerValue(BuffType::Protection), c.expected);
        // Taken off so that the next case multiplies its own value alone.
        context->Partner()->Container()->Remove(BuffType::Protection);
    }
    {
        SCOPED_TRACE("a partner without the buff is unchanged; an unknown type means AttackUp");
        GiveBuff(*context->Partner(), "prot", BuffType::Protection, 5);
        Apply(MakeRecord({.id = "mag", .type = AType::MagnificationBuffDebuff, .effectValue = "Strength",
                          .effectValue2 = "2"}),
              nullptr);
        Apply(MakeRecord({.id = "mag", .type = AType::MagnificationBuffDebuff, .effectValue = "nonsense",
                          .effectValue2 = "2"}),
              nullptr);
        // Neither record names a buff the partner holds, so the protection stays at 5 instead of
        // doubling.
        EXPECT_EQ(PartnerValue(BuffType::Protection), 5);
    }
}

class PersonalityDamageTest : public PartnerAbilityTest {
protected:
    // While the record is watching, each card of the "fire" personality deals 3 damage; target and
    // life are what the tests vary.
    CardAbilityRecordPtr Watch(ATarget target, Life life) {
        return MakeRecord({.id = "pd", .type = AType::PersonalityUsingDamage, .target = target,
                           .effectValue = "fire", .life = life, .effectValue2 = "3"});
    }
    // The value of every damage event in order, whichever token was hit. It keeps growing during a
    // test, so later checks compare its size or clear it first.
    std::vector<int> hits;
};

TEST_F(PersonalityDamageTest, CardsOfThePersonalityHitARandomEnemyUntilTheTurnEnds) {
    auto* enemy = AddEnemy("a", 100);
    auto sub = TokenOperator::Token::OnAnyDamagedAsObservable().Subscribe(
        [&](const TokenOperator::DamagedEvent& e) { hits.push_back(std::get<2>(e)->Value()); });
    auto assignment = MakeCard("asg", {Watch(ATarget::RandomEnemy, Life::Turn)});
    Use(assignment);
    // Playing the watching card does not set off its own damage.
    EXPECT_TRUE(hits.empty());
    // The card lies in the assignment pile as long as it watches, and the turn end moves it to the
    // used ones.
    EXPECT_EQ(PileOf(assignment), "assignment");
    Use(MakeCard("hot", {}));
    EXPECT_EQ(hits, std::vector<int>{3});
    Use(MakeCard("free", {}));
    EXPECT_EQ(hits.size(), 1u) << "a card without the personality does nothing";
    EndTurn();
    EXPECT_EQ(PileOf(assignment), "usedAssignment");
    Use(MakeCard("hot", {}));
    EXPECT_EQ(hits.size(), 1u) << "the watching ended with the turn";
    // 100 - 3: exactly one hit over the whole test, matching the recorded events.
    EXPECT_EQ(enemy->Health().CurrentValue(), 97);
    sub.Dispose();
}

// The blocks share one battle and build on each other: the watching started in the first lasts the
// whole battle and keeps hitting in the later ones.
TEST_F(PersonalityDamageTest, LivesAndTargets) {
    AddEnemy("a", 100);
    auto sub = TokenOperator::Token::OnAnyDamagedAsObservable().Subscribe(
        [&](const TokenOperator::DamagedEvent& e) { hits.push_back(std::get<2>(e)->Value()); });
    {
        SCOPED_TRACE("the whole battle");
        Use(MakeCard("asg", {Watch(ATarget::RandomEnemy, Life::DuringBattle)}));
        // Crosses a turn boundary, which a watching with Life::Turn would not survive.
        EndTurn();
        StartTurn();
        Use(MakeCard("hot", {}));
        EXPECT_EQ(hits.size(), 1u);
    }
    // Resets only the record of hits; the battle-long watching goes on.
    hits.clear();
    {
        SCOPED_TRACE("a target other than a random enemy never hits, but the card still leaves at turn end");
        auto assignment = MakeCard("asg", {Watch(ATarget::AllEnemy, Life::Turn)});
        Use(assignment);
        Use(MakeCard("hot", {}));
        // One hit comes from the first block's card. If the AllEnemy record hit as well, there
        // would be two.
        EXPECT_EQ(hits.size(), 1u) << "only the earlier watching hits";
        EndTurn();
        EXPECT_EQ(PileOf(assignment), "usedAssignment");
    }
    {
        SCOPED_TRACE("for the turn on a card that is no assignment: it stays in its own pile");
        auto attack = MakeCard("atk", {Watch(ATarget::RandomEnemy, Life::Turn)});
        Use(attack);
        // Read after the play rather than spelled out, because the point is only that the turn end
        // does not move the card.
        const std::string pile = PileOf(attack);
        EXPECT_NE(pile, "assignment");
        EndTurn();
        EXPECT_EQ(PileOf(attack), pile);
        ExpectEachCardInOnePile("after the turn end");
    }
    {
        SCOPED_TRACE("another life is logged");
        Use(MakeCard("asg", {Watch(ATarget::RandomEnemy, Life::NextAttackTurn)}));
        // The text says that this life cannot be used.
        EXPECT_TRUE(LogHas("【ID:pd】NextAttackTurnは使用できません。"));
    }
    // The handler writes to the fixture's hits, so it must be gone before the fixture is
    // destroyed.
    sub.Dispose();
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
