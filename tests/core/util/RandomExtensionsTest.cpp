/*
 * Checks the weighted pick, which draws a number below the sum of the weights and returns the
 * first index whose running sum is greater than it. Scripted draws pin down which index a given
 * number leads to, and counting generators pin down how many draws a call costs. The remaining
 * tests cover the limits of the int total and the kinds of range accepted. Draw counts matter
 * because each draw moves the generator on for whoever uses it next.
 */
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "RandomTestSupport.h"
#include "core/util/RandomExtensions.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {
namespace {

using Testing::CountingScope;
using Testing::ScriptedScope;
using Zelt::Engine::OverflowError;

struct ScriptedCase {
    const char* name;
    std::vector<int> weights;
    int draw;
    int expected;
};

class WeightedRandomScripted : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(WeightedRandomScripted, PicksFirstIndexWhoseRunningSumExceedsTheDraw) {
    ScriptedScope random;
    random.generator.PushInt(GetParam().draw);
    EXPECT_EQ(RandomExtensions::WeightedRandom(GetParam().weights, random.generator), GetParam().expected);
    // The one scripted value has been used up, so the pick really did draw.
    EXPECT_EQ(random.generator.Remaining(), 0u);
}

// For {3, 0, 2} the running sums are 3, 3, 5. A draw of 2 is below the first sum and gives index
// 0. A draw of 3 is not below either 3, so it passes over the zero weight and gives index 2. With
// all weights zero no sum exceeds the draw, and the last index is the fallback.
INSTANTIATE_TEST_SUITE_P(Cases, WeightedRandomScripted,
                         ::testing::Values(ScriptedCase{"OneOne_r0", {1, 1}, 0, 0},
                                           ScriptedCase{"OneOne_r1", {1, 1}, 1, 1},
                                           ScriptedCase{"ThreeZeroTwo_r0", {3, 0, 2}, 0, 0},
                                           ScriptedCase{"ThreeZeroTwo_r2", {3, 0, 2}, 2, 0},
                                           ScriptedCase{"ThreeZeroTwo_r3SkipsTheZero", {3, 0, 2}, 3, 2},
                                           ScriptedCase{"ThreeZeroTwo_r4", {3, 0, 2}, 4, 2},
                                           ScriptedCase{"ZeroFive_r0", {0, 5}, 0, 1},
                                           ScriptedCase{"AllZeroGivesLastIndex", {0, 0, 0}, 0, 2},
                                           ScriptedCase{"DrawPastTotalGivesLastIndex", {1, 1}, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Not -1, since that is a real result: the one for an empty list of weights.
constexpr int kAnyIndex = -2;

struct DrawCountCase {
    const char* name;
    std::vector<int> weights;
    int expected;  // or kAnyIndex
    int draws;
};

class WeightedRandomDraws : public ::testing::TestWithParam<DrawCountCase> {};

TEST_P(WeightedRandomDraws, DrawsOnceWithTwoOrMoreWeightsAndNeverOtherwise) {
    CountingScope random;
    const int index = RandomExtensions::WeightedRandom(GetParam().weights, random.generator);
    if (GetParam().expected != kAnyIndex) {
        EXPECT_EQ(index, GetParam().expected);
    } else {
        // The draw is not scripted here, so with several positive weights the test can check the
        // bounds of the index but not its value.
        EXPECT_GE(index, 0);
        EXPECT_LT(index, static_cast<int>(GetParam().weights.size()));
    }
    EXPECT_EQ(random.generator.Draws(), GetParam().draws);
}

// One weight gives index 0 whatever its value, even zero or negative, and costs no draw. Three
// zeros still cost one draw although the outcome is fixed.
INSTANTIATE_TEST_SUITE_P(Cases, WeightedRandomDraws,
                         ::testing::Values(DrawCountCase{"NoWeights", {}, -1, 0},
                                           DrawCountCase{"OneWeight", {5}, 0, 0},
                                           DrawCountCase{"OneZeroWeight", {0}, 0, 0},
                                           DrawCountCase{"OneNegativeWeight", {-3}, 0, 0},
                                           DrawCountCase{"AllZero", {0, 0, 0}, 2, 1},
                                           DrawCountCase{"ZeroFive", {0, 5}, 1, 1},
                                           DrawCountCase{"Several", {2, 7, 1}, kAnyIndex, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeightedRandom, TwoCallsAdvanceTheGivenGeneratorByExactlyTwoDraws) {
    CountingScope random;
    RandomExtensions::WeightedRandom(std::vector<int>{1, 2}, random.generator);
    RandomExtensions::WeightedRandom(std::vector<int>{4, 0, 4}, random.generator);
    EXPECT_EQ(random.generator.intRangeCalls, 2);
    // Equal to the count of int range calls, so neither pick took any other kind of draw.
    EXPECT_EQ(random.generator.Draws(), 2);
}

TEST(WeightedRandom, ZeroWeightIsNeverChosenWhileTheTotalIsPositive) {
    CountingScope random;
    // Index 1 adds nothing to the running sum, which is still 3 there. A draw that was not below 3
    // at index 0 is not below it at index 1 either.
    for (int i = 0; i < 500; ++i) EXPECT_NE(RandomExtensions::WeightedRandom(std::vector<int>{3, 0, 2}, random.generator), 1);
}

TEST(WeightedRandom, DrawsFromZeroToTotal) {
    // Notes the bounds it was asked for and returns the lower one, which is always a usable draw.
    struct Recording final : Zelt::Engine::IGameRandom {
        int Range(int min, int max) override {
            lastMin = min;
            lastMax = max;
            return min;
        }
        float Range(float min, float) override { return min; }
        float Value() override { return 0.0f; }
        void Seed(int) override {}
        // Start values that match neither expected bound, so the checks fail if no int draw is
        // made.
        int lastMin = -99, lastMax = -99;
    };
    Testing::GameRandomScope<Recording> random;
    RandomExtensions::WeightedRandom(std::vector<int>{3, 0, 2}, random.generator);
    EXPECT_EQ(random.generator.lastMin, 0);
    // The upper bound is the total, 3 + 0 + 2.
    EXPECT_EQ(random.generator.lastMax, 5);
}

TEST(WeightedRandom, OverflowingTotalThrowsBeforeAnyDraw) {
    CountingScope random;
    // The sum of 4,000,000,000 is beyond the int maximum of 2,147,483,647, and the negative pair
    // below falls under the minimum. The total is checked first, so a failed call leaves the
    // generator where it was.
    EXPECT_THROW(RandomExtensions::WeightedRandom(std::vector<int>{2'000'000'000, 2'000'000'000}, random.generator),
                 OverflowError);
    EXPECT_THROW(RandomExtensions::WeightedRandom(std::vector<int>{-2'000'000'000, -2'000'000'000}, random.generator),
                 OverflowError);
    EXPECT_EQ(random.generator.Draws(), 0);
}

TEST(WeightedRandom, TotalAtTheInt32MaximumIsAccepted) {
    ScriptedScope random;
    // The weights add up to exactly 2,147,483,647. The draw equals the first running sum and so is
    // not below it, which leads to index 1.
    random.generator.PushInt(2'147'483'646);
    EXPECT_EQ(RandomExtensions::WeightedRandom(std::vector<int>{2'147'483'646, 1}, random.generator), 1);
}

TEST(WeightedRandom, AcceptsAnyForwardRange) {
    ScriptedScope random;
    random.generator.PushInt(3);
    // A list cannot be indexed, so the weights must be read by iterating. The sums are 1, 3, 6,
    // and the first one above 3 is at index 2.
    const std::list<int> weights{1, 2, 3};
    EXPECT_EQ(RandomExtensions::WeightedRandom(weights, random.generator), 2);
}

}  // namespace
}  // namespace ZeltKit
