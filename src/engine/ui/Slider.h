/*
 * Declares two widgets that keep a number and signal its changes. Setters, pointer input, moves
 * and changes of range or step count all pass through the private Set of each class, so the stored
 * value obeys the current limits and a signal means a real change. Slider keeps its value in a
 * range of its own, while Scrollbar keeps a 0 to 1 position plus a handle size that affects how
 * the pointer is read.
 */
#pragma once
// Slider and Scrollbar: value selectables dragged along their own rectangle. Moving along the slider's
// axis steps the value instead of navigating.

#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    Slider() = default;
    // Copies the fields directly instead of through Set, so nothing is signalled. The signal is
    // left out on purpose of the copy's independence: listeners of the source do not hear the
    // copy.
    Slider(const Slider& other)
        : Selectable(other),
          m_min(other.m_min),
          m_max(other.m_max),
          m_wholeNumbers(other.m_wholeNumbers),
          m_direction(other.m_direction),
          m_value(other.m_value) {}

    float MinValue() const { return m_min; }
    float MaxValue() const { return m_max; }
    // Re-clamps the value (notifying when it changes).
    void SetRange(float min, float max);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool value);
    SliderDirection Direction() const { return m_direction; }
    // Keeps the value as it is; only later pointer and move input is read along the new direction.
    void SetDirection(SliderDirection direction) { m_direction = direction; }

    float Value() const { return m_value; }
    // Clamped to the range; whole numbers truncate toward zero.
    void SetValue(float value) { Set(value, true); }
    void SetValueSilently(float value) { Set(value, false); }
    float NormalizedValue() const;
    // The fraction is clamped before it is mapped: in a range of 10 to 20, an input of 1.5 gives
    // 20 and 0.25 gives 12.5, which whole numbers cut to 12.
    void SetNormalizedValue(float value) { SetValue(Math::LerpUnclamped(m_min, m_max, Math::Clamp01(value))); }
    Signal<float>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnMove(MoveEvent& e) override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(Vector2 screen);
    bool Horizontal() const;
    bool Reversed() const;

    float m_min = 0.0f;
    float m_max = 1.0f;
    bool m_wholeNumbers = false;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    float m_value = 0.0f;
    Signal<float> m_onValueChanged;
};

class Scrollbar : public Selectable, public IDragHandler {
public:
    Scrollbar() = default;
    Scrollbar(const Scrollbar& other)
        : Selectable(other),
          m_value(other.m_value),
          m_size(other.m_size),
          m_steps(other.m_steps),
          m_direction(other.m_direction) {}

    float Value() const { return m_value; }
    // Clamped to [0, 1]; with steps, snapped to the nearest step.
    void SetValue(float value) { Set(value, true); }
    void SetValueSilently(float value) { Set(value, false); }
    // The handle's share of the bar, [0, 1].
    float Size() const { return m_size; }
    // Leaves the value alone and signals nothing; the next press or drag uses the new size.
    void SetSize(float size) { m_size = Math::Clamp01(size); }
    int NumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int steps);
    SliderDirection Direction() const { return m_direction; }
    void SetDirection(SliderDirection direction) { m_direction = direction; }
    Signal<float>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnMove(MoveEvent& e) override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(Vector2 screen);

    float m_value = 0.0f;
    float m_size = 0.2f;
    // 0 or 1 means continuous; from 2 on, the value snaps to that many evenly spaced positions,
    // both ends included.
    int m_steps = 0;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    Signal<float> m_onValueChanged;
};

}  // namespace Zelt::Engine::Ui
