/*
 * Exercises the status effects of battle tokens through their real container: storing, merging,
 * ordering and removing entries, and what they do to damage, health, power, money and newcomers.
 * Most tests store effects with Apply, trigger them with Hit or ExecuteAffect, pass turn ends with
 * ExecuteDecrement, and read the token or its box afterwards. HitRoadTest instead sends whole hits
 * through TakeDamageTask and counts the frames they take. Tests whose effects deal damage of their
 * own set up a HeadlessViewSet on the context first and step frames with Settle before reading
 * health.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/runtime/Log.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Mst::Class::Buff;
using StatusAffects::BuffAffectType;
using StatusAffects::BuffType;
using StatusAffects::StatusAffectCondition;
using StatusAffects::AffectDecrementTimingType;
using TokenOperator::EmptyToken;
using TokenOperator::Token;

// Registers its own address as a log sink and withdraws it in the destructor, so an instance must
// stay alive, in place, around the code whose messages it collects. Lines are kept whatever their
// level.
class LogLines final : public Engine::ILogSink {
public:
    LogLines() { Engine::Log::AddSink(this); }
    ~LogLines() override { Engine::Log::RemoveSink(this); }
    void Write(const Engine::LogMessage& message) override { lines.push_back(message.text); }
    bool Contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

class StatusAffectTest : public BattleTest {
protected:
    StatusAffectTest() {
        // An empty database: the effects' display names come from its glossary.
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        MakeContext(nullptr, 50, 50);
    }

    // Builds a record in memory, with no table row behind it. The values stay text because an
    // effect may read a number ("50") or a type name ("Confusion") from them; the last container
    // test shows how unreadable text is treated.
    static std::shared_ptr<const Buff> Record(BuffType type, std::string value = "1", std::string value2 = "") {
        Buff::Fields f{};
        f.ID = "b_" + std::string(Engine::EnumName(type));
        f.Type = type;
        f.EffectValue = value;
        f.EffectValue2 = value2;
        f.Option = Buff::BuffDebuffOption::InValid;
        return std::make_shared<const Buff>(std::move(f));
    }
    // Applies without waiting; every effect here completes its add at once.
    static void Apply(Token& to, BuffType type, std::string value = "1", std::string value2 = "",
                      Token* from = nullptr) {
        // Without a from, the effect has no giver. Tests of effects that answer the giver, such as
        // Counterplot, Alignment and MoneyFluctuation, have to pass one.
        to.AddStatusAffectTask(Record(type, std::move(value), std::move(value2)), from, nullptr,
                               StatusAffectedOption::None)
            .Forget();
    }
    static StatusAffect& Box(Token& token) { return *token.Container(); }
    // Runs the Damaged effects on a hit and returns what is left of it. The hit is not handed to
    // Health here, so a token can be hit again with its health unchanged. The default attacker is
    // the shared EmptyToken, not null.
    static int Hit(Token& token, int damage, Token* attacker = &EmptyToken::Instance()) {
        DamageResult hit(damage, attacker);
        Box(token).ExecuteAffect(StatusAffectCondition::Damaged, hit);
        return hit.Value();
    }
    // Lists the types in stored order, which is not the order they act in: priority comes first
    // there, and the stored position settles ties.
    static std::vector<BuffType> Order(const StatusAffect& box) {
        std::vector<BuffType> types;
        for (auto* affect : box.GetAllAffects()) types.push_back(affect->Type());
        return types;
    }
    // The default 120 frames are two seconds, going by the half-second pause that HitRoadTest
    // measures as 30 frames.
    void Settle(int frames = 120) { app.StepFrames(frames); }

    Token& P() { return *context->Partner(); }
};

// ---- the container ----

TEST_F(StatusAffectTest, ANewTypeTakesTheLatestVacatedSlotAndPriorityTiesFollowTheTable) {
    auto& box = Box(P());
    Apply(P(), BuffType::Softening);
    Apply(P(), BuffType::Protection, "5");
    Apply(P(), BuffType::Reflection);
    Apply(P(), BuffType::Flight);
    // The slots are now Softening 0, Protection 1, Reflection 2, Flight 3. The order of these two
    // removals decides the outcome: the other way round, Invincible would land in slot 1 and
    // Endurance in slot 2.
    box.Remove(BuffType::Protection);
    box.Remove(BuffType::Reflection);
    Apply(P(), BuffType::Invincible);  // into Reflection's slot, vacated last
    Apply(P(), BuffType::Endurance);   // into Protection's slot
    Apply(P(), BuffType::Curse);       // after every entry
    EXPECT_EQ(Order(box), (std::vector<BuffType>{BuffType::Softening, BuffType::Endurance, BuffType::Invincible,
                                                 BuffType::Flight, BuffType::Curse}));
}

TEST_F(StatusAffectTest, AfterARemovalTheNextTypeActsInTheVacatedPosition) {
    // Protection before Softening: (10 - 5) × 1.5 = 7.5 → 8; the other way round 15 - 5 = 10.
    TestEnemy e1("e1", context.get(), 100, 100);
    Apply(e1, BuffType::Softening, "3");
    Apply(e1, BuffType::Protection, "5");
    EXPECT_EQ(Hit(e1, 10), 10);

    TestEnemy e2("e2", context.get(), 100, 100);
    // Reflection is here to hold the position ahead of Softening. Once it is removed, Protection
    // takes that position although it is added last, and so cuts the hit before Softening
    // multiplies it.
    Apply(e2, BuffType::Reflection, "3");
    Apply(e2, BuffType::Softening, "3");
    Box(e2).Remove(BuffType::Reflection);
    Apply(e2, BuffType::Protection, "5");
    EXPECT_EQ(Hit(e2, 10), 8);
    Settle();
}

TEST_F(StatusAffectTest, ATypeWithoutAClassLogsTheWarningAndIsSkipped) {
    LogLines log;
    for (BuffType type : {BuffType::Paralysis, BuffType::Slow, BuffType::Bind, BuffType::LifeTime, BuffType::ArmorBreak,
                          BuffType::InValid}) {
        Apply(P(), type);
        EXPECT_FALSE(Box(P()).HasAffect(type));
    }
    EXPECT_TRUE(log.Contains("<color=red>指定のステータス効果は未実装です：対象["));
    EXPECT_TRUE(Box(P()).GetAllAffects().empty());
    // The counter is static and shared by all tokens, so an add that stopped early without
    // lowering it again would still show here.
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
    // Calls the factory directly with a value cast from 36. It throws, whereas the types in the
    // loop above, added through the token, end in a logged warning.
    StatusAffects::StatusAffectBase::Package bad{Record(static_cast<BuffType>(36)), &EmptyToken::Instance(), &P(),
                                                 StatusAffectedOption::None, nullptr};
    EXPECT_THROW(StatusAffects::CreateStatusAffect(bad, P().StatusAffect(), context.get()),
                 Engine::ArgumentOutOfRangeError);
}

TEST_F(StatusAffectTest, AMergeKeepsTheStoredObjectAndAddsToTheBuffTotal) {
    auto& box = Box(P());
    int news = 0, adds = 0;
    auto s1 = P().OnNewStatusAffectAsObservable().Subscribe([&](auto*) { ++news; });
    auto s2 = P().OnAddStatusAffectAsObservable().Subscribe([&](const auto&) { ++adds; });
    Apply(P(), BuffType::Reflection, "2");
    StatusAffects::StatusAffectBase* first = nullptr;
    ASSERT_TRUE(box.TryGetAffect(BuffType::Reflection, first));
    Apply(P(), BuffType::Reflection, "3");
    StatusAffects::StatusAffectBase* again = nullptr;
    box.TryGetAffect(BuffType::Reflection, again);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->EffectValueInt.Value(), 5);
    // The total follows the effect's value, not the number of adds: 2 + 3 = 5. A turn end lowers
    // it to 4, and the removal takes away the 4 that are left.
    EXPECT_EQ(box.TotalBuffCountsRD().At(static_cast<int>(BuffType::Reflection)), 5);
    // Two adds were made, but the merge raises neither notice.
    EXPECT_EQ(news, 1);
    EXPECT_EQ(adds, 1);
    box.ExecuteDecrement(AffectDecrementTimingType::OtherTurnEnd);
    EXPECT_EQ(box.TotalBuffCountsRD().At(static_cast<int>(BuffType::Reflection)), 4);
    box.Remove(BuffType::Reflection);
    EXPECT_EQ(box.TotalBuffCountsRD().At(static_cast<int>(BuffType::Reflection)), 0);
}

TEST_F(StatusAffectTest, ACancelledNewcomerPublishesNothingAndTheEmptyTokenTakesNothing) {
    auto& box = Box(P());
    Apply(P(), BuffType::Antibody, "3");  // uses one charge on add: 2 left
    int addSelf = 0;
    // Subscribed after Antibody is in place, so its own add is not counted and the expected number
    // is 0.
    auto sub = box.OnAddSelfAsObservable().Subscribe([&](const auto&) { ++addSelf; });
    Apply(P(), BuffType::Poison, "2", "4");
    EXPECT_FALSE(box.HasAffect(BuffType::Poison));
    EXPECT_EQ(addSelf, 0);
    StatusAffects::StatusAffectBase* antibody = nullptr;
    box.TryGetAffect(BuffType::Antibody, antibody);
    // Stopping Poison costs a charge as well: 2 - 1 = 1.
    EXPECT_EQ(antibody->EffectValueInt.Value(), 1);

    // EmptyToken is one shared instance that also serves as the default attacker, so an effect
    // stored on it would carry over into other tests.
    Apply(EmptyToken::Instance(), BuffType::Protection, "5");
    EXPECT_TRUE(EmptyToken::Instance().Container()->GetAllAffects().empty());
}

TEST_F(StatusAffectTest, RemovingByKindPublishesTheKindEvenWhenNothingIsStored) {
    std::vector<bool> notices;
    auto sub = Box(P()).OnRemoveBuffDebuff().Subscribe([&](bool b) { notices.push_back(b); });
    Box(P()).RemoveAffects(BuffAffectType::Buff);
    Apply(P(), BuffType::AttackDown, "2");
    Apply(P(), BuffType::Sealing, "2");
    Apply(P(), BuffType::Guts, "50");
    Box(P()).RemoveAffects(BuffAffectType::Debuff);
    // True stands for Buff and false for Debuff. There is one notice per call: the first comes
    // from an empty box, the second covers both AttackDown and Sealing.
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
    EXPECT_EQ(Order(Box(P())), std::vector<BuffType>{BuffType::Guts});
    EXPECT_FLOAT_EQ(Box(P()).ReadOnlyPowerMagRP().Value(), 1.0f);  // AttackDown gave its share back
}

TEST_F(StatusAffectTest, TheDamagePreviewRoundsHalfToEvenAndIgnoresANegativeProtectionAdd) {
    struct Case {
        bool softening;
        int protectionAdd;
        bool flight;
        int damage;
        int expected;
    };
    const Case cases[] = {
        {true, 2, true, 7, 4},    // 10.5 → 10, 8, 4
        {true, 0, false, 5, 8},   // 7.5 → 8
        {false, 0, true, 5, 2},   // 2.5 → 2
        {false, -3, false, 5, 5}, // a negative add counts as 0
    };
    for (const auto& c : cases) {
        // A new token for each case, so no effect or addition carries over to the next.
        TestEnemy e("e", context.get(), 100, 100);
        if (c.softening) Apply(e, BuffType::Softening);
        if (c.flight) Apply(e, BuffType::Flight);
        // Written straight to the property, with no Protection stored. The preview subtracts the
        // addition by itself, as in the first case: 10 - 2 = 8.
        Box(e).ProtectionAddRP().SetValue(c.protectionAdd);
        EXPECT_EQ(Box(e).CalcAffectDamageValue(c.damage), c.expected) << c.damage;
    }
}

// ---- damage modifiers ----

TEST_F(StatusAffectTest, SofteningMultipliesByOneAndAHalfTiesToEven) {
    // Halves go to the even neighbour: 5 × 1.5 = 7.5 gives 8, 7 × 1.5 = 10.5 gives 10, 3 × 1.5 =
    // 4.5 gives 4.
    for (auto [damage, expected] : {std::pair{5, 8}, {7, 10}, {3, 4}, {0, 0}, {1, 2}}) {
        TestEnemy e("e", context.get(), 100, 100);
        Apply(e, BuffType::Softening);
        EXPECT_EQ(Hit(e, damage), expected) << damage;
    }
}

TEST_F(StatusAffectTest, FlightHalvesTwoHitsRoundingUpAndATurnEndRefillsIt) {
    TestEnemy e("e", context.get(), 100, 100);
    // The 9 has no say in the number of charges; Flight works with two.
    Apply(e, BuffType::Flight, "9");
    // The preview and the real hit round differently: 5 / 2 = 2.5 is shown as 2, but the hit below
    // deals 3.
    EXPECT_EQ(Box(e).CalcAffectDamageValue(5), 2);
    EXPECT_EQ(Hit(e, 5), 3);
    // One charge was spent, so without the refill the 7 two lines down would arrive in full. With
    // it, 5 and 7 are halved to 3 and 4, and Flight is gone for the third hit.
    Box(e).ExecuteDecrement(AffectDecrementTimingType::OtherTurnEnd);  // refilled to 2
    EXPECT_EQ(Hit(e, 5), 3);
    EXPECT_EQ(Hit(e, 7), 4);
    EXPECT_FALSE(Box(e).HasAffect(BuffType::Flight));
    EXPECT_EQ(Hit(e, 7), 7);
}

TEST_F(StatusAffectTest, ProtectionCutsUntilItRunsOutAndPenetrationPassesIt) {
    // The cut is the smaller of protection and damage, and the entry goes once nothing is left of
    // it. Protection 5 against 8 cuts 5 and lets 3 through; 10 against 4 cuts 4 and keeps 6; 5
    // against 5 lets nothing through but is still used up.
    struct Case {
        int protection;
        int damage;
        int expectedDamage;
        bool removed;
        int cut;
        int remaining;  // the protection left, while it stays
    };
    for (const auto& c : {Case{5, 8, 3, true, 5, 0}, Case{10, 4, 0, false, 4, 6}, Case{5, 5, 0, true, 5, 0},
                          Case{7, 6, 0, false, 6, 1}}) {
        SCOPED_TRACE(std::to_string(c.protection) + " against " + std::to_string(c.damage));
        TestEnemy e("e", context.get(), 100, 100);
        Apply(e, BuffType::Protection, std::to_string(c.protection));
        std::vector<int> cuts;
        auto sub = Box(e).OnAffectAsObservable().Subscribe([&](const auto& ev) { cuts.push_back(std::get<1>(ev).CutValue); });
        DamageResult hit(c.damage, &EmptyToken::Instance());
        Box(e).ExecuteAffect(StatusAffectCondition::Damaged, hit);
        EXPECT_EQ(hit.Value(), c.expectedDamage);
        EXPECT_EQ(hit.DamageRemovedValue(), c.cut);
        EXPECT_EQ(!Box(e).HasAffect(BuffType::Protection), c.removed);
        // One notice per hit, carrying the amount cut and not the protection that remains.
        EXPECT_EQ(cuts, std::vector<int>{c.cut});
        StatusAffects::StatusAffectBase* left = nullptr;
        if (!c.removed && Box(e).TryGetAffect(BuffType::Protection, left)) {
            EXPECT_EQ(left->EffectValueInt.Value(), c.remaining);
        }
    }
    TestEnemy e("e", context.get(), 100, 100);
    Apply(e, BuffType::Protection, "5");
    DamageResultByAttackOption pierce(8, &EmptyToken::Instance(), DamageResultByAttackOption::AttackOptionType::Penetration);
    Box(e).ExecuteAffect(StatusAffectCondition::Damaged, pierce);
    EXPECT_EQ(pierce.Value(), 8);
    // A value below 1 is never stored; a turn end takes the whole value.
    Apply(e, BuffType::Protection, "0");
    StatusAffects::StatusAffectBase* p = nullptr;
    Box(e).TryGetAffect(BuffType::Protection, p);
    // Still the 5 applied above: the piercing hit used none of it, and the add of 0 neither
    // lowered nor replaced it.
    EXPECT_EQ(p->EffectValueInt.Value(), 5);
    Box(e).ExecuteDecrement(AffectDecrementTimingType::OtherTurnEnd);
    EXPECT_FALSE(Box(e).HasAffect(BuffType::Protection));
}

TEST_F(StatusAffectTest, EnduranceLeavesOneHitPointAndInvincibleTakesEverything) {
    TestEnemy e("e", context.get(), 10, 10);
    Apply(e, BuffType::Endurance, "1");
    // With 10 health the 25 is cut to 9, which leaves 1. That spends the single charge, so the
    // same hit then passes whole.
    EXPECT_EQ(Hit(e, 25), 9);
    EXPECT_FALSE(Box(e).HasAffect(BuffType::Endurance));
    EXPECT_EQ(Hit(e, 25), 25);

    TestEnemy f("f", context.get(), 10, 10);
    Apply(f, BuffType::Invincible, "2");
    Apply(f, BuffType::Invincible, "3");
    StatusAffects::StatusAffectBase* inv = nullptr;
    Box(f).TryGetAffect(BuffType::Invincible, inv);
    EXPECT_EQ(inv->EffectValueInt.Value(), 2);  // a merge leaves it unchanged
    EXPECT_EQ(Hit(f, 25), 0);
}

TEST_F(StatusAffectTest, ReflectionSendsBackAFifthTruncatedAndIsNotAnsweredByReflection) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    // The pairs are the damage dealt and the share sent back: 9 / 5 = 1.8 gives 1, 24 / 5 = 4.8
    // gives 4, and 4 / 5 gives 0. The stored 2 does not enter the amount.
    for (auto [damage, back] : {std::pair{9, 1}, {24, 4}, {4, 0}}) {
        TestEnemy enemy("e", context.get(), 100, 100);
        TestEnemy target("t", context.get(), 100, 100);
        Apply(target, BuffType::Reflection, "2");
        Apply(enemy, BuffType::Reflection, "2");
        auto task = target.TakeDamageTask(std::make_shared<DamageResult>(damage, &enemy), scene.Token());
        // The reflected damage needs frames to arrive. Both tokens also end with this pass of the
        // loop while the hit points at the enemy, so the task has to be finished by then.
        Settle();
        EXPECT_TRUE(task.IsDone());
        EXPECT_EQ(target.Health().CurrentValue(), 100 - damage);
        EXPECT_EQ(enemy.Health().CurrentValue(), 100 - back) << damage;
    }
}

// ---- turn starts and direct runs ----

TEST_F(StatusAffectTest, RegeneHealsFivePercentAtLeastOneTiesToEven) {
    // A twentieth of the maximum, halves to even: 50 gives 2.5 and heals 2, 30 gives 1.5 and heals
    // 2. For 10 the 0.5 would round to 0, and the minimum lifts it to 1. Health starts at 1 to
    // leave room for the heal.
    for (auto [max, heal] : {std::pair{50, 2}, {10, 1}, {30, 2}, {100, 5}}) {
        TestEnemy e("e", context.get(), max, 1);
        Apply(e, BuffType::Regene, "2");
        Box(e).ExecuteAffect(StatusAffectCondition::TurnStart, e);
        EXPECT_EQ(e.Health().CurrentValue(), 1 + heal) << max;
    }
}

TEST_F(StatusAffectTest, ToxicCalamityDealsFivePercentTruncatedPastProtection) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    // Here the twentieth is cut off, with no minimum: 19 gives 0.95 and deals 0, 30 gives 1.5 and
    // deals 1, 50 gives 2.5 and deals 2. The Protection of 10 would swallow these amounts if it
    // applied.
    for (auto [max, damage] : {std::pair{19, 0}, {30, 1}, {50, 2}}) {
        TestEnemy e("e", context.get(), max, max);
        Apply(e, BuffType::Protection, "10");
        Apply(e, BuffType::ToxicCalamity, "1");
        Box(e).ExecuteAffect(StatusAffectCondition::TurnStart, e);
        Settle();
        EXPECT_EQ(e.Health().CurrentValue(), max - damage) << max;
        // Its value of 1 is used up by the one turn start, even when the damage came to 0.
        EXPECT_FALSE(Box(e).HasAffect(BuffType::ToxicCalamity));
    }
}

TEST_F(StatusAffectTest, PoisonAndCurseDealTheirDamageInFull) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    TestEnemy e("e", context.get(), 50, 50);
    Apply(e, BuffType::Protection, "10");
    Apply(e, BuffType::Flight);
    // The first value is the number of turns, the second the damage: 50 - 4 = 46 below, and two
    // ends of the holder's own turn remove it.
    Apply(e, BuffType::Poison, "2", "4");
    Box(e).ExecuteAffect(StatusAffectCondition::TurnStart, e);
    Settle();
    EXPECT_EQ(e.Health().CurrentValue(), 46);
    StatusAffects::StatusAffectBase* p = nullptr;
    Box(e).TryGetAffect(BuffType::Protection, p);
    // Protection still holds its full 10, so Poison went past it and did not merely outlast it.
    EXPECT_EQ(p->EffectValueInt.Value(), 10);
    Box(e).ExecuteDecrement(AffectDecrementTimingType::SelfTurnEnd);
    Box(e).ExecuteDecrement(AffectDecrementTimingType::SelfTurnEnd);
    EXPECT_FALSE(Box(e).HasAffect(BuffType::Poison));

    Apply(P(), BuffType::Curse, "1");
    // Runs one effect by its type, without a condition such as TurnStart to trigger it. The return
    // value tells that it ran.
    EXPECT_TRUE(Box(P()).TryExecuteAffect(BuffType::Curse, P()));
    Settle();
    EXPECT_EQ(P().Health().CurrentValue(), 48);
}

TEST_F(StatusAffectTest, GutsHealsItsPercentOfTheMaximumOnceTiesToEven) {
    TestEnemy e("e", context.get(), 41, 10);
    Apply(e, BuffType::Guts, "50");
    // Damage goes straight to Health, without running the Damaged effects first, and Guts still
    // answers. So the rescue belongs to Health's handling of a lethal hit: 30 against 10 would
    // kill, and the holder is set to half of 41.
    e.Health().TakeDamage(std::make_shared<DamageResult>(30, &EmptyToken::Instance()), e);
    EXPECT_EQ(e.Health().CurrentValue(), 20);  // 20.5 → 20
    EXPECT_TRUE(e.Health().IsAlive());
    EXPECT_FALSE(Box(e).HasAffect(BuffType::Guts));
}

// ---- attack and defence modifiers ----

TEST_F(StatusAffectTest, AttackUpAndDownMoveTheMagnificationOnceAndLastTheSummedTurns) {
    struct Case {
        BuffType type;
        AffectDecrementTimingType timing;
        float stored;
    };
    // The two kinds run down at different turn ends, AttackUp at OtherTurnEnd and AttackDown at
    // SelfTurnEnd. The merge adds turns, 1 + 2 = 3, but not strength: AttackUp stays at 1.5
    // through two turn ends and the third restores 1.0.
    for (const auto& c : {Case{BuffType::AttackUp, AffectDecrementTimingType::OtherTurnEnd, 1.5f},
                          Case{BuffType::AttackDown, AffectDecrementTimingType::SelfTurnEnd, 0.75f}}) {
        TestEnemy e("e", context.get(), 10, 10);
        Apply(e, c.type, "1");
        Apply(e, c.type, "2");
        EXPECT_FLOAT_EQ(Box(e).ReadOnlyPowerMagRP().Value(), c.stored);
        Box(e).ExecuteDecrement(c.timing);
        Box(e).ExecuteDecrement(c.timing);
        EXPECT_FLOAT_EQ(Box(e).ReadOnlyPowerMagRP().Value(), c.stored);
        Box(e).ExecuteDecrement(c.timing);
        EXPECT_FLOAT_EQ(Box(e).ReadOnlyPowerMagRP().Value(), 1.0f);
        EXPECT_FALSE(Box(e).HasAffect(c.type));
    }
}

TEST_F(StatusAffectTest, StrengthStacksKeepTheirOwnLives) {
    // The first value is the power, the second the life in turns. Together they give 3 + 2 = 5.
    // One turn end takes the 3 with its life of 1, while the 2 with a life of 0 stays until it is
    // removed.
    Apply(P(), BuffType::Strength, "3", "1");
    Apply(P(), BuffType::Strength, "2", "0");
    EXPECT_FLOAT_EQ(Box(P()).ReadOnlyPowerAddRP().Value(), 5.0f);
    Box(P()).ExecuteDecrement(AffectDecrementTimingType::OtherTurnEnd);
    EXPECT_FLOAT_EQ(Box(P()).ReadOnlyPowerAddRP().Value(), 2.0f);
    Box(P()).RemoveAffects(BuffAffectType::Buff);
    EXPECT_FLOAT_EQ(Box(P()).ReadOnlyPowerAddRP().Value(), 0.0f);
}

TEST_F(StatusAffectTest, DexterityRaisesANewProtection) {
    // Dexterity has to be there first, since it acts on the Protection as that is added: 5 + 2 =
    // 7.
    Apply(P(), BuffType::Dexterity, "2");
    Apply(P(), BuffType::Protection, "5");
    StatusAffects::StatusAffectBase* p = nullptr;
    Box(P()).TryGetAffect(BuffType::Protection, p);
    EXPECT_EQ(p->EffectValueInt.Value(), 7);
}

// ---- reactions to newcomers ----

TEST_F(StatusAffectTest, CounterplotSendsADebuffBackAndAlignmentCopiesIt) {
    TestEnemy enemy("e", context.get(), 50, 50);
    Apply(P(), BuffType::Counterplot, "2");
    // The giver is needed here: Counterplot keeps the debuff off its holder and puts it on the
    // token that sent it.
    Apply(P(), BuffType::Sealing, "2", "", &enemy);
    EXPECT_FALSE(Box(P()).HasAffect(BuffType::Sealing));
    EXPECT_TRUE(Box(enemy).HasAffect(BuffType::Sealing));

    TestEnemy other("o", context.get(), 50, 50);
    Apply(other, BuffType::Alignment, "2");
    // Alignment does not protect its holder. Restraint lands on both the holder and the giver.
    Apply(other, BuffType::Restraint, "2", "", &enemy);
    EXPECT_TRUE(Box(other).HasAffect(BuffType::Restraint));
    EXPECT_TRUE(Box(enemy).HasAffect(BuffType::Restraint));
}

TEST_F(StatusAffectTest, ABouncedDebuffIsNeverPassedOnAgain) {
    // Counterplot sends back to the Alignment holder, who would copy it back without end.
    TestEnemy enemy("e", context.get(), 50, 50);
    Apply(P(), BuffType::Counterplot, "2");
    Apply(enemy, BuffType::Alignment, "2");
    int adds = 0;
    // This stream covers every token, so a total of 1 means the debuff landed on the enemy and was
    // not copied from there.
    auto sub = Token::OnAnyStatusAffectAsObservable().Subscribe([&](const auto&) { ++adds; });
    Apply(P(), BuffType::Sealing, "2", "", &enemy);
    EXPECT_FALSE(Box(P()).HasAffect(BuffType::Sealing));
    EXPECT_TRUE(Box(enemy).HasAffect(BuffType::Sealing));
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
}

TEST_F(StatusAffectTest, GuardsImmunitiesAndSkipsStopTheirNewcomers) {
    auto& box = Box(P());
    Apply(P(), BuffType::AttackDown, "2");
    // Immunity also clears what is already stored: AttackDown leaves and the magnification returns
    // to 1.0. The same debuff is then refused when it is applied again.
    Apply(P(), BuffType::AttackDownImmunity, "2");
    EXPECT_FALSE(box.HasAffect(BuffType::AttackDown));
    EXPECT_FLOAT_EQ(box.ReadOnlyPowerMagRP().Value(), 1.0f);
    Apply(P(), BuffType::AttackDown, "2");
    EXPECT_FALSE(box.HasAffect(BuffType::AttackDown));

    // The first value is the name of the type to keep out, not a number.
    Apply(P(), BuffType::BuffDebuffGuard, "Confusion", "0");
    Apply(P(), BuffType::Confusion, "2");
    EXPECT_FALSE(box.HasAffect(BuffType::Confusion));

    // One charge stops one debuff and is then gone, so the second Provocation lands.
    Apply(P(), BuffType::DebuffSkip, "1");
    Apply(P(), BuffType::Provocation, "1");
    EXPECT_FALSE(box.HasAffect(BuffType::Provocation));
    EXPECT_FALSE(box.HasAffect(BuffType::DebuffSkip));
    Apply(P(), BuffType::Provocation, "1");
    EXPECT_TRUE(box.HasAffect(BuffType::Provocation));

    // The two adds sum to two charges: two hits of 9 are reduced to 0 and the third arrives whole.
    Apply(P(), BuffType::DamageSkip, "1");
    Apply(P(), BuffType::DamageSkip, "1");
    EXPECT_EQ(Hit(P(), 9), 0);
    EXPECT_EQ(Hit(P(), 9), 0);
    EXPECT_EQ(Hit(P(), 9), 9);
}

TEST_F(StatusAffectTest, MoneyFluctuationMovesOnlyWhatTheHolderHas) {
    TestEnemy enemy("e", context.get(), 50, 50);
    P().Money().Set(3);
    // Starts at -1 so that a missing notice cannot be mistaken for an amount of 0.
    int announced = -1;
    auto sub = P().OnStatusAffectAsObservable().Subscribe([&](const auto& a) { announced = a->EffectValueInt.Value(); });
    Apply(P(), BuffType::MoneyFluctuation, "10", "", &enemy);
    EXPECT_EQ(P().Money().TotalCoin(), 0);
    EXPECT_EQ(enemy.Money().TotalCoin(), 3);
    // The notice carries the 3 coins really moved, not the 10 asked for, so listeners can show the
    // true amount.
    EXPECT_EQ(announced, 3);
}

TEST_F(StatusAffectTest, AnEffectValueReadsItsBonusOrABuffTypeName) {
    auto package = std::make_shared<StatusAffects::StatusAffectAdditionalPackage>();
    package->AddEffectValue(BuffType::Reflection, 2);
    // The effects in this test are built directly, without a container, to look at how the
    // constructor reads its package. The bonus for Reflection applies here: 3 + 2 = 5.
    StatusAffects::StatusAffectBase::Package pk{Record(BuffType::Reflection, "3"), &EmptyToken::Instance(), &P(),
                                                StatusAffectedOption::None, package};
    StatusAffects::BuffReflection withBonus(pk, context.get());
    EXPECT_EQ(withBonus.EffectValueInt.Value(), 5);
    // The package still carries the bonus, but with a type name as the value it is not added: the
    // number is 0 and the type is published separately.
    pk.Buff = Record(BuffType::Reflection, "Softening");
    StatusAffects::BuffReflection named(pk, context.get());
    EXPECT_EQ(named.EffectValueInt.Value(), 0);
    EXPECT_EQ(named.ReadOnlyEffectValueBuffType().Value(), BuffType::Softening);
    pk.Buff = Record(BuffType::Reflection, "3x");
    StatusAffects::BuffReflection junk(pk, context.get());
    EXPECT_EQ(junk.EffectValueInt.Value(), 2);  // reads as 0, then the bonus
    int fired = 0;
    auto sub = junk.OnRemoveAffectAsObservable().Subscribe([&](const Engine::Unit&) { ++fired; });
    // Removing twice must notify once, or listeners would do their clean-up again for an effect
    // already gone.
    junk.Remove();
    junk.Remove();
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing

namespace Zelt::App::Battle::Testing {
namespace {

// The road of one hit through the real container, on the virtual clock.
class HitRoadTest : public StatusAffectTest {
protected:
    // Gives 0 for a task that is already done. The limit keeps a task that never ends from hanging
    // the run: the count comes back as 300 and fails the comparison with the expected frames.
    int FramesUntilDone(const Engine::Task<>& task, int limit = 300) {
        int frames = 0;
        while (!task.IsDone() && frames < limit) {
            app.StepFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(HitRoadTest, EffectsActByPriorityThenTableOrderBeforeHealthAndTheHalfSecondPause) {
    TestEnemy e("e", context.get(), 10, 10);
    Apply(e, BuffType::Endurance, "1");    // AfterDefault: last
    Apply(e, BuffType::Protection, "3");   // Default, stored before Softening
    Apply(e, BuffType::Softening, "1");    // Default
    int seen = -1;
    auto sub = e.OnDamagedAsObservable().Subscribe([&](const auto& hit) { seen = hit->Value(); });
    // 8 - 3 = 5, × 1.5 = 7.5 → 8; Endurance is not needed (10 - 8 ≥ 1).
    auto task = e.TakeDamageTask(std::make_shared<DamageResult>(8, &EmptyToken::Instance()), scene.Token());
    // No frame has been stepped yet: effects, notice and health are settled inside the call, and
    // the 30 frames checked below are the pause alone.
    EXPECT_EQ(seen, 8);
    EXPECT_EQ(e.Health().CurrentValue(), 2);
    EXPECT_TRUE(Box(e).HasAffect(BuffType::Endurance));
    EXPECT_EQ(FramesUntilDone(task), 30);
    // Now Endurance saves the holder: 20 - 0 (protection gone) → 30, cut to 1.
    auto second = e.TakeDamageTask(std::make_shared<DamageResult>(20, &EmptyToken::Instance()), scene.Token());
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(e.Health().CurrentValue(), 1);
    EXPECT_EQ(FramesUntilDone(second), 30);
}

TEST_F(HitRoadTest, InvincibleActsFirstAndTheSkipOptionBypassesEveryEffect) {
    TestEnemy e("e", context.get(), 10, 10);
    Apply(e, BuffType::Softening, "1");
    // Stored after Softening on purpose, so acting first comes from its priority and not from its
    // position.
    Apply(e, BuffType::Invincible, "1");
    auto task = e.TakeDamageTask(std::make_shared<DamageResult>(6, &EmptyToken::Instance()), scene.Token());
    EXPECT_EQ(e.Health().CurrentValue(), 10);  // 0 × 1.5 stays 0
    FramesUntilDone(task);
    // The full 6 reaches Health, 10 - 6 = 4; with Softening it would have been 9. The braces fill
    // the argument before the option.
    auto skip = e.TakeDamageTask(std::make_shared<DamageResult>(6, &EmptyToken::Instance()), scene.Token(), {},
                                 DamagedOption::SkipStatusAffect);
    EXPECT_EQ(e.Health().CurrentValue(), 4);
    FramesUntilDone(skip);
}

TEST_F(HitRoadTest, ALethalHitMeetsGutsInHealthOtherwiseTheDefeatComesASecondLater) {
    TestEnemy e("e", context.get(), 41, 5);
    Apply(e, BuffType::Guts, "50");
    auto saved = e.TakeDamageTask(std::make_shared<DamageResult>(9, &EmptyToken::Instance()), scene.Token());
    // The 9 would kill at 5 health, so Guts sets it to 41 × 0.5 = 20.5, rounded to 20. A rescued
    // token takes the usual 30 frames.
    EXPECT_EQ(e.Health().CurrentValue(), 20);
    EXPECT_EQ(FramesUntilDone(saved), 30);

    int defeats = 0;
    auto sub = e.OnDefeatAsObservable().Subscribe([&](const auto&) { ++defeats; });
    auto lethal = e.TakeDamageTask(std::make_shared<DamageResult>(25, &EmptyToken::Instance()), scene.Token());
    // The token counts as dead at once, before a frame is stepped, while its task runs for 60
    // frames instead of 30. Guts was spent on the first hit, so 25 against 20 is final.
    EXPECT_TRUE(e.IsDead());
    EXPECT_EQ(FramesUntilDone(lethal), 60);
    EXPECT_EQ(defeats, 1);
}

TEST_F(HitRoadTest, AWaitingEffectIsCompletedByTheHeadlessViews) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    auto task = P().AddStatusAffectTask(Record(BuffType::Reflection, "2"), nullptr, nullptr, StatusAffectedOption::WaitEffect);
    FramesUntilDone(task);
    EXPECT_TRUE(task.IsDone());
    // WaitEffect ties the add to the views: the one effect shown must be received once and also
    // reported complete once.
    EXPECT_EQ(views.ReceivedCount(), 1);
    EXPECT_EQ(views.CompletedCount(), 1);
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
