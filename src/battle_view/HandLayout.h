#pragma once
// The fan of the hand: every card on an arc of a large circle whose centre lies below the hand's root;
// a focused card leaves the arc, stands upright and enlarged, and pushes its neighbours aside far
// enough to stay readable. Angles are in radians, 0 straight up, negative to the left.

#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::App::Battle::View {

struct HandLayoutSettings {
    Engine::Vector2 cardDimension{225.0f, 315.0f};
    float handIntervalMin = 100.0f;  // spacing along the arc for a full hand
    float handIntervalMax = 200.0f;  // spacing for one card
    float handCurvature = 1000.0f;   // radius of the fan's circle
    float cardTiltAngle = 0.5f;      // share of its angle by which a card is turned
    float focusMagnitude = 1.3333f;  // scale of the focused card
};

// One card's target placement, local to the hand's root.
struct TRS {
    Engine::Vector3 Position;
    Engine::Quaternion Rotation;
    Engine::Vector3 Scale;
    bool IsFocus = false;
};

class HandLayout {
public:
    static constexpr float k_prevFocusAppearanceRatio = 0.8f;
    static constexpr float k_nextFocusAppearanceRatio = 1.0f;
    static constexpr float k_tolerance = 0.001f;
    static constexpr int k_maxIteration = 25;

    using Function = float (*)(float x, float a, float b, float c);
    using Derivative = float (*)(float x, float a, float b);

    HandLayout();
    explicit HandLayout(HandLayoutSettings settings);

    HandLayoutSettings& Settings() { return m_settings; }
    const HandLayoutSettings& Settings() const { return m_settings; }

    void SetupCardAngles(int count, int focus);
    // origin: the fan's centre, focusY: the focused card's height, both in the root's coordinates.
    void SetupCardPositions(int count, int focus, Engine::Vector3 origin, float focusY);
    const std::vector<float>& CardAngles() const { return m_cardAngles; }
    const std::vector<TRS>& CardPositions() const { return m_cardPositions; }

    // Newton's method from x0; returns the first x with |f| < tolerance, else (with a warning) the last
    // estimate. iterations, when given, receives the number of steps taken.
    static float SolveEquation(Function f, Derivative df, float a, float b, float c, float x0,
                               float tolerance, int maxIteration, int* iterations = nullptr);
    // The horizontal reach of a card's edge at angle x, less c, and its derivative.
    static float LimitX(float x, float r, float halfHeight, float c);
    static float Deliver(float x, float r, float halfHeight);

private:
    HandLayoutSettings m_settings;
    std::vector<float> m_cardAngles;
    std::vector<TRS> m_cardPositions;
};

}  // namespace Zelt::App::Battle::View
