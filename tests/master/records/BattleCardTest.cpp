/*
 * Checks the battle card records: Card, CardLevel and CardAbility, with the tables that hold them.
 * The records resolve names and buffs through the database published in MstMemoryManager, so the
 * fixture publishes a small one and captures the log. Ability fills a set of fields that the tests
 * adjust before building a CardAbility from it. Most tests walk a case table and print the case's
 * name or text on failure. Much of what they pin down is what comes back for null, empty, unknown
 * or unreadable text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Type = CardAbility::CardAbilityType;
using Target = CardAbility::CardAbilityTarget;
using Cond = CardAbility::CardAbilityCondition;
using Sec = CardAbility::CardAbilitySecondaryCondition;
using Life = CardAbility::CardAbilityLife;
using Strings = std::vector<std::string>;

// Condition and Target are left as f{} makes them, so a test that depends on them has to set them
// itself, as Classifications does. The three enumerations set to InValid below keep an unset field
// from looking like a real choice.
CardAbility::Fields Ability(Type type, const char* value, const char* value2 = "") {
    CardAbility::Fields f{};
    f.ID = "ab";
    f.AbilityType = type;
    f.EffectValue = value;
    f.EffectValue2 = value2;
    f.SecondaryCondition = Sec::InValid;
    f.Life = Life::InValid;
    f.Reference = CardAbility::CardAbilityReference::InValid;
    return f;
}

// A database with a few buffs and glossary rows, and a captured log.
class BattleCards : public testing::Test {
protected:
    // The buff values are chosen for the count tests: guard has the first value 5 and a second
    // value that is no number, poison has 3 and 2. The glossary rows exist for "ja" only, so
    // switching the language makes lookups fail.
    void SetUp() override {
        auto buff = [](const char* id, Buff::BuffType type, const char* v, const char* v2) {
            return std::make_shared<const Buff>(Buff::Fields{id, type, v, v2, Buff::BuffDebuffOption::InValid});
        };
        auto glossary = [](const char* id, const char* master, const char* name, const char* text) {
            return std::make_shared<const Glossary>(Glossary::Fields{id, master, "ja", name, text, {}});
        };
        MemoryDatabase::Slots slots;
        slots[*TableSlot("Buff")] = std::make_shared<const BuffTable>(std::vector{
            buff("guard", Buff::BuffType::Protection, "5", "x"), buff("poison", Buff::BuffType::Poison, "3", "2")});
        slots[*TableSlot("Glossary")] = std::make_shared<const GlossaryTable>(std::vector{
            glossary("g1", "blade", "刃", ""), glossary("g2", "lv1", "斬撃", "6ダメージ")});
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
        Engine::Log::AddSink(&sink);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(&sink);
        MstMemoryManager::Instance().SetDatabase(nullptr);
        // One test installs a provider that refers to its own local variable. Left in place, it
        // would be called after that variable is gone.
        MasterLanguage::ResetProvider();
    }

    Engine::CaptureSink sink;
};

TEST_F(BattleCards, PersonalityTagsComeFromBothFieldsAndAreKept) {
    // The personality comes first, then the character. Null and empty fields add no tag, while
    // equal ones are both kept, as the last case shows.
    struct Case {
        const char* personality;
        const char* character;
        Strings tags;
    } cases[] = {
        {"blade", "chara_rin", {"blade", "chara_rin"}},
        {"", "chara_rin", {"chara_rin"}},
        {nullptr, nullptr, {}},
        {"blade", "blade", {"blade", "blade"}},
    };
    for (const auto& c : cases) {
        Card::Fields f{};
        f.Personality = c.personality;
        f.Character = c.character;
        Card card(f);
        EXPECT_EQ(card.Personalities(), c.tags) << (c.personality ? c.personality : "null");
        // Equal addresses on two calls show that the list is built once and then kept by the card.
        EXPECT_EQ(&card.Personalities(), &card.Personalities());
        for (const auto& tag : c.tags) EXPECT_TRUE(card.HasPersonality(tag));
        // An empty tag never matches, even on a card whose personality is empty, and the match is
        // case-sensitive.
        EXPECT_FALSE(card.HasPersonality(""));
        EXPECT_FALSE(card.HasPersonality("Blade"));
    }
}

TEST_F(BattleCards, NamesComeFromTheGlossaryAndAreEmptyWhenMissing) {
    Card::Fields cf{};
    cf.Personality = "blade";
    EXPECT_EQ(Card(cf).PersonalityName(), "刃");
    cf.Personality = "unknown";
    EXPECT_EQ(Card(cf).PersonalityName(), "");
    // A level finds its name and text under its own ID, here lv1, while a card uses the text of
    // its Personality field.
    CardLevel level({"lv1", "c", 1, 1, "a"});
    EXPECT_EQ(level.Name(), "斬撃");
    EXPECT_EQ(level.Text(), "6ダメージ");
    std::string language = "en_US";
    // The same level object was asked before the switch. An empty name now shows that the language
    // is read at each call and the earlier answer is not reused.
    MasterLanguage::SetProvider([&] { return language; });
    EXPECT_EQ(level.Name(), "");
}

TEST_F(BattleCards, AbilityListsDropEmptyPartsKeepSpacesAndAreCached) {
    // Empty parts between, before or after commas are dropped: "a,,b," gives two IDs, not four. A
    // null list acts like an empty one.
    CardLevel level({"lv", "c", 1, 1, "a,,b,"});
    EXPECT_EQ(level.GetAbilityIDs(), (Strings{"a", "b"}));
    EXPECT_EQ(&level.GetAbilityIDs(), &level.GetAbilityIDs());
    EXPECT_TRUE(CardLevel({"lv", "c", 1, 1, ""}).GetAbilityIDs().empty());
    EXPECT_TRUE(CardLevel({"lv", "c", 1, 1, nullptr}).GetAbilityIDs().empty());

    auto f = Ability(Type::Damage, "1");
    // Spaces are not trimmed, so " kw_b" stays a different ID from "kw_b".
    f.CommentaryGlossaryID = ",kw_a,, kw_b";
    CardAbility ability(f);
    EXPECT_EQ(ability.GetCommentaryGlossaryIDs(), (Strings{"kw_a", " kw_b"}));
    EXPECT_EQ(&ability.GetCommentaryGlossaryIDs(), &ability.GetCommentaryGlossaryIDs());
}

TEST_F(BattleCards, CardLevelKeysFindPairsAndAllLevelsOfACard) {
    auto row = [](const char* id, const char* card, int level) {
        return std::make_shared<const CardLevel>(CardLevel::Fields{id, card, level, 1, ""});
    };
    // The rows b1 and b1x share the pair (b, 1). The table can still be built and searched, and
    // the repeat shows up only when ValidateUnique runs.
    CardLevelTable table({row("a1", "a", 1), row("a2", "a", 2), row("b1", "b", 1), row("b1x", "b", 1)});
    // The pair lookup gives one record or null, while the lookup by card alone gives a range with
    // all of its levels.
    EXPECT_EQ(table.FindByCardIDAndLevel({"a", 2})->ID(), "a2");
    EXPECT_EQ(table.FindByCardIDAndLevel({"a", 3}), nullptr);
    EXPECT_EQ(table.FindByCardID("a").Count(), 2u);
    ValidationReport report;
    table.ValidateUnique(report);
    ASSERT_EQ(report.Failures().size(), 1u);
    // Only the start of the message is compared, which leaves the format of the value open.
    EXPECT_NE(report.Failures()[0].message.find("Unique failed: (CardID, Level), value = "), std::string::npos);
}

TEST_F(BattleCards, EffectValuesRoundHalfToEvenAndLogWhatDoesNotParse) {
    // A value halfway between two integers goes to the even one: 2.5 gives 2, 3.5 gives 4 and -0.5
    // gives 0. Text that cannot be read gives 0 and an error, so the log is what separates it from
    // a real zero.
    struct Case {
        const char* text;
        float asFloat;
        std::int32_t asInt;
        bool logs;
    } cases[] = {
        {"1.5", 1.5f, 2, false},   {"2.5", 2.5f, 2, false},  {"3.5", 3.5f, 4, false},
        {"-0.5", -0.5f, 0, false}, {"-2.5", -2.5f, -2, false}, {"-1.5", -1.5f, -2, false},
        {"1e1", 10.0f, 10, false}, {" 7 ", 7.0f, 7, false},   {"+3", 3.0f, 3, false},
        {"1,000", 0.0f, 0, true},  {"", 0.0f, 0, true},       {"abc", 0.0f, 0, true},
        {nullptr, 0.0f, 0, true},
    };
    for (const auto& c : cases) {
        const char* name = c.text ? c.text : "null";
        sink.Clear();
        // The same text goes into both effect values, because EffectValue2Int reads the second and
        // the other three readers the first.
        CardAbility ability(Ability(Type::Damage, c.text, c.text));
        EXPECT_EQ(ability.EffectValueFloat(), c.asFloat) << name;
        EXPECT_EQ(ability.EffectValueInt(), c.asInt) << name;
        EXPECT_EQ(ability.AttackPower(), c.asInt) << name;
        EXPECT_EQ(ability.EffectValue2Int(), c.asInt) << name;
        auto errors = sink.Lines(Engine::LogLevel::Error);
        if (c.logs) {
            // Four readers are called and each logs its own error, so a failed parse is reported
            // at every read. The message ends with the raw text, or with nothing for null.
            ASSERT_EQ(errors.size(), 4u) << name;
            EXPECT_EQ(errors[0], std::string("次のパースに失敗しました=") + (c.text ? c.text : "")) << name;
        } else {
            EXPECT_TRUE(errors.empty()) << name;
        }
    }
}

TEST_F(BattleCards, EffectValuesOutsideTheIntRangeThrowOverflow) {
    // These texts do parse as floats, NaN and Infinity included; it is the step to int that
    // throws. 2147483648 is exactly 2^31, one more than the largest int.
    for (const char* text : {"1e10", "-1e10", "NaN", "Infinity", "2147483648"}) {
        CardAbility ability(Ability(Type::Damage, text));
        EXPECT_THROW(ability.EffectValueInt(), Engine::OverflowError) << text;
    }
    // The largest float below 2^31 still fits.
    EXPECT_EQ(CardAbility(Ability(Type::Damage, "2147483520")).EffectValueInt(), 2147483520);
    // Floats just below 2^31 lie 128 apart, hence 2147483520 above. The lowest int is written as a
    // subtraction because 2147483648 on its own is not an int literal.
    EXPECT_EQ(CardAbility(Ability(Type::Damage, "-2147483648")).EffectValueInt(), -2147483647 - 1);
}

TEST_F(BattleCards, BuffMembersOnlyServeTheBuffAbilityTypes) {
    // The ID is the raw effect value and comes back even when no such buff exists, as with
    // "missing"; only the type then becomes InValid. The first count is the first value of the
    // buff named by EffectValue, the second count the second value of the buff named by
    // EffectValue2: guard and poison give 5 and 2. BuffDebuffDamage holds a type name instead of
    // an ID, so it has a type but no counts, and an unknown name gives AttackUp.
    struct Case {
        Type type;
        const char* value;
        const char* value2;
        const char* buffID;
        Buff::BuffType buffType;
        std::int32_t count;
        std::int32_t count2;
    } cases[] = {
        {Type::BuffDebuff, "guard", "poison", "guard", Buff::BuffType::Protection, 5, 2},
        {Type::CopyBuffDebuff, "poison", "", "poison", Buff::BuffType::Poison, 3, 0},
        {Type::ProgressValueBuffDebuff, "missing", "guard", "missing", Buff::BuffType::InValid, 0, 0},
        {Type::BuffDebuffDamage, "Strength", "", "Strength", Buff::BuffType::Strength, 0, 0},
        {Type::BuffDebuffDamage, "NoSuchType", "", "NoSuchType", Buff::BuffType::AttackUp, 0, 0},
        {Type::Damage, "guard", "guard", "", Buff::BuffType::InValid, 0, 0},
        {Type::InValid, "guard", "guard", "", Buff::BuffType::InValid, 0, 0},
        {static_cast<Type>(99), "guard", "guard", "", Buff::BuffType::InValid, 0, 0},
    };
    for (const auto& c : cases) {
        CardAbility ability(Ability(c.type, c.value, c.value2));
        // 99 is not a member of the enumeration, so that case also covers types unknown to the
        // code, which act like a type without a buff.
        std::string name = Engine::EnumName(c.type) + " " + c.value;
        EXPECT_EQ(ability.TryGetBuffID(), c.buffID) << name;
        EXPECT_EQ(ability.TryGetBuffType(), c.buffType) << name;
        EXPECT_EQ(ability.EffectValueBuffCount(), c.count) << name;
        EXPECT_EQ(ability.EffectValue2BuffCount(), c.count2) << name;
    }
}

TEST_F(BattleCards, Classifications) {
    // The eight flags in each row follow the order of the members declared here, which is also the
    // order of the checks below. Neighbouring rows differ in few inputs to show what decides a
    // flag: SetCost counts as an effect before use with SelectedHand but not with Hand, and
    // Exclude counts as excluding on use with CardUsing but not with DumpSelf. Random penetration
    // damage sets the penetration flag and clears the calculable one.
    struct Case {
        Type type;
        Cond condition;
        Target target;
        Sec secondary;
        Life life;
        const char* value2;
        bool selectTarget, enemySelect, allFocus, damageCalc, penetration, beforeUse, usingExclude,
            turnCount;
    } cases[] = {
        {Type::Damage, Cond::CardUsing, Target::SelectedEnemy, Sec::InValid, Life::Turn, "", true, false,
         false, true, false, false, false, false},
        {Type::Damage, Cond::CardUsing, Target::RandomEnemy, Sec::InValid, Life::Turn, "Penetration", true,
         false, true, false, true, false, false, false},
        {Type::Damage, Cond::CardUsing, Target::AllEnemy, Sec::InValid, Life::TurnCount, "", true, false,
         true, true, false, false, false, true},
        {Type::Heal, Cond::CardUsing, Target::Player, Sec::EnemyNextAttack, Life::EnemyTurnCount, "rg_x",
         true, true, false, false, false, false, false, true},
        {Type::SetCost, Cond::CardUsing, Target::SelectedHand, Sec::InValid, Life::DisbandUnit, "", false,
         false, false, false, false, true, false, false},
        {Type::SetCost, Cond::CardUsing, Target::Hand, Sec::InValid, Life::Turn, "", false, false, false,
         false, false, false, false, false},
        {Type::Discard, Cond::CardUsing, Target::Hand, Sec::InValid, Life::Turn, "", false, false, false,
         false, false, true, false, false},
        {Type::SelectExclude, Cond::Passive, Target::Hand, Sec::InValid, Life::Turn, "", false, false, false,
         false, false, false, false, false},
        {Type::Exclude, Cond::CardUsing, Target::Self, Sec::InValid, Life::Turn, "", false, false, false,
         false, false, false, true, false},
        {Type::Exclude, Cond::DumpSelf, Target::Self, Sec::InValid, Life::Turn, "", false, false, false,
         false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Ability sets the secondary condition and the life to InValid, so both are overwritten
        // here before the record is built.
        auto f = Ability(c.type, "1", c.value2);
        f.Condition = c.condition;
        f.Target = c.target;
        f.SecondaryCondition = c.secondary;
        f.Life = c.life;
        CardAbility a(f);
        std::string name = Engine::EnumName(c.type) + "/" + Engine::EnumName(c.target);
        EXPECT_EQ(a.IsSelectTargetAbility(), c.selectTarget) << name;
        EXPECT_EQ(a.IsEnemySelectSecondaryCondition(), c.enemySelect) << name;
        EXPECT_EQ(a.IsAllFocusAbility(), c.allFocus) << name;
        EXPECT_EQ(a.IsDamageCalculableAbility(), c.damageCalc) << name;
        EXPECT_EQ(a.IsPenetrationDamageAbility(), c.penetration) << name;
        EXPECT_EQ(a.IsCardUseEffectBeforeAbility(), c.beforeUse) << name;
        EXPECT_EQ(a.IsCardUsingExcludeAbility(), c.usingExclude) << name;
        EXPECT_EQ(a.IsTurnCountLifeAbility(), c.turnCount) << name;
    }
}

TEST_F(BattleCards, ParseMembersFallBackToTheCallersDefault) {
    // The argument of each Parse member picks the type to read and is also the result on failure.
    // "Spell" read with the default Attack gives Spell, while "Nope" gives Attack back.
    auto f = Ability(Type::Damage, "12", "Penetration");
    f.SecondaryConditionValue = "Spell";
    f.SecondaryConditionValue2 = "AllEnemy";
    f.TargetValue = "Nope";
    f.ReferenceValue = "4";
    f.LifeValue = "3";
    CardAbility a(f);
    EXPECT_EQ(a.ParseEffectValue<std::int32_t>(0), 12);
    EXPECT_EQ(a.EffectValue2AttackOption(), CardAbility::AttackOption::Penetration);
    EXPECT_EQ(a.ParseSecondaryConditionValue(Card::CardCategory::Attack), Card::CardCategory::Spell);
    EXPECT_EQ(a.ParseSecondaryConditionValue2(Target::Player), Target::AllEnemy);
    EXPECT_EQ(a.ParseTargetValue(Card::CardCategory::Attack), Card::CardCategory::Attack);
    EXPECT_EQ(a.ParseReferenceValue<std::int32_t>(0), 4);
    EXPECT_EQ(a.LifeValueInt(), 3);
    // No life value was set here, and the reader gives 0 for it.
    EXPECT_EQ(CardAbility(Ability(Type::Damage, "1")).LifeValueInt(), 0);
    EXPECT_EQ(CardAbility(Ability(Type::Damage, "1", "")).EffectValue2AttackOption(),
              CardAbility::AttackOption::Invalid);
}

TEST_F(BattleCards, FindAbilitiesByIDKeepsOrderDuplicatesAndGaps) {
    CardAbilityTable table({std::make_shared<const CardAbility>(Ability(Type::Damage, "1"))});
    // The result has one entry per requested ID, in the same order, so entry i belongs to ID i. An
    // unknown ID leaves a null there, which callers have to check before use.
    auto found = table.FindAbilitiesByID(Strings{"ab", "missing", "ab"});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], table.FindByID("ab"));
    EXPECT_EQ(found[1], nullptr);
    EXPECT_EQ(found[2], found[0]);
    EXPECT_TRUE(table.FindAbilitiesByID(Strings{}).empty());
}

}  // namespace
}  // namespace Zelt::App::Mst
