/*
 * Checks curves and gradients as plain values, with no app or frames involved. Both are built from
 * keys or JSON and then evaluated at chosen times, inside the keys, exactly on them and beyond
 * them. The curve tests also cover wrap modes and editing of keys, and the gradient tests the
 * separate handling of colour and alpha. Malformed JSON must raise a FormatError in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

// The name is printed when a row fails, as the loop itself would not tell which one it was.
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesKeysSegmentsAndWraps) {
    AnimationCurve loop = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
    loop.SetPostWrap(CurveWrap::Loop);
    AnimationCurve pingPong = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
    pingPong.SetPostWrap(CurveWrap::PingPong);
    pingPong.SetPreWrap(CurveWrap::PingPong);
    const float inf = std::numeric_limits<float>::infinity();
    // A key lists time, value, incoming and outgoing tangent. The infinite tangents facing each
    // other turn the segment into a step, so 0.99 still gives 1, not nearly 3.
    const AnimationCurve stepped({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, inf, 0.0f}});
    // Both values are 0, so only the tangents lift the middle: 2 * 0.125 + (-2) * (-0.125) = 0.5.
    const AnimationCurve hermite({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
    // Ease in-out at 0.25 is 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625. The wrapped curves span 2 s:
    // time 3 loops round to 1, and ping-pong runs back from 2 to 1, so both give 0.5. Time -0.5 is
    // mirrored to 0.5, which gives 0.25.
    const std::vector<CurveCase> cases = {
        {"empty", AnimationCurve(), 0.5f, 0.0f},
        {"one key holds everywhere", AnimationCurve({{3.0f, 0.7f}}), -10.0f, 0.7f},
        {"constant", AnimationCurve::Constant(0.0f, 1.0f, 1.0f), 0.37f, 1.0f},
        {"linear middle", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f), 0.25f, 0.5f},
        {"exact on the first key", AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f), 0.0f, 0.1f},
        {"exact on the last key", AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f), 1.0f, 0.9f},
        {"clamped before", AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f), -1.0f, 0.1f},
        {"clamped after", AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f), 5.0f, 0.9f},
        {"ease in-out is smooth", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 0.15625f},
        {"ease in-out centre", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.5f, 0.5f},
        {"hermite bump", hermite, 0.5f, 0.5f},
        {"a step holds the left key", stepped, 0.99f, 1.0f},
        {"loop wraps", loop, 3.0f, 0.5f},
        {"ping-pong comes back", pingPong, 3.0f, 0.5f},
        {"ping-pong before the start", pingPong, -0.5f, 0.25f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f) << c.name;
    }
}

TEST(AnimationCurveTest, KeysStaySortedAndATakenTimeIsReplaced) {
    AnimationCurve curve;
    // AddKey returns the index at which the key landed. Time 0 sorts in before 1, and the second
    // key at time 1 replaces the value there, so the length stays 2.
    EXPECT_EQ(curve.AddKey({1.0f, 1.0f}), 0);
    EXPECT_EQ(curve.AddKey({0.0f, 5.0f}), 0);
    EXPECT_EQ(curve.AddKey({1.0f, 2.0f}), 1);
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[1].value, 2.0f);
    curve.RemoveKey(0);
    // Only the key at time 1 is left, and a single key holds its value at earlier times too.
    EXPECT_EQ(curve.Evaluate(0.0f), 2.0f);
    EXPECT_THROW(curve.RemoveKey(3), ArgumentOutOfRangeError);
}

TEST(AnimationCurveTest, ReadsJsonAndRefusesBrokenContent) {
    const auto curve = AnimationCurve::FromJson(
        nlohmann::json::parse(R"({"keys":[{"time":0,"value":1},{"time":1,"value":1}],"postWrap":"Loop"})"));
    AnimationCurve expected = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    expected.SetPostWrap(CurveWrap::Loop);
    // Keys read without tangents must come out flat, equal to those Constant makes.
    EXPECT_EQ(curve, expected);
    // In order: a root that is no object, keys that are no array, a key without a time, a time
    // given as text, and an unknown wrap name.
    for (const char* text : {R"([])", R"({"keys":{}})", R"({"keys":[{"value":1}]})",
                             R"({"keys":[{"time":"0","value":1}]})", R"({"preWrap":"Bounce"})"}) {
        EXPECT_THROW(AnimationCurve::FromJson(nlohmann::json::parse(text)), FormatError) << text;
    }
}

TEST(GradientTest, BlendsAndStepsColourAndAlphaSeparately) {
    // Alpha falls from 1 to 0 by time 0.5 while colour blends over the whole range. At 0.25 the
    // colour is a quarter of the way but alpha is already at half, so each list needs its own
    // search for neighbouring keys.
    const Gradient blend({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    struct Case {
        float time;
        Color expected;
    };
    for (const Case& c : std::vector<Case>{{0.0f, {1, 0, 0, 1}},
                                           {0.25f, {0.75f, 0, 0.25f, 0.5f}},
                                           {0.5f, {0.5f, 0, 0.5f, 0}},
                                           {1.0f, {0, 0, 1, 0}},
                                           {-3.0f, {1, 0, 0, 1}},
                                           {7.0f, {0, 0, 1, 0}}}) {
        const Color got = blend.Evaluate(c.time);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.time;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.time;
        EXPECT_NEAR(got.a, c.expected.a, 1e-6f) << c.time;
    }
    const Gradient fixed({{Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.3f}}, {}, GradientMode::Fixed);
    EXPECT_EQ(fixed.ColorKeys().front().time, 0.3f);  // sorted
    // In Fixed mode a key's colour covers the time up to and including the key: 0.3 is still red,
    // 0.31 already blue.
    EXPECT_EQ(fixed.Evaluate(0.3f).r, 1.0f);
    EXPECT_EQ(fixed.Evaluate(0.31f).b, 1.0f);
    // Without alpha keys the gradient is opaque, and without keys of either kind it is white.
    EXPECT_EQ(fixed.Evaluate(0.5f).a, 1.0f);
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White());
}

TEST(GradientTest, ReadsJsonAndRefusesBrokenContent) {
    const auto g = Gradient::FromJson(nlohmann::json::parse(
        R"({"mode":"Fixed","colorKeys":[{"time":0,"color":[0,1,0]}],"alphaKeys":[{"time":0,"alpha":0.5}]})"));
    EXPECT_EQ(g.Mode(), GradientMode::Fixed);
    // The only keys sit at 0, so 0.9 lies past the last one and keeps its value.
    EXPECT_EQ(g.Evaluate(0.9f), Color(0, 1, 0, 0.5f));
    // In order: an unknown mode, a colour of two components, an alpha key without a time, and keys
    // that are no array.
    for (const char* text : {R"({"mode":"Smooth"})", R"({"colorKeys":[{"time":0,"color":[1,1]}]})",
                             R"({"alphaKeys":[{"alpha":1}]})", R"({"colorKeys":3})"}) {
        EXPECT_THROW(Gradient::FromJson(nlohmann::json::parse(text)), FormatError) << text;
    }
}

}  // namespace
}  // namespace Zelt::Engine
