// The unit that makes cards: its list at once when the unit forms, then again in each turn start's
// after-stage, before the turn's own draw, until the unit disbands.

#include <algorithm>

#include <gtest/gtest.h>

#include "FormedUnitTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;

class UnitCardMakeAbilityTest : public FormedUnitTest {
protected:
    // The two units differ in their secondary condition: "umake" repeats every player turn,
    // "umonce" has InValid. The empty entry in "m1,,m2" is there to be dropped.
    UnitCardMakeAbilityTest() {
        BuildUnits(
            {
                {.id = "umake", .condition = Cond::FormedUnit, .type = AType::CardMake, .target = ATarget::InValid,
                 .effectValue = "m1,,m2", .secondary = Secondary::EveryPlayerTurn, .lifeValue = "gA"},
                {.id = "umonce", .condition = Cond::FormedUnit, .type = AType::CardMake, .target = ATarget::InValid,
                 .effectValue = "m1", .secondary = Secondary::InValid, .lifeValue = "gA"},
            },
            {{"d", Category::Spell, 0, ""}, {"m1", Category::Attack, 2, ""}, {"m2", Category::Spell, 4, ""}},
            {{"gA", "spA"}});
    }
    std::vector<std::string> HandIDs() {
        std::vector<std::string> ids;
        for (const auto& card : context->Hand()) ids.push_back(card->MstCard()->ID().Str());
        return ids;
    }
};

TEST_F(UnitCardMakeAbilityTest, TheListIsMadeAtOnceThenBeforeEachTurnsDrawUntilTheUnitDisbands) {
    // No unit makes "d", so each "d" in the hand must have come from the draw.
    for (int i = 0; i < 20; ++i) context->Deck().Add(Make("d"));
    auto a = Activate("spA");
    Form("umake");
    ASSERT_EQ(HandIDs(), (std::vector<std::string>{"m1", "m2"})) << "list order, the empty entry dropped";
    EXPECT_EQ(context->Hand()[0]->Cost(), 2) << "made cards keep their own cost";
    EXPECT_EQ(context->Hand()[1]->Cost(), 4);

    // Emptied before each turn start, so whatever the hand holds afterwards came from that turn
    // alone.
    context->Hand().Clear();
    StartTurn();
    auto ids = HandIDs();
    // Guards the two index reads below, and asks for at least one drawn card besides the two made
    // ones.
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], "m1") << "in the after-stage, before the turn's draw";
    EXPECT_EQ(ids[1], "m2");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "d"), static_cast<long>(ids.size()) - 2) << "the turn's draw";

    context->Hand().Clear();
    StartTurn();
    ids = HandIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "m1"), 1) << "once per turn, not once per earlier turn";

    // Running out of turns is what disbands the unit before the next turn start.
    a->TurnsLeft().SetValue(0);
    context->Hand().Clear();
    StartTurn();
    ids = HandIDs();
    // Needed because an empty hand would also satisfy the count below, as zero equals zero.
    EXPECT_FALSE(ids.empty());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "d"), static_cast<long>(ids.size())) << "disbanded: nothing made";
}

// With InValid as its secondary condition the unit does not even make its list on forming.
TEST_F(UnitCardMakeAbilityTest, AnotherSecondaryConditionMakesNothing) {
    auto a = Activate("spA");
    Form("umonce");
    EXPECT_TRUE(HandIDs().empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
