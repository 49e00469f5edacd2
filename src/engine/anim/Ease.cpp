/*
 * Maps linear progress to eased progress, one formula per curve, without keeping any state.
 * Evaluate picks the curve; the bounce, elastic and flash families go through shared helpers,
 * while the rest are written out in place. The InOut curves run the In shape at half height up to
 * the middle and the Out shape after it, meeting at 0.5.
 */
#include "engine/anim/Ease.h"

#include <cmath>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/MathFunctions.h"

namespace Zelt::Engine::Easing {
namespace {

constexpr float kHalfPi = Math::kPi * 0.5f;
constexpr float kTwoPi = Math::kPi * 2.0f;

// Four parabolas of the same steepness, 7.5625 being 2.75 squared. Each later one is centred on
// its own span and raised so that it touches 1 at both edges: the second has half-width 0.5 /
// 2.75, which adds 0.25 to its low point of 0.75. Changing one constant alone opens a gap between
// the pieces.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Amplitude below 1 cannot reach the ends, so it is raised to 1.
void ElasticShape(float amplitude, float period, float& a, float& s) {
    a = amplitude;
    if (a < 1.0f) {
        a = 1.0f;
        // A quarter period, which is what the formula below gives for an amplitude of 1.
        s = period / 4.0f;
    } else {
        // Shifts the wave so that a * sin(s * kTwoPi / period) is 1, which makes the curve meet
        // its end value at any amplitude. asin needs an argument of at most 1, hence the raised
        // amplitude above.
        s = period / kTwoPi * std::asin(1.0f / a);
    }
}

// The flash family: `flashes` legs that go up and down again; the shape of one leg is given by leg.
template <class Leg>
float FlashCurve(float t, float flashes, Leg leg) {
    if (flashes <= 0.0f) flashes = 1.0f;
    if (t <= 0.0f) return 0.0f;
    // Legs count from 1; odd ones rise and even ones fall. With 2 flashes, t = 0.75 is in leg 2:
    // local is 0.25, then -0.25 after the shift below, and the leg gets 0.5. At t = 1 an even
    // count ends at 0 and an odd one at 1; a fractional count stops partway through a leg.
    const int step = static_cast<int>(std::ceil(t * flashes));
    const float stepLength = 1.0f / flashes;
    float local = t - stepLength * static_cast<float>(step - 1);
    const float dir = step % 2 != 0 ? 1.0f : -1.0f;
    // Measures a falling leg back from its end, so the same leg function runs in reverse.
    if (dir < 0.0f) local -= stepLength;
    const float value = leg((local * dir) / stepLength);
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

// Relies on the enum running without gaps from Unset to InOutFlash; a number cast to Ease may lie
// outside it.
bool IsValid(Ease ease) {
    const int n = static_cast<int>(ease);
    return n >= 0 && n <= static_cast<int>(Ease::InOutFlash);
}

float Evaluate(Ease ease, float t, float overshoot) {
    // Replaced before the switch, so Unset gives the same values as the default curve.
    if (ease == Ease::Unset) ease = kDefault;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(Math::kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u;
            // The second half restarts u at 0 and uses the OutQuad shape: t = 0.75 gives u = 0.5
            // and a result of 0.875.
            u -= 1.0f;
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u;
            // Here u runs from -1 to 0, so the cube climbs to 0 and the result to 1: t = 0.75
            // gives u = -0.5 and 0.9375.
            u -= 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            // An even power loses the sign of u, so the term is subtracted from 1 where the cubic
            // and quintic curves add it.
            return -(u * u * u * u - 1.0f);
        }
        case Ease::InOutQuart: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u;
            u -= 2.0f;
            return -0.5f * (u * u * u * u - 2.0f);
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u * u;
            u -= 2.0f;
            return 0.5f * (u * u * u * u * u + 2.0f);
        }
        // The power is about 0.001 at t = 0, not 0, so the start is set exactly. OutExpo does the
        // same at its end, and InOutExpo at both.
        case Ease::InExpo: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: {
            if (t == 0.0f) return 0.0f;
            if (t == 1.0f) return 1.0f;
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
        }
        // The root needs t within [-1, 1]; beyond that the result is NaN.
        case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            float u = t * 2.0f;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            u -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic: {
            // The formula leaves a small remainder at 0 and may round at 1, so the ends are
            // returned as they are.
            if (t == 0.0f || t == 1.0f) return t;
            const float p = 0.3f;
            float a = 0.0f, s = 0.0f;
            ElasticShape(overshoot, p, a, s);
            const float u = t - 1.0f;
            return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = 0.3f;
            float a = 0.0f, s = 0.0f;
            ElasticShape(overshoot, p, a, s);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = 0.45f;
            float a = 0.0f, s = 0.0f;
            ElasticShape(overshoot, p, a, s);
            // Centred on the middle, so u runs from -1 to 1. At u = 0 the sine term is -1 and the
            // result 0.5, where the halves join.
            const float u = t * 2.0f - 1.0f;
            if (u < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / p));
            return a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * kTwoPi / p) * 0.5f + 1.0f;
        }
        // Dips below 0 before rising, by about 0.1 at the default overshoot; an overshoot of 0
        // leaves a plain cubic.
        case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged to keep the dip near
            // 0.1 at the default.
            const float s = overshoot * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        // OutBounce played backwards and upside down, so the small bounces come first.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return (1.0f - OutBounce(1.0f - t * 2.0f)) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        case Ease::Flash: return FlashCurve(t, overshoot, [](float x) { return x; });
        case Ease::InFlash: return FlashCurve(t, overshoot, [](float x) { return x * x; });
        case Ease::OutFlash: return FlashCurve(t, overshoot, [](float x) { return -x * (x - 2.0f); });
        case Ease::InOutFlash:
            // Each leg follows the InOutQuad shape.
            return FlashCurve(t, overshoot, [](float x) {
                float u = x * 2.0f;
                if (u < 1.0f) return 0.5f * u * u;
                u -= 1.0f;
                return -0.5f * (u * (u - 2.0f) - 1.0f);
            });
        case Ease::Unset: break;
    }
    // Reached only by numbers without a case, such as 36, since Unset was replaced at the top.
    throw ArgumentOutOfRangeError("Ease " + std::to_string(static_cast<int>(ease)) + " is not an easing curve.");
}

}  // namespace Zelt::Engine::Easing
