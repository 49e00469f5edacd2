/*
 * Pins how ReactionTable picks one reaction out of a group. The rows of the group with the highest
 * priority stay in play, and a weighted draw in row order decides between them; a group with a
 * single row needs no draw. Scripted numbers make each pick predictable, and counting what is left
 * over shows how many draws were made. A last run with a counting generator checks the proportions
 * over many picks.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/Doubles.h"
#include "master/records/Reaction.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;

// Fields is filled by position, so a change in its member order would shift these values without a
// word. A null group is allowed and stands for a row without a group.
std::shared_ptr<const Reaction> Row(const char* id, const char* group, int priority, int weight) {
    return std::make_shared<const Reaction>(Reaction::Fields{id, group, "", "", "", false, priority, weight});
}

class BattleReactions : public testing::Test {
protected:
    // Gives back the pushed numbers and throws when asked for one that was not pushed, so a test
    // that pushes nothing also proves that nothing was drawn.
    Engine::Test::ScriptedRandom random;
};

TEST_F(BattleReactions, MissingGroupGivesNullAndOneRowIsTakenWithoutADraw) {
    ReactionTable table({Row("a", "solo", 0, 0), Row("b", "other", 1, 1)});
    EXPECT_EQ(table.SelectReaction("missing", random), nullptr);
    EXPECT_EQ(table.SelectReaction(MstString(), random), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.SelectReaction("solo", random)->ID(), "a");
    // No draw was made: the scripted generator would have thrown.
    EXPECT_EQ(random.Remaining(), 0u);
}

TEST_F(BattleReactions, OnlyTheHighestPriorityTakesPartWeightedInRangeOrder) {
    // Rows of one group in primary-key order; the lower-priority row sits between the others.
    ReactionTable table({Row("r1", "g", 2, 1), Row("r2", "g", 1, 100), Row("r3", "g", 2, 3)});
    // The top rows weigh 1 and 3, so draws run from 0 to 3: 0 falls to r1, and 1 to 3 fall to r3.
    // The weight of 100 on r2 counts for nothing because its priority is lower.
    struct Case {
        int drawn;
        const char* id;
    } cases[] = {{0, "r1"}, {1, "r3"}, {3, "r3"}};
    for (const auto& c : cases) {
        random.PushInt(c.drawn);
        EXPECT_EQ(table.SelectReaction("g", random)->ID(), c.id) << c.drawn;
    }
    EXPECT_EQ(random.Remaining(), 0u);
}

TEST_F(BattleReactions, ALargeGroupDrawsOverAllItsTopRows) {
    // More rows than a group usually has, lower priorities interleaved with the top ones.
    std::vector<std::shared_ptr<const Reaction>> rows;
    // Even numbers get priority 7, which leaves twenty top rows of weight 1. Draw 19 is therefore
    // the last of them, i = 38, with the ID r138.
    for (int i = 0; i < 40; ++i) {
        const std::string id = "r" + std::to_string(100 + i);
        rows.push_back(Row(id.c_str(), "g", i % 2 == 0 ? 7 : 3, 1));
    }
    ReactionTable table(std::move(rows));
    struct Case {
        int drawn;
        const char* id;
    } cases[] = {{0, "r100"}, {1, "r102"}, {19, "r138"}};
    for (const auto& c : cases) {
        random.PushInt(c.drawn);
        EXPECT_EQ(table.SelectReaction("g", random)->ID(), c.id) << c.drawn;
    }
    EXPECT_EQ(random.Remaining(), 0u);
}

TEST_F(BattleReactions, ZeroWeightCandidatesGiveTheLastOne) {
    ReactionTable table({Row("z1", "g", 5, 0), Row("z2", "g", 5, 0), Row("z3", "g", 4, 9)});
    // The top weights add up to 0, so no row can claim the drawn 0 and the pick falls to the last
    // top row. z3 stays out in spite of its weight.
    random.PushInt(0);
    EXPECT_EQ(table.SelectReaction("g", random)->ID(), "z2");
}

TEST_F(BattleReactions, AbsentEmptyAndLookalikeGroupsStayApart) {
    // Rows without a group form their own group, apart from the empty group ID; a group ID that
    // only starts like another finds nothing. Lookups by a borrowed view and by a text agree.
    ReactionTable table(
        {Row("a", nullptr, 0, 0), Row("b", "", 0, 0), Row("c", "g", 0, 0), Row("d", "\xee\x80\x80", 0, 0)});
    EXPECT_EQ(table.SelectReaction(MstString(), random)->ID(), "a");
    EXPECT_EQ(table.SelectReaction("", random)->ID(), "b");
    EXPECT_EQ(table.SelectReaction(MstString::Borrow(""), random)->ID(), "b");
    EXPECT_EQ(table.SelectReaction(std::string_view("g"), random)->ID(), "c");
    EXPECT_EQ(table.SelectReaction(MstString::Borrow("\xee\x80\x80"), random)->ID(), "d");
    EXPECT_EQ(table.SelectReaction("gg", random), nullptr);
    EXPECT_EQ(random.Remaining(), 0u);
}

TEST_F(BattleReactions, OverflowingWeightsThrowOnEveryDraw) {
    ReactionTable table({Row("a", "g", 0, 2000000000), Row("b", "g", 0, 2000000000)});
    // The weights add up to 4000000000, more than a 32-bit signed integer holds. The second pass
    // shows that the first failure leaves nothing behind that would let a later call through.
    for (int i = 0; i < 2; ++i) EXPECT_THROW(table.SelectReaction("g", random), Engine::OverflowError);
}

TEST_F(BattleReactions, DrawsAreProportionalToWeights) {
    Engine::Test::CountingRandom counting(7);
    ReactionTable table({Row("a", "g", 0, 1), Row("b", "g", 0, 3), Row("c", "h", 0, 1)});
    std::map<std::string, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[table.SelectReaction("g", counting)->ID().Str()];
    EXPECT_EQ(counting.intRangeCalls, 4000);
    EXPECT_EQ(seen.count("c"), 0u);
    // b holds 3 of the 4 weight units, hence 0.75. Over 4000 draws the standard deviation is about
    // 0.007, so the tolerance of 0.05 leaves wide room.
    EXPECT_NEAR(seen["b"] / 4000.0, 0.75, 0.05);
}

}  // namespace
}  // namespace Zelt::App::Mst
