/*
 * Checks the hand's fan layout against fixed numbers: card angles, their spacing, the limits a
 * focused card puts on its neighbours, and the final placements. Most tests run a setup call on a
 * HandLayout and then read the angles or positions it stored, while the solver test calls the
 * static functions directly. Angles are in radians on an arc of radius 1000, and a focus of -1
 * means that no card is raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle_view/HandLayout.h"

namespace Zelt::App::Battle::View {
namespace {

void ExpectAngles(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    // A size mismatch leaves this helper before the loop can index past the shorter vector, but
    // the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.00005f) << what << " #" << i;
}

TEST(HandLayoutTest, TheFanMatchesItsCheckedVectors) {
    HandLayout layout;
    struct Case {
        int count;
        int focus;
        std::vector<float> angles;
    };
    // With focus 2 the neighbours move outward unevenly, from 0.1543 to 0.2242 on the left and
    // 0.2457 on the right. The last card is pushed from 0.3086 to 0.3160, while the first keeps
    // its place.
    const Case cases[] = {
        {5, -1, {-0.3086f, -0.1543f, 0.0f, 0.1543f, 0.3086f}},
        {5, 2, {-0.3086f, -0.2242f, 0.0f, 0.2457f, 0.3160f}},
        {1, -1, {0.0f}},
        {0, -1, {}},
    };
    // One layout serves every case, so each setup must replace the previous angles; the final case
    // expects none after a hand of one.
    for (const Case& c : cases) {
        layout.SetupCardAngles(c.count, c.focus);
        ExpectAngles(layout.CardAngles(), c.angles,
                     ("n=" + std::to_string(c.count) + " focus=" + std::to_string(c.focus)).c_str());
    }
}

TEST(HandLayoutTest, SpacingRunsFromTheMaximumForOneCardToTheMinimumForTenAndStaysThere) {
    HandLayout layout;
    // The step across the arc is 200 - 100 * (n - 1) / 9, which gives 100 for ten cards and
    // atan(0.1) = 0.0997. Twelve cards must give the same angle.
    for (int n : {10, 12}) {
        layout.SetupCardAngles(n, -1);
        ASSERT_EQ(static_cast<int>(layout.CardAngles().size()), n);
        for (int i = 1; i < n; ++i)
            EXPECT_NEAR(layout.CardAngles()[i] - layout.CardAngles()[i - 1], 0.0997f, 0.00005f) << n;
    }
    layout.SetupCardAngles(2, -1);
    EXPECT_NEAR(layout.CardAngles()[1] - layout.CardAngles()[0], std::atan2(200.0f - 100.0f / 9.0f, 1000.0f),
                1e-6f);
}

TEST(HandLayoutTest, NewtonReachesBothLimitsWithinItsStepBound) {
    // The limits of a focus on the middle of five cards, from 0.
    const float r = 1000.0f, halfH = 157.5f, w = 225.0f, hw = 225.0f * 1.3333f / 2.0f;
    // These targets are about -240 for the left limit, 262.5 for the right, and a far one at -900.
    for (float c : {0.0f - hw - 0.4f * w, 0.0f + hw + 0.5f * w, -900.0f}) {
        int steps = -1;
        const float x = HandLayout::SolveEquation(&HandLayout::LimitX, &HandLayout::Deliver, r, halfH, c,
                                                  0.0f, 0.001f, 25, &steps);
        EXPECT_LT(std::fabs(HandLayout::LimitX(x, r, halfH, c)), 0.001f) << c;
        EXPECT_LE(steps, 25) << c;
    }
    int steps = -1;
    HandLayout::SolveEquation(&HandLayout::LimitX, &HandLayout::Deliver, r, halfH, -hw - 0.4f * w, 0.0f,
                              0.001f, 25, &steps);
    EXPECT_LE(steps, 3);
}

TEST(HandLayoutTest, FocusAtAnEndLaysNoCardBeyondItAndOneNeighbourStandsOnTheLimit) {
    HandLayout layout;
    layout.SetupCardAngles(4, 0);
    ASSERT_EQ(layout.CardAngles().size(), 4u);
    // The focused end card keeps its unfocused angle: 1.5 steps of atan(166.67 / 1000), about
    // -0.248.
    EXPECT_FLOAT_EQ(layout.CardAngles()[0], -1.5f * std::atan2(100.0f + 100.0f * 6.0f / 9.0f, 1000.0f));
    for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(layout.CardAngles()[i], layout.CardAngles()[i - 1]);
    layout.SetupCardAngles(4, 3);
    ASSERT_EQ(layout.CardAngles().size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(layout.CardAngles()[i], layout.CardAngles()[i - 1]);
    // One card right of the focus: it stands on the right limit, where its edge clears the focused card.
    layout.SetupCardAngles(3, 1);
    const float xf = 0.0f, c = xf + 225.0f * 1.3333f / 2.0f + 0.5f * 225.0f;
    EXPECT_LT(std::fabs(HandLayout::LimitX(layout.CardAngles()[2], 1000.0f, 157.5f, c)), 0.001f);
}

TEST(HandLayoutTest, PlacementsStandOnTheArcAndTheFocusedCardUprightAndEnlarged) {
    HandLayout layout;
    const Engine::Vector3 origin{0.0f, -1000.0f, 0.0f};
    // The arc's centre lies 1000 below zero, so a lone card at angle 0 stands at y = 0.
    layout.SetupCardPositions(1, -1, origin, -100.0f);
    ASSERT_EQ(layout.CardPositions().size(), 1u);
    EXPECT_NEAR(layout.CardPositions()[0].Position.y, 0.0f, 1e-3f);
    EXPECT_FALSE(layout.CardPositions()[0].IsFocus);
    layout.SetupCardPositions(3, 1, origin, -100.0f);
    const TRS& focused = layout.CardPositions()[1];
    EXPECT_TRUE(focused.IsFocus);
    EXPECT_FLOAT_EQ(focused.Position.y, -100.0f);
    EXPECT_FLOAT_EQ(focused.Scale.x, 1.3333f);
    EXPECT_EQ(focused.Rotation, Engine::Quaternion::Identity());
    // A right-hand card turns clockwise (about -z) by half its angle.
    const TRS& right = layout.CardPositions()[2];
    // Angles above 180 are folded to negative ones, so 350 counts as -10.
    EXPECT_LT(right.Rotation.EulerAngles().z > 180.0f ? right.Rotation.EulerAngles().z - 360.0f
                                                      : right.Rotation.EulerAngles().z,
              0.0f);
    EXPECT_NEAR(right.Position.x, 1000.0f * std::sin(layout.CardAngles()[2]), 1e-2f);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
