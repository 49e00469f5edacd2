/*
 * Turns a card count and a focused index into an angle and a placement for each card of the fan.
 * SetupCardPositions runs SetupCardAngles first and converts its angles, so both lists describe
 * the same hand afterwards; SetupCardAngles alone leaves the placements as they were. With a
 * focus, SolveEquation runs on LimitX and Deliver to find where the nearest neighbours clear the
 * enlarged card, and the remaining cards are spread from there.
 */
#include "battle_view/HandLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace Zelt::App::Battle::View {

namespace {

// Clamps v to 0..1, so a hand of more than ten cards keeps the minimum spacing.
float Lerp(float a, float b, float v) { return a + Engine::Math::Clamp01(v) * (b - a); }

}  // namespace

HandLayout::HandLayout() : HandLayout(HandLayoutSettings{}) {}

HandLayout::HandLayout(HandLayoutSettings settings) : m_settings(settings) {
    m_cardAngles.reserve(11);
    m_cardPositions.reserve(11);
}

float HandLayout::LimitX(float x, float r, float halfHeight, float c) {
    // The half angle equals a card's tilt at a cardTiltAngle of 0.5; the setting itself is not
    // read here.
    return r * std::sin(x) + halfHeight * std::sin(x / 2.0f) - c;
}

// b is half the card's height, so b / 2 is the quarter the chain rule leaves.
float HandLayout::Deliver(float x, float r, float halfHeight) {
    return r * std::cos(x) + (halfHeight / 2.0f) * std::cos(x / 2.0f);
}

float HandLayout::SolveEquation(Function f, Derivative df, float a, float b, float c, float x0,
                                float tolerance, int maxIteration, int* iterations) {
    float x = x0;
    for (int i = 0; i < maxIteration; ++i) {
        const float fx = f(x, a, b, c);
        // Tested before stepping, so a start that already solves f reports 0 steps.
        if (std::fabs(fx) < tolerance) {
            if (iterations) *iterations = i;
            return x;
        }
        x = x - fx / df(x, a, b);
    }
    if (iterations) *iterations = maxIteration;
    Engine::Log::Warning("SolveEquation:収束しませんでした");
    return x;
}

void HandLayout::SetupCardAngles(int count, int focus) {
    m_cardAngles.clear();
    const int n = count;
    if (n <= 0) return;
    const float w = m_settings.cardDimension.x;
    const float h = m_settings.cardDimension.y;
    const float r = m_settings.handCurvature;
    const float m = m_settings.focusMagnitude;

    // Five default cards get 200 - 100 * 4 / 9, about 155.6, which at radius 1000 makes s about
    // 0.154.
    const float interval =
        Lerp(m_settings.handIntervalMax, m_settings.handIntervalMin, static_cast<float>(n - 1) / 9.0f);
    const float s = std::atan2(interval, r);
    const float total = s * static_cast<float>(n - 1);
    const float a0 = -total / 2.0f;
    // An index outside the hand, such as -1, means no focus and gives an even fan centred on 0.
    if (focus < 0 || focus >= n) {
        for (int i = 0; i < n; ++i) m_cardAngles.push_back(a0 + static_cast<float>(i) * s);
        return;
    }

    const float thetaF = a0 + static_cast<float>(focus) * s;
    const float xf = r * std::sin(thetaF);
    // With the middle of five default cards focused, hw is about 150, the targets are about -240
    // and 262.5, and the solved angles about -0.224 and 0.246.
    const float hw = w * m / 2.0f;
    const float thetaL =
        SolveEquation(&LimitX, &Deliver, r, h / 2.0f, xf - hw - k_prevFocusAppearanceRatio * w / 2.0f, 0.0f,
                      k_tolerance, k_maxIteration);
    const float thetaR =
        SolveEquation(&LimitX, &Deliver, r, h / 2.0f, xf + hw + k_nextFocusAppearanceRatio * w / 2.0f, 0.0f,
                      k_tolerance, k_maxIteration);
    const float half = static_cast<float>(n) / 2.0f;

    // The general branch divides by focus - 1, so a single left card is placed directly.
    if (focus == 1) {
        m_cardAngles.push_back(thetaL);
    } else if (focus >= 2) {
        const float ratio = (half - static_cast<float>(focus - 2)) / half;
        // std::min keeps the outermost card from moving inward of its unfocused place a0.
        const float first = std::min(a0, Lerp(a0, thetaL - (static_cast<float>(focus) - 1.9f) * s, ratio));
        const float step = (thetaL - first) / static_cast<float>(focus - 1);
        for (int i = 0; i < focus; ++i) m_cardAngles.push_back(first + static_cast<float>(i) * step);
    }
    m_cardAngles.push_back(thetaF);
    const int right = n - focus - 1;
    if (right == 1) {
        m_cardAngles.push_back(thetaR);
    } else if (right >= 2) {
        const float ratio2 = (static_cast<float>(focus + 1) - half) / half;
        // At least two cards on the right keep the divisor at 1 or more. A focus left of the
        // middle clamps ratio2 to 0, which spreads them evenly up to total / 2.
        const float step = Lerp((total / 2.0f - thetaR) / static_cast<float>(n - focus - 2), 0.1f, ratio2);
        for (int i = 0; i < right; ++i) m_cardAngles.push_back(thetaR + static_cast<float>(i) * step);
    }
}

void HandLayout::SetupCardPositions(int count, int focus, Engine::Vector3 origin, float focusY) {
    m_cardPositions.clear();
    SetupCardAngles(count, focus);
    const float r = m_settings.handCurvature;
    for (int i = 0; i < count && i < static_cast<int>(m_cardAngles.size()); ++i) {
        const float a = m_cardAngles[static_cast<std::size_t>(i)];
        TRS trs;
        if (i != focus) {
            trs.Position = {origin.x + r * std::sin(a), origin.y + r * std::cos(a), origin.z};
            // The factor turns radians into degrees: an angle of 0.309 tilts a card by about 8.85
            // degrees.
            trs.Rotation =
                Engine::Quaternion::AngleAxis(a * m_settings.cardTiltAngle * 57.29578f, {0.0f, 0.0f, -1.0f});
            trs.Scale = Engine::Vector3::One();
            trs.IsFocus = false;
        } else {
            const float mag = m_settings.focusMagnitude;
            trs.Position = {origin.x + r * std::sin(a), focusY, origin.z};
            trs.Rotation = Engine::Quaternion::Identity();
            trs.Scale = {mag, mag, mag};
            trs.IsFocus = true;
        }
        m_cardPositions.push_back(trs);
    }
}

}  // namespace Zelt::App::Battle::View
