// Unit abilities: suppress rules of units formed one after the other and removed as each disbands,
// the every-turn draw in the turn start's after-stage before the turn's own draw, and the energy
// grant right after the energy reset.

#include <gtest/gtest.h>

#include "FormedUnitTestSupport.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;
using DrawType = CardDrawAction::DrawType;

// Two groups are set up, gA with the special card spA and gB with spB. The lifeValue of a record
// ties it to a group, so udraw and usA end when spA runs out, and uen and usB when spB does.
class FormedUnitAbilityTest : public FormedUnitTest {
protected:
    FormedUnitAbilityTest() {
        // BuildUnits needs the records sorted by ID, hence udraw, uen, usA, usB; a new record has
        // to go in at its sorted place.
        BuildUnits(
            {
                {.id = "udraw", .condition = Cond::FormedUnit, .type = AType::Draw, .target = ATarget::InValid,
                 .effectValue = "1", .secondary = Secondary::EveryPlayerTurn, .lifeValue = "gA"},
                {.id = "uen", .condition = Cond::FormedUnit, .type = AType::AddEnergy, .target = ATarget::InValid,
                 .effectValue = "2", .secondary = Secondary::EveryPlayerTurn, .lifeValue = "gB"},
                {.id = "usA", .condition = Cond::FormedUnit, .type = AType::SuppressDamage, .target = ATarget::InValid,
                 .effectValue = "1", .secondary = Secondary::PlayerDamageLessThanOrEqual, .secondaryValue = "5",
                 .lifeValue = "gA"},
                {.id = "usB", .condition = Cond::FormedUnit, .type = AType::SuppressDamage, .target = ATarget::InValid,
                 .effectValue = "2", .secondary = Secondary::PlayerDamageLessThanOrEqual, .secondaryValue = "8",
                 .lifeValue = "gB"},
            },
            {{"s", Category::Spell, 0, ""}}, {{"gA", "spA"}, {"gB", "spB"}});
    }
    // TrySuppressDamage changes its argument in place, so the result is the damage left after the
    // rules. The parameter is a copy and the caller's number stays as it was.
    int Hit(int damage) {
        suppress->TrySuppressDamage(*context->Partner(), damage);
        return damage;
    }
    // The returned vector is static and refilled at each call, so a reference kept from one call
    // shows the groups of the latest one.
    const std::vector<std::string>& Active() {
        static std::vector<std::string> ids;
        ids.clear();
        for (const auto& id : Save::UserData::Instance().Deck().Data()->ActiveSpecialCardGroupIDs()) ids.push_back(id);
        return ids;
    }
};

TEST_F(FormedUnitAbilityTest, SuppressRulesOfUnitsFormedInSequenceGoAsEachUnitDisbands) {

    auto a = Activate("spA");
    Form("usA");
    auto b = Activate("spB");
    Form("usB");
    ASSERT_EQ(Active(), (std::vector<std::string>{"gA", "gB"}));
    // Only the rule with the highest border applies.
    EXPECT_EQ(Hit(3), 2);
    // usB has the border 8 and the value 2: damage of 3 or 8 becomes 2, while 9 is over the border
    // and passes unchanged. Damage of 0 stays 0 and isn't raised to 2.
    EXPECT_EQ(Hit(8), 2);
    EXPECT_EQ(Hit(9), 9);
    EXPECT_EQ(Hit(0), 0);

    // Setting the turns left to 0 is what disbands the unit; no turn has to pass. usA now applies
    // with border 5 and value 1, so 3 becomes 1 and 6 passes.
    b->TurnsLeft().SetValue(0);
    ASSERT_EQ(Active(), std::vector<std::string>{"gA"});
    EXPECT_EQ(Hit(3), 1);
    EXPECT_EQ(Hit(6), 6);

    a->TurnsLeft().SetValue(0);
    EXPECT_EQ(Hit(3), 3);
    EXPECT_EQ(suppress->DamageSuppressContainer().Count(), 0u);

    // Formed again: a fresh rule, removed again at the next disband.
    b->TurnsLeft().SetValue(2);
    Form("usB");
    EXPECT_EQ(Hit(7), 2);
    b->TurnsLeft().SetValue(0);
    EXPECT_EQ(Hit(7), 7);
}

TEST_F(FormedUnitAbilityTest, TheEveryTurnDrawActsAtOnceThenBeforeTheTurnsDrawUntilTheUnitDisbands) {
    // The deck is filled well beyond what two turn starts and the ability need, so a missing draw
    // can't come from an empty deck.
    for (int i = 0; i < 20; ++i) context->Deck().Add(Make("s"));
    std::vector<DrawType> draws;
    subscriptions.Add(draw->OnCardDrawAsObservable().Subscribe(
        [&](const CardDrawAction::DrawEvent& e) { draws.push_back(std::get<2>(e)); }));
    auto a = Activate("spA");
    Form("udraw");
    // Forming the unit draws once right away, without waiting for a turn to start.
    EXPECT_EQ(draws, std::vector<DrawType>{DrawType::Ability});

    draws.clear();
    StartTurn();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front(), DrawType::Ability) << "in the after-stage, before the turn's draw";
    // The ability adds exactly one draw to the turn, next to the turn's own System draws.
    EXPECT_EQ(std::count(draws.begin(), draws.end(), DrawType::Ability), 1);
    EXPECT_GT(std::count(draws.begin(), draws.end(), DrawType::System), 0);

    a->TurnsLeft().SetValue(0);
    context->Hand().Clear();
    draws.clear();
    StartTurn();
    EXPECT_EQ(std::count(draws.begin(), draws.end(), DrawType::Ability), 0) << "disbanded";
}

TEST_F(FormedUnitAbilityTest, TheEnergyGrantFollowsEachEnergyReset) {
    context->Energy().SetEnergy(1);
    auto b = Activate("spB");
    Form("uen");
    // The grant also acts when the unit forms: 1 energy plus 2 gives 3.
    EXPECT_EQ(context->Energy().CurrentCount(), 3);
    StartTurn();
    // The reset puts energy back to its default and the grant then adds 2. In the reverse order
    // the reset would wipe the grant out.
    EXPECT_EQ(context->Energy().CurrentCount(), context->Energy().DefaultCount() + 2);
    b->TurnsLeft().SetValue(0);
    StartTurn();
    EXPECT_EQ(context->Energy().CurrentCount(), context->Energy().DefaultCount());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
