/*
 * Pins down the numeric conventions of the math types with small tables and hand-checkable
 * geometry: rounding, tolerance, angle wrapping, rotation order, matrix layout and edge rules.
 * Results that pass through trigonometry or chained products are compared with a tolerance, while
 * special cases such as a zero vector or a singular matrix are compared directly with the value
 * they must give. Rotations are compared through a helper that ignores the quaternion's sign. The
 * cases share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {
namespace {

constexpr float kTol = 1e-4f;

// The tolerance applies to each component separately and is absolute, so it suits values of modest
// size, as used here.
void ExpectNear(Vector3 expected, Vector3 actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// Same rotation: q and -q are equal rotations.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so a magnitude of 1 means they agree. The cosine is flat there: a tolerance of 1e-5 still
    // lets through a difference of about half a degree.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(expected, actual)), 1.0f, 1e-5f)
        << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w
        << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

TEST(MathRoundToInt, RoundsHalfToEvenAndFlagsWhatDoesNotFit) {
    struct Case {
        float in;
        int out;
    };
    // Ties go to the even neighbour, so 0.5 and 2.5 go down but 1.5 and 3.5 go up. 0.49999997
    // catches rounding done by adding 0.5, since that sum becomes 1 in float. 2147483648 is one
    // more than INT_MAX, so like NaN and infinity it yields INT_MIN; a caller can't tell these
    // from a true -2147483648, which fits.
    const std::vector<Case> cases = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {2.4999998f, 2},
        {2.5000002f, 3},
        {-2.5000002f, -3},
        {0.49999997f, 0},
        {8388609.0f, 8388609},  // odd integer beyond 2^23: nothing to round
        {-2147483648.0f, INT_MIN},
        {2147483648.0f, INT_MIN},
        {3e9f, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(Math::RoundToInt(c.in), c.out) << "in " << c.in;
    // Float equality treats -0 and 0 as equal, so this passes with either sign of zero.
    EXPECT_EQ(Math::Round(-0.5f), 0.0f);
    EXPECT_EQ(Math::Round(5.5f), 6.0f);
}

TEST(MathApproximately, RelativeToleranceWithAnAbsoluteFloorOfEightDenormals) {
    const float e = Math::kEpsilon;
    // Epsilon is the smallest denormal, so 7 * e and 8 * e in the table below are exact
    // neighbours.
    EXPECT_EQ(e, std::numeric_limits<float>::denorm_min());
    struct Case {
        float a, b;
        bool near;
    };
    // The comparison is strict: near zero a gap of 7 denormals passes and one of 8 fails. For
    // larger values the tolerance scales with them: at 1e6 a gap of 0.5 is near and 2 is not,
    // while at 1 a gap of 1e-5 is already too much.
    const std::vector<Case> cases = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000001f, true},
        {1.0f, 1.00001f, false},
        {0.0f, 0.0f, true},
        {0.0f, 7 * e, true},
        {0.0f, 8 * e, false},
        {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},
        {-1.0f, 1.0f, false},
        {-1e-3f, -1.0000005e-3f, true},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math::Approximately(c.a, c.b), c.near) << c.a << " vs " << c.b;
        // The swapped call checks symmetry, which would be lost if the tolerance were scaled by
        // only one of the arguments.
        EXPECT_EQ(Math::Approximately(c.b, c.a), c.near) << c.b << " vs " << c.a;
    }
}

TEST(MathScalar, WrappingAndStepHelpers) {
    struct Case {
        const char* what;
        float actual, expected;
    };
    // Repeat wraps negatives upwards, so -1 over 3 gives 2 and not -1. PingPong(5, 2) has a period
    // of 4: 5 wraps to 1 and is still on the rising half, while 3 is on the falling half and gives
    // 4 - 3 = 1. DeltaAngle returns values above -180 up to and including 180, so both half turns
    // come out as +180. MoveTowards stops at the target, and InverseLerp over an empty interval
    // gives 0 where a plain division would have a zero divisor.
    const std::vector<Case> cases = {
        {"Repeat(7, 3)", Math::Repeat(7.0f, 3.0f), 1.0f},
        {"Repeat(-1, 3)", Math::Repeat(-1.0f, 3.0f), 2.0f},
        {"PingPong(3, 2)", Math::PingPong(3.0f, 2.0f), 1.0f},
        {"PingPong(5, 2)", Math::PingPong(5.0f, 2.0f), 1.0f},
        {"PingPong(1.5, 2)", Math::PingPong(1.5f, 2.0f), 1.5f},
        {"DeltaAngle(350, 10)", Math::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle(10, 350)", Math::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle(0, 180)", Math::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle(0, -180)", Math::DeltaAngle(0.0f, -180.0f), 180.0f},
        {"DeltaAngle(0, 720+90)", Math::DeltaAngle(0.0f, 810.0f), 90.0f},
        {"MoveTowards(0, 10, 3)", Math::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards(0, -10, 3)", Math::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f},
        {"MoveTowards(9, 10, 3)", Math::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"InverseLerp(10, 20, 15)", Math::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f},
        {"InverseLerp(20, 10, 15)", Math::InverseLerp(20.0f, 10.0f, 15.0f), 0.5f},
        {"InverseLerp(10, 20, 30)", Math::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f},
        {"InverseLerp(2, 2, 5)", Math::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f},
        {"Lerp(0, 10, 2)", Math::Lerp(0.0f, 10.0f, 2.0f), 10.0f},
        {"Lerp(0, 10, -1)", Math::Lerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"LerpUnclamped(0, 10, 2)", Math::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f},
        {"Clamp01(1.5)", Math::Clamp01(1.5f), 1.0f},
        {"Clamp(-3, -2, 2)", Math::Clamp(-3.0f, -2.0f, 2.0f), -2.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
    EXPECT_EQ(Math::Clamp(7, 0, 5), 5);
}

TEST(MathVector, NormalizeCrossLerpAndDistance) {
    ExpectNear({0.6f, 0.8f, 0.0f}, Vector3(3.0f, 4.0f, 0.0f).Normalized());
    // A vector this short counts as having no direction and becomes zero instead of being scaled
    // up to unit length.
    EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector2(0.0f, 0.0f).Normalized(), Vector2::Zero());
    // The order of the factors matters: swapping them flips the sign, so the second product points
    // back.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Right()), Vector3::Back());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), Vector3(5, 10, 15));
    // The factor is clamped to 0..1, so 3 stops at the end point and -1 in the next line stays at
    // the start.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 3.0f), Vector3(10, 20, 30));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, -1.0f), Vector2(0, 0));
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).Magnitude(), 2.0f);
    EXPECT_EQ(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3(1, 2), Vector3(1, 2, 0));
}

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    // Right goes up under z, up stays up under y; other orders send it elsewhere.
    ExpectNear(Vector3::Up(), Quaternion::Euler(0, 90, 90) * Vector3::Right());
    // Up goes forward under x, then right under y.
    ExpectNear(Vector3::Right(), Quaternion::Euler(90, 90, 0) * Vector3::Up());
    // Single-axis turns fix the sign of each angle: positive y takes forward to the right,
    // positive x tips forward down, and positive z lifts right up.
    ExpectNear(Vector3::Right(), Quaternion::Euler(0, 90, 0) * Vector3::Forward());
    ExpectNear(Vector3::Down(), Quaternion::Euler(90, 0, 0) * Vector3::Forward());
    ExpectNear(Vector3::Up(), Quaternion::Euler(0, 0, 90) * Vector3::Right());
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back in 0 up to but not including 360, so -30 reads 330 and 720 reads 0. An x of
    // 120 lies past the pole: the same rotation is reported as 180 - 120 = 60 with y and z both
    // turned by 180.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},  {{-30, 200, -45}, {330, 200, 315}},
        {{45, -90, 170}, {45, 270, 170}}, {{89, 10, 10}, {89, 10, 10}},  {{0, 0, -0.001f}, {0, 0, 359.999f}},
        {{0, 720, 0}, {0, 0, 0}},         {{120, 0, 0}, {60, 180, 180}},  // x past 90 comes back the other
                                                                          // way round
    };
    for (const auto& c : cases) {
        Vector3 angles = Quaternion::Euler(c.in).EulerAngles();
        // The tolerance is 20 times the default, leaving room for the loss in going to a
        // quaternion and back.
        ExpectNear(c.out, angles, 2e-3f);
        // The upper bound is strict because 360 has to read as 0. A tiny negative angle is the
        // delicate case, since adding 360 to it in float can round to exactly 360.
        for (float a : {angles.x, angles.y, angles.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // The reported angles may differ from the input, as in the 120 row, but they must rebuild
        // the same rotation.
        ExpectSameRotation(Quaternion::Euler(c.in), Quaternion::Euler(angles));
    }
}

TEST(MathQuaternion, EulerAnglesAtGimbalLockPutTheTurnInY) {
    // At x = 90 a z turn is a y turn the other way.
    ExpectNear({90, 10, 0}, Quaternion::Euler(90, 30, 20).EulerAngles(), 2e-3f);
    // At x = -90 the z turn adds to y instead: 30 + 20 = 50, where the case above gives 30 - 20 =
    // 10. In both, z is reported as 0.
    ExpectNear({270, 50, 0}, Quaternion::Euler(-90, 30, 20).EulerAngles(), 2e-3f);
}

TEST(MathQuaternion, ProductInverseAndAngleAxis) {
    Quaternion a = Quaternion::Euler(10, 50, -20);
    Quaternion b = Quaternion::AngleAxis(70, {1, 2, 3});
    Vector3 v{0.3f, -2.0f, 5.0f};
    // Rotating by a product equals rotating by the right factor first and then by the left one.
    ExpectNear(a * (b * v), (a * b) * v);
    ExpectNear(v, Quaternion::Inverse(a) * (a * v));
    ExpectSameRotation(Quaternion::Identity(), a * Quaternion::Inverse(a));
    ExpectNear(Vector3::Right(), Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward());
    // Negating both the angle and the axis cancels out, and the axis length of 5 must not matter,
    // so this is the same quarter turn as the line above.
    ExpectNear(Vector3::Right(), Quaternion::AngleAxis(-90, Vector3::Down() * 5.0f) * Vector3::Forward());
    // A zero axis has no direction to normalise, so the result is the identity whatever the angle.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The dot of a with itself can round to slightly off 1, where an arc cosine gives a small
    // angle or NaN. Exactly zero is demanded nevertheless.
    EXPECT_EQ(Quaternion::Angle(a, a), 0.0f);
}

TEST(MathQuaternion, SlerpTakesTheShortWayAndClamps) {
    Quaternion from = Quaternion::Identity();
    Quaternion to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(from, to, 0.5f));
    ExpectSameRotation(to, Quaternion::Slerp(from, to, 2.0f));
    ExpectSameRotation(from, Quaternion::Slerp(from, to, -1.0f));
    // From 10 to 350 degrees the short way crosses 0, so the midpoint is the identity and not a
    // half turn.
    ExpectSameRotation(Quaternion::Identity(),
                       Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f));
    // Without the clamp the turn carries on past its end: 1.5 * 90 = 135.
    ExpectSameRotation(Quaternion::Euler(0, 135, 0), Quaternion::SlerpUnclamped(from, to, 1.5f));
    // Nearly equal rotations still give a unit result.
    Quaternion near = Quaternion::Slerp(from, Quaternion::Euler(0, 0.01f, 0), 0.5f);
    // The dot with itself is the squared length. The usual slerp weights divide by the sine of the
    // angle between the rotations, which is almost zero here.
    EXPECT_NEAR(Quaternion::Dot(near, near), 1.0f, 1e-6f);
}

TEST(MathQuaternion, LookRotationPointsForwardAlongTheTarget) {
    ExpectSameRotation(Quaternion::Identity(), Quaternion::LookRotation(Vector3::Forward()));
    ExpectNear(Vector3::Right(), Quaternion::LookRotation(Vector3::Right()) * Vector3::Forward());
    Quaternion q = Quaternion::LookRotation({1, 1, 1}, Vector3::Up());
    ExpectNear(Vector3(1, 1, 1).Normalized(), q * Vector3::Forward());
    EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f);  // no roll
    // Forward parallel to up still gives a valid rotation.
    ExpectNear(Vector3::Up(), Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward());
    // A zero direction gives the identity instead of a division by zero length.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(MathMatrix4, TrsMapsPointsAndInvertsBack) {
    Vector3 t{1, -2, 3};
    Quaternion r = Quaternion::Euler(30, 60, 90);
    Vector3 s{2, 3, 0.5f};
    Matrix4 m = Matrix4::TRS(t, r, s);
    Vector3 p{0.5f, 1.5f, -4.0f};
    // The point is scaled first, then rotated, then moved. TRS leaves the last row at 0, 0, 0, 1,
    // so the divide in MultiplyPoint is by 1 and both point methods agree.
    ExpectNear(t + r * Vector3::Scale(s, p), m.MultiplyPoint(p));
    ExpectNear(t + r * Vector3::Scale(s, p), m.MultiplyPoint3x4(p));
    // A vector is a direction and an extent, so the translation is left out.
    ExpectNear(r * Vector3::Scale(s, p), m.MultiplyVector(p));
    ExpectNear(p, m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)));
    Matrix4 product = m * m.Inverse();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(product(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
    }
    EXPECT_EQ(m.GetPosition(), t);
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 3 * 0.5 = 3.
    EXPECT_NEAR(m.Determinant(), 3.0f, 1e-4f);
}

TEST(MathMatrix4, ProductAppliesTheRightFactorFirst) {
    Matrix4 move = Matrix4::Translate({10, 0, 0});
    Matrix4 turn = Matrix4::Rotate(Quaternion::Euler(0, 0, 90));
    // Turning first takes right to (0, 1, 0), and the move then gives (10, 1, 0). In the other
    // order the move gives (11, 0, 0), which the turn swings to (0, 11, 0).
    ExpectNear({10, 1, 0}, (move * turn).MultiplyPoint3x4(Vector3::Right()));
    ExpectNear({0, 11, 0}, (turn * move).MultiplyPoint3x4(Vector3::Right()));
    EXPECT_EQ((Matrix4::Scale({2, 2, 2}) * Matrix4::Identity()), Matrix4::Scale({2, 2, 2}));
}

TEST(MathMatrix4, SingularInverseIsZeroAndProjectiveDivides) {
    // A scale of 0 flattens one axis, so the determinant is 0 and no inverse exists; the zero
    // matrix is what signals this to the caller.
    EXPECT_EQ(Matrix4::Scale({1, 0, 1}).Inverse(), Matrix4::Zero());
    Matrix4 halve = Matrix4::Identity();
    // This makes w equal to 2 for each point: MultiplyPoint divides by it, while MultiplyPoint3x4
    // never looks at the last row.
    halve(3, 3) = 2.0f;
    ExpectNear({1, 2, 3}, halve.MultiplyPoint({2, 4, 6}));
    ExpectNear({2, 4, 6}, halve.MultiplyPoint3x4({2, 4, 6}));
    // Indices are row, then column. The translation sits in column 3, so transposing moves its x
    // to row 3, column 0.
    EXPECT_EQ(Matrix4::Translate({1, 2, 3}).Transpose()(3, 0), 1.0f);
}

TEST(MathRect, ContainsIsHalfOpenAndOverlapsIsStrict) {
    // The arguments are position and size, so this rectangle runs from 10 to 40 in x and from 20
    // to 60 in y.
    Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    EXPECT_EQ(r.Min(), Vector2(10, 20));
    EXPECT_EQ(r.Max(), Vector2(40, 60));
    struct PointCase {
        Vector2 p;
        bool inside;
    };
    // The lower edges belong to the rectangle and the upper ones do not, so of two adjoining
    // rectangles only one contains a point on the shared edge.
    for (const auto& c : std::vector<PointCase>{{{10, 20}, true},
                                                {{39.99f, 59.99f}, true},
                                                {{40, 30}, false},
                                                {{20, 60}, false},
                                                {{9.99f, 30}, false}}) {
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    }
    struct RectCase {
        Rect other;
        bool overlaps;
    };
    // Touching edges are not an overlap: a rectangle ending at x = 10 misses, while one ending at
    // 11 and 21 reaches in by one unit each way.
    for (const auto& c : std::vector<RectCase>{{{0, 0, 11, 21}, true},
                                               {{0, 0, 10, 100}, false},  // shares the left edge
                                               {{40, 20, 5, 5}, false},
                                               {{15, 25, 1, 1}, true},
                                               {{0, 0, 100, 100}, true}}) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << ", " << c.other.y;
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
    }
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(MathBounds, EncapsulateGrowsOnlyAsNeeded) {
    // The constructor takes the centre and the full size, while extents holds half the size.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(b.extents, Vector3(1, 1, 1));
    b.Encapsulate(Vector3{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(b, Bounds({0, 0, 0}, {2, 2, 2}));
    b.Encapsulate(Vector3{3, 0, 0});
    // Taking in x = 3 moves only that face: x now spans -1 to 3, so the centre shifts to 1 and the
    // other two axes stay put.
    EXPECT_EQ(b.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    // The added box spans -5.5 to -4.5 in y, so only the lower y face moves.
    b.Encapsulate(Bounds({0, -5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.Min(), Vector3(-1, -5.5f, -1));
    // The upper corner counts as inside, unlike for Rect, whose upper edges are excluded.
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    EXPECT_FALSE(b.Contains({3.1f, 0, 0}));
}

TEST(MathColor, LerpClampsAndConstantsHoldOpaqueAlpha) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 4.0f), Color::White());
    // Alpha is blended like the colour channels, here halfway from 0 to 1, and the product below
    // multiplies it as well.
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::Red(), 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color::Red() * Color(0.5f, 1, 1, 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color(1, 1, 1).a, 1.0f);
    EXPECT_EQ(Color::White().WithAlpha(0.25f), Color(1, 1, 1, 0.25f));
}

}  // namespace
}  // namespace Zelt::Engine
