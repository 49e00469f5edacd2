/*
 * Checks charm abilities, the charm that lists them and the table that maps a type and target to a
 * reaction. Make builds an ability from a few fields. The fixture publishes a database with one
 * buff and installs a scripted random source, both global, and withdraws them after each test. The
 * draws under test receive their random source as an argument, so each result follows from the
 * queued numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "engine/testkit/Doubles.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using AT = CharmAbility::AbilityType;
using ATarget = CharmAbility::AbilityTarget;
using Strings = std::vector<std::string>;

CharmAbility Make(AT type, const char* typeValue, const char* timingValue = "", ATarget target = ATarget::Player,
                  const char* targetValue = "") {
    CharmAbility::Fields f{};
    f.ID = "ca";
    f.Type = type;
    f.TypeValue = typeValue;
    f.Timing = CharmAbility::AbilityTiming::Passive;
    f.TimingValue = timingValue;
    f.Condition = CharmAbility::AbilityCondition::Invalid;
    f.Target = target;
    f.TargetValue = targetValue;
    return CharmAbility(f);
}

class BattleCharms : public testing::Test {
protected:
    void SetUp() override {
        MemoryDatabase::Slots slots;
        slots[*TableSlot("Buff")] = std::make_shared<const BuffTable>(std::vector{std::make_shared<const Buff>(
            Buff::Fields{"might", Buff::BuffType::Strength, "1", "", Buff::BuffDebuffOption::InValid})});
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
        Engine::Random::SetGame(&random);
    }
    void TearDown() override {
        // The global pointer refers to a fixture member, so it must be cleared before the fixture
        // is destroyed.
        Engine::Random::SetGame(nullptr);
        MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    Engine::Test::ScriptedRandom random;
};

TEST_F(BattleCharms, ValueReadersClampAfterConverting) {
    // Healing and step are at least 1, energy and count at least 0, and the turn is the number
    // less one but at least 0: "7" gives the turn 6 and "1" gives 0. Unreadable text ends at the
    // same lower limits. For -2147483648 the turn must still be 0, although subtracting 1 from the
    // lowest int would overflow.
    struct Case {
        const char* text;
        int heal, energy, turn, step, count;
    } cases[] = {
        {"7", 7, 7, 6, 7, 7},  {"0", 1, 0, 0, 1, 0},  {"-5", 1, 0, 0, 1, 0}, {"", 1, 0, 0, 1, 0},
        {"abc", 1, 0, 0, 1, 0}, {nullptr, 1, 0, 0, 1, 0}, {"1", 1, 1, 0, 1, 1},  {"3", 3, 3, 2, 3, 3},
        {"4", 4, 4, 3, 4, 4},  {"-2", 1, 0, 0, 1, 0},  {"-2147483648", 1, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        // The text goes into both the type value and the timing value, so each reader finds it in
        // whichever field it uses.
        CharmAbility a = Make(AT::Heal, c.text, c.text);
        const char* name = c.text ? c.text : "null";
        EXPECT_EQ(a.ParseHealValue(), c.heal) << name;
        EXPECT_EQ(a.ParseEnergy(), c.energy) << name;
        EXPECT_EQ(a.ParseProcessTurn(), c.turn) << name;
        EXPECT_EQ(a.ParseProcessStep(), c.step) << name;
        EXPECT_EQ(a.ParseProcessCount(), c.count) << name;
    }
    EXPECT_FLOAT_EQ(Make(AT::AddMoney, "12.5").ParseTypeValue<float>(0), 12.5f);
}

TEST_F(BattleCharms, RandomTargetIsDrawnFromTheCachedList) {
    CharmAbility empty = Make(AT::AddToDeck, "1", "", ATarget::Card, "");
    // Even an empty list takes one draw. The queued 0 has to be used up here, or the next draws
    // would not match their numbers and Remaining would not reach 0.
    random.PushInt(0);
    EXPECT_EQ(empty.GetRandomTargetID(random), std::nullopt);

    CharmAbility cards = Make(AT::AddToDeck, "1", "", ATarget::Card, "c1,,c2, c3,");
    EXPECT_EQ(cards.GetTargetIDs(), (Strings{"c1", "c2", " c3"}));
    EXPECT_EQ(&cards.GetTargetIDs(), &cards.GetTargetIDs());
    // The numbers are positions in the list after empty parts are dropped: 2 picks " c3", with its
    // space kept, and 0 picks "c1".
    random.PushInt(2).PushInt(0);
    EXPECT_EQ(cards.GetRandomTargetID(random), " c3");
    EXPECT_EQ(cards.GetRandomTargetID(random), "c1");
    EXPECT_EQ(random.Remaining(), 0u);

    // The draw covers the whole list and only it.
    Engine::Test::CountingRandom counting(3);
    CharmAbility one = Make(AT::AddToDeck, "1", "", ATarget::Card, "only");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(one.GetRandomTargetID(counting), "only");
    // A list with one entry still draws each time, so the number of draws does not depend on its
    // length.
    EXPECT_EQ(counting.intRangeCalls, 20);
}

TEST_F(BattleCharms, BuffTypeByAbilityTypeAndTarget) {
    // The buff types treat the type value as a buff ID and give InValid when that buff is missing.
    // EnhanceBuffDebuff reads the target value as a type name instead, and only if the target is
    // BuffDebuff; a name that cannot be read gives AttackUp. Other types give InValid, even with
    // texts that would match.
    struct Case {
        AT type;
        const char* typeValue;
        ATarget target;
        const char* targetValue;
        Buff::BuffType expected;
    } cases[] = {
        {AT::BuffDebuff, "might", ATarget::Player, "", Buff::BuffType::Strength},
        {AT::DuringConditionBuffDebuff, "might", ATarget::Player, "", Buff::BuffType::Strength},
        {AT::BuffDebuff, "missing", ATarget::Player, "", Buff::BuffType::InValid},
        {AT::EnhanceBuffDebuff, "2", ATarget::BuffDebuff, "Poison", Buff::BuffType::Poison},
        {AT::EnhanceBuffDebuff, "2", ATarget::BuffDebuff, "Nothing", Buff::BuffType::AttackUp},
        {AT::EnhanceBuffDebuff, "2", ATarget::Player, "Poison", Buff::BuffType::InValid},
        {AT::Damage, "might", ATarget::Player, "Poison", Buff::BuffType::InValid},
    };
    for (const auto& c : cases) {
        CharmAbility a = Make(c.type, c.typeValue, "", c.target, c.targetValue);
        EXPECT_EQ(a.TryGetBuffType(), c.expected) << Engine::EnumName(c.type) << " " << c.typeValue;
    }
    std::shared_ptr<const Buff> buff;
    EXPECT_TRUE(Make(AT::BuffDebuff, "might").TryGetBuff(buff));
    EXPECT_EQ(buff->ID(), "might");
    // The variable still holds the buff from the call before, so the null below shows that a
    // failed lookup clears it.
    EXPECT_FALSE(Make(AT::BuffDebuff, "none").TryGetBuff(buff));
    EXPECT_EQ(buff, nullptr);
}

TEST_F(BattleCharms, CharmListsAndTypeReactionPairs) {
    Charm::Fields cf{};
    cf.AbilityID = ",a,,b,";
    Charm charm(cf);
    EXPECT_EQ(charm.AbilityIDs(), (Strings{"a", "b"}));
    EXPECT_EQ(&charm.AbilityIDs(), &charm.AbilityIDs());
    // The price is read through the shop interface, and is 0 because the test leaves the fields at
    // their initial values.
    const IShopProduct& product = charm;
    EXPECT_EQ(product.Price(), 0);

    auto row = [](const char* id, AT type, ATarget target) {
        return std::make_shared<const CharmAbilityTypeReaction>(
            CharmAbilityTypeReaction::Fields{id, type, target, "rg", "rg_t"});
    };
    CharmAbilityTypeReactionTable table({row("r1", AT::Damage, ATarget::RandomEnemy),
                                         row("r2", AT::BuffDebuff, ATarget::Player),
                                         row("r3", AT::Damage, ATarget::RandomEnemy)});
    // r1 and r3 share the pair (Damage, RandomEnemy), so the lookup uses the pair of r2, which is
    // unique. A pair without a row gives null.
    EXPECT_EQ(table.FindByTypeAndTarget({AT::BuffDebuff, ATarget::Player})->ID(), "r2");
    EXPECT_EQ(table.FindByTypeAndTarget({AT::BuffDebuff, ATarget::AllEnemy}), nullptr);
    ValidationReport report;
    // Building the table accepts the repeated pair; this call is what reports it, once for the two
    // rows.
    table.ValidateUnique(report);
    ASSERT_EQ(report.Failures().size(), 1u);
    EXPECT_NE(report.Failures()[0].message.find("Unique failed: (Type, Target)"), std::string::npos);
}

}  // namespace
}  // namespace Zelt::App::Mst
