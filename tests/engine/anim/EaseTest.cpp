/*
 * Compares the easing functions with values worked out by hand, mostly at a quarter or half of the
 * way. A parameterised table covers the separate curves, and plain tests check what they have in
 * common: where they start and end, and that numbers outside the enum are refused. No frames or
 * tweens are involved.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Ease.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
    // Back curves read this as the size of their overshoot, flash curves as the number of flashes,
    // so the table passes 2 or 3 for those.
    float overshoot = Easing::kDefaultOvershoot;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheCurveAtChosenPoints) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t, c.overshoot), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// The in-out rows follow from the in rows: at 0.25 the curve is the in half at 0.5, scaled by
// half, so InOutBounce gives 0.234375 / 2 = 0.1171875. With two flashes each leg takes half the
// time: Flash is at 0.5 after a quarter, at 1 in the middle and back at 0 at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseValues,
    ::testing::Values(EaseCase{Ease::Unset, 0.5f, 0.75f},  // the default, OutQuad
                      EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::InSine, 0.5f, 0.2928932f},
                      EaseCase{Ease::OutSine, 0.5f, 0.7071068f}, EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
                      EaseCase{Ease::OutQuart, 0.5f, 0.9375f}, EaseCase{Ease::InQuint, 0.5f, 0.03125f},
                      EaseCase{Ease::OutQuint, 0.5f, 0.96875f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
                      EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InOutExpo, 0.25f, 0.015625f},
                      EaseCase{Ease::InCirc, 0.5f, 0.1339746f}, EaseCase{Ease::OutCirc, 0.5f, 0.8660254f},
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::InBack, 0.5f, 0.125f, 0.0f},  // no overshoot: a cubic
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f},
                      // Two flashes: up and down again; an odd count ends up.
                      EaseCase{Ease::Flash, 0.25f, 0.5f, 2.0f}, EaseCase{Ease::Flash, 0.5f, 1.0f, 2.0f},
                      EaseCase{Ease::Flash, 0.75f, 0.5f, 2.0f}, EaseCase{Ease::Flash, 1.0f, 0.0f, 2.0f},
                      EaseCase{Ease::Flash, 1.0f, 1.0f, 3.0f}, EaseCase{Ease::InFlash, 0.25f, 0.25f, 2.0f},
                      EaseCase{Ease::OutFlash, 0.25f, 0.75f, 2.0f}, EaseCase{Ease::InOutFlash, 0.25f, 0.5f, 2.0f},
                      EaseCase{Ease::InOutFlash, 0.5f, 1.0f, 2.0f}, EaseCase{Ease::InOutFlash, 1.0f, 0.0f, 2.0f}));

TEST(Ease, EveryCurveStartsAtZeroAndNonFlashCurvesEndAtOne) {
    // Walks the enum by number, so a curve that does not end at 1 has to be numbered after
    // InOutBounce, and a reserved number below it would make Evaluate throw.
    for (int n = 0; n <= static_cast<int>(Ease::InOutBounce); ++n) {
        const auto ease = static_cast<Ease>(n);
        EXPECT_NEAR(Easing::Evaluate(ease, 0.0f), 0.0f, 1e-6f) << n;
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f), 1.0f, 1e-6f) << n;
    }
}

TEST(Ease, ElasticOvershootsAndSettles) {
    float highest = 0.0f;
    // Samples only the inside, 0.01 to 0.99, since both ends are fixed and could not show the
    // overshoot.
    for (int i = 1; i < 100; ++i) highest = std::max(highest, Easing::Evaluate(Ease::OutElastic, i / 100.0f));
    EXPECT_GT(highest, 1.0f);
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.99f), 1.0f, 0.01f);
}

TEST(Ease, ReservedNumbersAreRejected) {
    EXPECT_FALSE(Easing::IsValid(static_cast<Ease>(36)));
    EXPECT_FALSE(Easing::IsValid(static_cast<Ease>(-1)));
    // Evaluate checks the number itself, so a bad cast ends in an exception and not in some value.
    EXPECT_THROW(Easing::Evaluate(static_cast<Ease>(37), 0.5f), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace Zelt::Engine
