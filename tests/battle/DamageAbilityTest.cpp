/*
 * Plays damage records in a small battle and checks who is hit, for how much and at what time. The
 * fixture registers the card ability, attaches headless views and logs the target, value and time
 * of each hit published on Token's any-damaged stream. Most tests build a record, play it through
 * Run, then read hitLog directly or as time differences from Gaps. The log also catches hits made
 * only as setup, so it is cleared before each new measurement. The remaining tests call
 * DamageAbility's own functions and check the result, the chosen reaction group, the health or the
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/abilities/card/UsingDamageCardAbility.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::DamagedEvent;
using TokenOperator::Token;

class DamageAbilityTest : public AbilityBattleTest {
protected:
    DamageAbilityTest() {
        AddAbility(std::make_shared<CardAbility::UsingDamageCardAbility>(*context, container));
        views.Setup(*context);
        // The value is copied out as an int when the event arrives, so a later change to the
        // shared result cannot alter the log.
        hits = Token::OnAnyDamagedAsObservable().Subscribe([this](const DamagedEvent& e) {
            hitLog.push_back({std::get<1>(e), std::get<2>(e)->Value(), Engine::Time::Time()});
        });
    }
    struct Hit {
        Token* target;
        int value;
        double at;
    };
    // Returns the seconds between neighbouring hits: gap i lies between hit i and hit i + 1. Six
    // hits give five gaps, while one hit or none gives an empty vector because the loop starts at
    // 1.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < hitLog.size(); ++i) gaps.push_back(hitLog[i].at - hitLog[i - 1].at);
        return gaps;
    }
    // Plays the record under Cond::CardUsing and requires Finish to succeed. A failed ASSERT
    // returns from Run only, so the calling test still carries on with whatever hitLog holds.
    void Run(const CardAbilityRecordPtr& record, BattleCardPtr card, int executeCount) {
        auto task = affect->ExecuteCardAbilityTask(Cond::CardUsing, record, std::move(card), executeCount, nullptr);
        ASSERT_TRUE(Finish(task));
    }
    View::HeadlessViewSet views;
    std::vector<Hit> hitLog;
    // Declared after hitLog, so it is destroyed first and the log outlives the subscription that
    // writes to it.
    Engine::Subscription hits;
};

TEST_F(DamageAbilityTest, TheValueIsTheAttackPowerOnlyForANonAssignmentCardOnAnEnemy) {
    auto attack = MakeCard("atk", {});
    // Both cards get an attack power of 7 while the record carries "4", so the logged value shows
    // which of the two sources was used.
    attack->AttackPower().Add(7);
    auto assignment = MakeCard("asg", {});
    assignment->AttackPower().Add(7);
    struct Case {
        const char* what;
        BattleCardPtr card;
        ATarget target;
        int value;
    };
    AddEnemy("slime");
    FocusEnemy(context->FieldEnemies()[0].get());
    for (const auto& c : std::vector<Case>{
             {"attack card on an enemy", attack, ATarget::SelectedEnemy, 7},
             {"assignment card", assignment, ATarget::SelectedEnemy, 4},
             {"special card (no card)", nullptr, ATarget::SelectedEnemy, 4},
             {"attack card on the partner", attack, ATarget::Player, 4},
         }) {
        hitLog.clear();
        auto record = MakeRecord({.id = "d", .type = AType::Damage, .target = c.target, .effectValue = "4"});
        Run(record, c.card, 1);
        ASSERT_EQ(hitLog.size(), 1u) << c.what;
        EXPECT_EQ(hitLog[0].value, c.value) << c.what;
        // An empty result list yields a null pointer, which dynamic_cast passes through. The
        // ASSERT_NE below therefore catches a missing result as well as one of another type.
        auto* result = dynamic_cast<DamageResultByCardAbility*>(context->FieldEnemies()[0]->LatestDamageResults().empty()
                                                                     ? nullptr
                                                                     : context->FieldEnemies()[0]->LatestDamageResults().back().get());
        // The last row hits the partner, so the enemy's results say nothing about it and the
        // logged target is checked instead.
        if (c.target != ATarget::Player) {
            ASSERT_NE(result, nullptr) << c.what;
            EXPECT_EQ(result->AttackedToken(), context->Partner()) << c.what;
            // In the row without a card this expects null, although AttackedToken must still be
            // the partner.
            EXPECT_EQ(result->AttackedCard(), c.card.get()) << c.what;
        } else {
            EXPECT_EQ(hitLog[0].target, context->Partner()) << c.what;
        }
    }
}

TEST_F(DamageAbilityTest, AllEnemySweepsWaitZeroPointTwoAndPointFourSecondsOnlyWhenRepeated) {
    for (const char* name : {"a", "b", "c"}) AddEnemy(name);
    auto sweep = MakeRecord({.id = "all", .type = AType::Damage, .target = ATarget::AllEnemy, .effectValue = "1"});
    Run(sweep, nullptr, 1);
    ASSERT_EQ(hitLog.size(), 3u);
    const auto plain = Gaps();
    // Without a repeat every wait is 0 s: each hit follows the previous one's own pause.
    ASSERT_NEAR(plain[0], plain[1], 1e-9);
    // Serves as the baseline: subtracting it from a gap of the repeated run leaves just the wait
    // added by the repeat.
    const double pause = plain[0];

    hitLog.clear();
    Run(sweep, nullptr, 2);
    ASSERT_EQ(hitLog.size(), 6u);
    const auto repeated = Gaps();
    const double frame = 1.0 / 60.0;
    // Within a sweep the three enemies wait 0, 0.2 and 0.4 s. The first hit has no gap before it,
    // so the list starts at 0.2; its middle 0.0 is the step from the last enemy of sweep one to
    // the first enemy of sweep two.
    const std::vector<double> extra{0.2, 0.4, 0.0, 0.2, 0.4};
    for (std::size_t i = 0; i < extra.size(); ++i) {
        // A wait can end only on a frame step, so a gap may differ from its nominal length by up
        // to one frame.
        EXPECT_NEAR(repeated[i] - pause, extra[i], frame + 1e-6) << "gap " << i;
    }
    std::vector<Token*> order;
    for (const auto& hit : hitLog) order.push_back(hit.target);
    auto& group = context->FieldEnemies();
    const std::vector<Token*> sweepOrder{group[0].get(), group[1].get(), group[2].get()};
    // The whole group is swept before it repeats: a, b, c, a, b, c and not a, a, b, b, c, c.
    EXPECT_EQ(order, (std::vector<Token*>{sweepOrder[0], sweepOrder[1], sweepOrder[2], sweepOrder[0], sweepOrder[1],
                                          sweepOrder[2]}));
}

TEST_F(DamageAbilityTest, ATurnEndReTriggeredSweepIsNeverStaggered) {
    for (const char* name : {"a", "b", "c"}) AddEnemy(name);
    auto retrigger = MakeRecord({.id = "te", .type = AType::Damage, .target = ATarget::AllEnemy, .effectValue = "1",
                                 .secondary = Secondary::EveryPlayerTurnEnd, .secondaryValue = "AllEnemy"});
    auto plainSweep = MakeRecord({.id = "all", .type = AType::Damage, .target = ATarget::AllEnemy, .effectValue = "1"});
    Run(plainSweep, nullptr, 1);
    // Three hits from a single run give two gaps; the first is the unstaggered pause that the
    // turn-end hits must match.
    const double pause = Gaps()[0];
    hitLog.clear();
    // Listed twice: two independent re-triggers, each a plain sweep at the turn end.
    Run(retrigger, nullptr, 2);
    // Playing the record only arms the secondary effect, so nothing may land before the turn-end
    // step runs.
    EXPECT_TRUE(hitLog.empty());
    auto end = turnEnd->ExecuteAsync();
    ASSERT_TRUE(Finish(end));
    ASSERT_EQ(hitLog.size(), 6u);
    // Two triggers on three enemies give six hits and five gaps, including the one between the
    // triggers. An execute count of 2 passed on to the sweep would show up here as extra 0.2 and
    // 0.4 s waits.
    for (double gap : Gaps()) EXPECT_NEAR(gap, pause, 1e-9);
}

TEST_F(DamageAbilityTest, TargetsThatAreMissingOrDeadEndWithoutAHit) {
    auto* dead = AddEnemy("dead", 1);
    auto* alive = AddEnemy("alive");
    auto kill = std::make_shared<DamageResult>(5, context->Partner());
    auto killTask = dead->TakeDamageTask(kill, {}, {}, DamagedOption::None);
    ASSERT_TRUE(Finish(killTask));
    ASSERT_TRUE(dead->IsDead());
    // The killing blow goes through the same damage stream and was logged, so it must be dropped
    // before the empty-log checks.
    hitLog.clear();

    auto selected = MakeRecord({.id = "s", .type = AType::Damage, .target = ATarget::SelectedEnemy, .effectValue = "2"});
    Run(selected, nullptr, 1);
    EXPECT_TRUE(hitLog.empty()) << "nothing focused";
    FocusEnemy(dead);
    Run(selected, nullptr, 1);
    EXPECT_TRUE(hitLog.empty()) << "focus on a dead enemy";

    auto random = MakeRecord({.id = "r", .type = AType::Damage, .target = ATarget::RandomEnemy, .effectValue = "2"});
    // One draw could find the living enemy by luck; five draws make it likelier that a dead one
    // among the candidates is noticed.
    for (int i = 0; i < 5; ++i) Run(random, nullptr, 1);
    ASSERT_EQ(hitLog.size(), 5u);
    for (const auto& hit : hitLog) EXPECT_EQ(hit.target, alive);

    hitLog.clear();
    auto killAlive = std::make_shared<DamageResult>(100, context->Partner());
    auto last = alive->TakeDamageTask(killAlive, {}, {}, DamagedOption::None);
    ASSERT_TRUE(Finish(last));
    hitLog.clear();
    // With both enemies dead, the random pick and the repeated sweep have no candidate left, yet
    // Run still requires their tasks to finish.
    Run(random, nullptr, 1);
    auto all = MakeRecord({.id = "a", .type = AType::Damage, .target = ATarget::AllEnemy, .effectValue = "2"});
    Run(all, nullptr, 2);
    EXPECT_TRUE(hitLog.empty());
}

TEST_F(DamageAbilityTest, AnUnsupportedTargetFaultsTheAbility) {
    auto record = MakeRecord({.id = "h", .type = AType::Damage, .target = ATarget::Hand, .effectValue = "2"});
    // Called directly, the function has to throw inside this expression, without its task being
    // stepped.
    EXPECT_THROW(DamageAbility::OnDamageTask(*context, nullptr, nullptr, record, ATarget::Hand, 1),
                 Engine::ArgumentOutOfRangeError);
    auto* ability = context->GetAction<CardAbility::UsingDamageCardAbility>();
    // The call stands outside EXPECT_THROW, so the ability must hand back a task here; the error
    // may surface only once that task is run and its result is read.
    auto task = ability->ExecuteAbilityActionTask(*context, {}, nullptr, record, 1, nullptr);
    EXPECT_THROW(
        {
            Finish(task);
            task.Result();
        },
        Engine::ArgumentOutOfRangeError);
}

TEST_F(DamageAbilityTest, TheAttackOptionAndTheReactionGroupFollowTheRecordAndTheCard) {
    struct OptionCase {
        const char* effectValue2;
        MstAbility::AttackOption option;
    };
    // The option is read from effectValue2, where the text "0" counts the same as the name
    // "Penetration". Text that names no option, such as "rg_hit", gives Invalid instead of an
    // error, and the damage value stays 3 in every row.
    for (const auto& c : std::vector<OptionCase>{{"Penetration", MstAbility::AttackOption::Penetration},
                                                 {"0", MstAbility::AttackOption::Penetration},
                                                 {"", MstAbility::AttackOption::Invalid},
                                                 {"rg_hit", MstAbility::AttackOption::Invalid}}) {
        auto record = MakeRecord({.id = "p", .effectValue = "3", .effectValue2 = c.effectValue2});
        auto result = DamageAbility::CreateDamageResult(nullptr, *record, context->Partner());
        auto* byAbility = dynamic_cast<DamageResultByCardAbility*>(result.get());
        ASSERT_NE(byAbility, nullptr);
        EXPECT_EQ(byAbility->AttackOption(), c.option) << c.effectValue2;
        EXPECT_EQ(byAbility->Value(), 3);
    }

    CardAbilityReactionData reaction(nullptr, "rg_familiar", "rg_special", "", "", -1, "");
    auto card = MakeCard("atk", {});
    auto withGroup = MakeRecord({.id = "g", .targetReactionGroupID = "rg_record"});
    auto withoutGroup = MakeRecord({.id = "n"});
    // The order of choice depends on the card. Without one, the reaction's "rg_special" wins over
    // the record's "rg_record"; with one, the record's group wins, and the card data's own group
    // is used when the record names none.
    EXPECT_EQ(DamageAbility::GetTargetReactionGroupID(nullptr, *withGroup, &reaction), "rg_special");
    EXPECT_EQ(DamageAbility::GetTargetReactionGroupID(card.get(), *withGroup, &reaction), "rg_record");
    EXPECT_EQ(DamageAbility::GetTargetReactionGroupID(card.get(), *withoutGroup, nullptr),
              card->CardData()->GetTargetReactionGroupID());
    EXPECT_EQ(DamageAbility::GetTargetReactionGroupID(nullptr, *withoutGroup, nullptr), "");
}

TEST_F(DamageAbilityTest, AssignmentDamageHitsOnlyForARandomEnemyRecord) {
    AddEnemy("slime");
    for (ATarget target : {ATarget::SelectedEnemy, ATarget::AllEnemy, ATarget::Player}) {
        // The record sets no effect value, so the 9 seen further down can only come from the
        // argument. These targets must end quietly even though a living enemy is on the field.
        auto record = MakeRecord({.id = "x", .target = target});
        auto task = DamageAbility::AssignmentDamageTask(*context, 9, "rg", nullptr, *record);
        ASSERT_TRUE(Finish(task));
    }
    EXPECT_TRUE(hitLog.empty());
    auto random = MakeRecord({.id = "x", .target = ATarget::RandomEnemy});
    auto task = DamageAbility::AssignmentDamageTask(*context, 9, "rg", nullptr, *random);
    ASSERT_TRUE(Finish(task));
    ASSERT_EQ(hitLog.size(), 1u);
    EXPECT_EQ(hitLog[0].value, 9);
}

TEST_F(DamageAbilityTest, HealthLossPassesEveryEffectAndRaisesNoTokenDamage) {
    auto* partner = context->Partner();
    int healthNotices = 0;
    auto notices = partner->Health().OnTakeDamage().Subscribe([&](const auto&) { ++healthNotices; });
    DamageAbility::ReduceHP(*context, 12);
    // Losing 12 to reach 38 means the partner began with 50. The health object sends its notice,
    // but the token stream behind hitLog stays silent.
    EXPECT_EQ(partner->Health().CurrentValue(), 38);
    EXPECT_EQ(healthNotices, 1);
    EXPECT_TRUE(hitLog.empty());
    // Asks for more than the 38 left, which must kill the partner.
    DamageAbility::ReduceHP(*context, 100);
    EXPECT_TRUE(partner->IsDead());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
