/*
 * Checks how a Buff classifies its type, finds its display texts and parses its two effect values.
 * The texts come from the database published through the MstMemoryManager singleton, so the
 * fixture publishes one with a single glossary row and captures the log beside it. Both are shared
 * state and are taken down after each test. MakeBuff gives each record the ID b1, which reappears
 * in the expected log lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using BT = Buff::BuffType;
using Affect = Buff::BuffAffectType;

// Either value may be null; the type conversion cases below pass null on purpose.
Buff MakeBuff(BT type, const char* value = "", const char* value2 = "") {
    return Buff(Buff::Fields{"b1", type, value, value2, Buff::BuffDebuffOption::InValid});
}

class BattleBuffs : public testing::Test {
protected:
    void SetUp() override {
        MemoryDatabase::Slots slots;
        slots[*TableSlot("Glossary")] = std::make_shared<const GlossaryTable>(std::vector{
            std::make_shared<const Glossary>(
                Glossary::Fields{"g1", "Strength", "ja", "筋力", "攻撃が上がる", "Icons/str.png"})});
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
        Engine::Log::AddSink(&sink);
    }
    void TearDown() override {
        // The log was given the address of a fixture member, so the sink has to be removed before
        // the fixture is destroyed.
        Engine::Log::RemoveSink(&sink);
        MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    Engine::CaptureSink sink;
};

TEST_F(BattleBuffs, EveryTypeHasItsFixedClassification) {
    // The index is the numeric value of the type, so the entries must stay in numeric order.
    // Protection, for example, is 13, and entry 13 is Affect::Buff.
    const Affect expected[36] = {
        Affect::Buff,   Affect::Debuff, Affect::Debuff, Affect::Buff,   Affect::Buff,   Affect::Debuff,
        Affect::Debuff, Affect::Debuff, Affect::Debuff, Affect::Debuff, Affect::Debuff, Affect::Buff,
        Affect::Debuff, Affect::Buff,   Affect::Buff,   Affect::Buff,   Affect::Buff,   Affect::Debuff,
        Affect::Buff,   Affect::Debuff, Affect::Debuff, Affect::Debuff, Affect::Buff,   Affect::Debuff,
        Affect::Buff,   Affect::Buff,   Affect::Buff,   Affect::Buff,   Affect::Buff,   Affect::Buff,
        Affect::Debuff, Affect::Debuff, Affect::AbilityEffect, Affect::AbilityEffect, Affect::AbilityEffect,
        Affect::AbilityEffect,
    };
    int buffs = 0, debuffs = 0;
    for (int value = 0; value < 36; ++value) {
        Buff buff = MakeBuff(static_cast<BT>(value));
        std::string name = Engine::EnumName(buff.Type());
        EXPECT_EQ(buff.AffectType(), expected[value]) << name;
        EXPECT_EQ(buff.IsBuff(), expected[value] == Affect::Buff) << name;
        EXPECT_EQ(buff.IsDebuff(), expected[value] == Affect::Debuff) << name;
        buffs += buff.IsBuff();
        debuffs += buff.IsDebuff();
    }
    // 16 buffs and 16 debuffs leave four of the 36 types, the ability effects, for which IsBuff
    // and IsDebuff are both false.
    EXPECT_EQ(buffs, 16);
    EXPECT_EQ(debuffs, 16);
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
    EXPECT_EQ(MakeBuff(BT::Guts).AffectType(), Affect::AbilityEffect);
    EXPECT_EQ(MakeBuff(BT::Protection).AffectType(), Affect::Buff);
}

TEST_F(BattleBuffs, TypesOutsideTheTableLogEveryTimeAndAreNeither) {
    for (int value : {-1, 36, 1000, -7}) {
        // Without this the errors of earlier values would add up and break the count below.
        sink.Clear();
        Buff buff = MakeBuff(static_cast<BT>(value));
        EXPECT_EQ(buff.AffectType(), Affect::InValid);
        EXPECT_FALSE(buff.IsBuff());
        EXPECT_FALSE(buff.IsDebuff());
        auto errors = sink.Lines(Engine::LogLevel::Error);
        // AffectType, IsBuff and IsDebuff each classify the type anew and each log once, which
        // makes three errors per value.
        ASSERT_EQ(errors.size(), 3u) << value;
        // -1 is the member InValid and prints its name. The other values have no member and print
        // as numbers, as in "Buff=b1:36".
        std::string typeName = value == -1 ? "InValid" : std::to_string(value);
        EXPECT_EQ(errors[0], "Buff=b1:" + typeName + "は使用できません。");
    }
}

TEST_F(BattleBuffs, TypeTextsComeFromTheGlossaryByMemberName) {
    // The glossary key is the member name "Strength". Poison has no row, so its texts are empty.
    Buff strength = MakeBuff(BT::Strength);
    EXPECT_EQ(strength.BuffTypeName(), "筋力");
    EXPECT_EQ(strength.BuffTypeText(), "攻撃が上がる");
    EXPECT_EQ(strength.BuffTypeIcon(), "Icons/str.png");
    Buff poison = MakeBuff(BT::Poison);
    EXPECT_EQ(poison.BuffTypeName(), "");
    EXPECT_EQ(poison.BuffTypeIcon(), "");
}

TEST_F(BattleBuffs, ParseMembersAndTypeConversions) {
    EXPECT_EQ(MakeBuff(BT::Poison, "3").ParseEffectValue<std::int32_t>(0), 3);
    EXPECT_EQ(MakeBuff(BT::Poison, "").ParseEffectValue<std::int32_t>(0), 0);
    EXPECT_EQ(MakeBuff(BT::Poison, "Strength").ParseEffectValue(BT::AttackUp), BT::Strength);
    EXPECT_EQ(MakeBuff(BT::Poison, "", "4").ParseEffectValue2<std::int32_t>(0), 4);

    // "InValid" and "-1" can be read, yet count as failure and leave InValid in the result. Text
    // that cannot be read also returns false but leaves AttackUp, so the result means nothing
    // unless the call returned true.
    struct Case {
        const char* text;
        bool ok;
        BT result;
    } cases[] = {
        {"Strength", true, BT::Strength}, {"13", true, BT::Protection}, {"AttackUp", true, BT::AttackUp},
        {"InValid", false, BT::InValid},  {"-1", false, BT::InValid},   {"Nothing", false, BT::AttackUp},
        {"", false, BT::AttackUp},        {nullptr, false, BT::AttackUp},
    };
    for (const auto& c : cases) {
        // No case expects Guts, so a call that left its output untouched would fail the
        // comparison.
        BT result = BT::Guts;
        EXPECT_EQ(MakeBuff(BT::Poison, c.text).TryGetBuffType(result), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(result, c.result) << (c.text ? c.text : "null");
        BT result2 = BT::Guts;
        EXPECT_EQ(MakeBuff(BT::Poison, "", c.text).TryGetBuffType2(result2), c.ok);
        EXPECT_EQ(result2, c.result);
    }
}

}  // namespace
}  // namespace Zelt::App::Mst
