/*
 * Turns pointer positions and directional moves into the values of the two widgets. A press or
 * drag becomes a fraction along the widget's rectangle and a move becomes a signed step; both end
 * in the widget's own Set, which bounds the value, drops repeats and then signals. Moves that do
 * not step the value go on to Selectable::OnMove as navigation.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/RectMath.h"

namespace Zelt::Engine::Ui {

namespace {

bool IsHorizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool IsReversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// Where the point lies along the rectangle, 0 at the start of the direction, 1 at its end.
std::optional<float> PointerFraction(const Component& c, SliderDirection direction, Vector2 screen) {
    const RectTransform* rect = c.GetNode().GetRectTransform();
    if (!rect) return std::nullopt;
    const auto local = RectMath::ScreenToLocal(*rect, screen);
    if (!local) return std::nullopt;
    const Rect r = rect->Rect();
    float t = IsHorizontal(direction) ? (r.width > 0.0f ? (local->x - r.x) / r.width : 0.0f)
                                      : (r.height > 0.0f ? (local->y - r.y) / r.height : 0.0f);
    // A drag past either edge holds at that end. Clamping comes before the flip: for TopToBottom,
    // a point three quarters of the way up gives 0.75 and then 0.25.
    t = Math::Clamp01(t);
    return IsReversed(direction) ? 1.0f - t : t;
}

// +1 towards the end of the direction, -1 back, 0 for the other axis.
int StepOf(SliderDirection direction, MoveDirection move) {
    int step = 0;
    if (IsHorizontal(direction)) {
        step = move == MoveDirection::Right ? 1 : move == MoveDirection::Left ? -1 : 0;
    } else {
        step = move == MoveDirection::Up ? 1 : move == MoveDirection::Down ? -1 : 0;
    }
    return IsReversed(direction) ? -step : step;
}

}  // namespace

void Slider::SetRange(float min, float max) {
    // Written as a negation so that a NaN bound is refused too; equal bounds pass.
    if (!(min <= max)) throw ArgumentOutOfRangeError("The slider's minimum exceeds its maximum.");
    m_min = min;
    m_max = max;
    // The bounds are stored first because Set clamps against them.
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool value) {
    m_wholeNumbers = value;
    Set(m_value, true);
}

float Slider::NormalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f; }

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    float v = Math::Clamp(value, m_min, m_max);
    if (m_wholeNumbers) v = std::trunc(v);
    // An unchanged value ends here, so listeners hear only real changes, and one that sets the
    // same value again does not recurse.
    if (v == m_value) return;
    m_value = v;
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Slider::SetFromPointer(Vector2 screen) {
    if (auto t = PointerFraction(*this, m_direction, screen)) SetNormalizedValue(*t);
}

void Slider::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEvent& e) {
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(MoveEvent& e) {
    const int step = StepOf(m_direction, e.direction);
    if (step == 0 || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    const float amount = m_wholeNumbers ? 1.0f : (m_max - m_min) * 0.1f;
    // The move is marked used even when the value already sits at its limit, so pressing on at the
    // end does not navigate away.
    e.used = true;
    SetValue(m_value + amount * static_cast<float>(step));
}

void Scrollbar::SetNumberOfSteps(int steps) {
    if (steps < 0) throw ArgumentOutOfRangeError("The number of steps cannot be negative.");
    m_steps = steps;
    Set(m_value, true);
}

void Scrollbar::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    float v = Math::Clamp01(value);
    // Five steps give 0, 0.25, 0.5, 0.75 and 1: an input of 0.6 becomes 2.4, rounds to 2 and is
    // stored as 0.5. The guard also keeps one step from dividing by zero.
    if (m_steps > 1) v = std::round(v * static_cast<float>(m_steps - 1)) / static_cast<float>(m_steps - 1);
    if (v == m_value) return;
    m_value = v;
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Scrollbar::SetFromPointer(Vector2 screen) {
    auto t = PointerFraction(*this, m_direction, screen);
    if (!t) return;
    // The handle's centre follows the pointer within the track left by the handle.
    const float track = 1.0f - m_size;
    // With a size of 0.2, a fraction of 0.5 gives (0.5 - 0.1) / 0.8 = 0.5, and 0.05 gives -0.0625,
    // which Set clamps to 0. A handle that fills the bar leaves no track, hence the fixed 0.
    SetValue(track > 0.0f ? (*t - m_size * 0.5f) / track : 0.0f);
}

void Scrollbar::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnDrag(PointerEvent& e) {
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnMove(MoveEvent& e) {
    const int step = StepOf(m_direction, e.direction);
    if (step == 0 || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    // Matches the spacing Set snaps to, so one move lands on the neighbouring step.
    const float amount = m_steps > 1 ? 1.0f / static_cast<float>(m_steps - 1) : 0.1f;
    e.used = true;
    SetValue(m_value + amount * static_cast<float>(step));
}

}  // namespace Zelt::Engine::Ui
